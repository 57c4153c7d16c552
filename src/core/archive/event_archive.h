#pragma once
// The plant's memory: every event ever seen of each station, exactly once,
// across files, fetches, watches and fleets, in an engine behind the store
// seam (archive_store.h). Adding a load appends the events the archive does
// not hold yet (add_plan.h says which and where), records where the ring
// turned in between (a gap), and is one transaction: a process killed at any
// moment leaves the archive as it was or with the whole add. Reading gives a
// station's events as the bytes of an event file, so that everything that
// reads a file reads an archived station the same way.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/archive/archive_store.h"
#include "core/events/event_buffer.h"
#include "core/events/event_history.h"
#include "core/text/status.h"

// A gap of a station with the station times of the archived events on its
// two sides (none where such an event cannot be read).
struct CGapPlace {
    CGapRecord gap;
    std::optional<CStationTime> before;
    std::optional<CStationTime> after;
};

// What a read of a station's history takes besides its events: a report
// asks what the last add brought and where events may be missing.
enum class EHistoryDetail { kEvents, kLastAddAndGaps };

// A station's archived events in a time range (time keys, ArchiveTimeOf),
// as an event file's bytes.
struct CStationHistory {
    CStationRecord station;
    CEventBufferPtr buffer;
    // The users' annotations of the events in the range, by their slots.
    CSlotAnnotations annotations;
    // With kLastAddAndGaps, read in the same view as the events (a writer
    // meanwhile changes neither): the station's last add, the record slots
    // (1 = behind the header) of the events read that it brought, ascending,
    // and the open gaps that touch the time range, in ring order.
    std::optional<CAddRecord> lastAdd;
    std::vector<uint32_t> slotsOfLastAdd;
    std::vector<CGapPlace> gaps;
};

// What is written in an add's transaction beside its events, given what
// the add found (forwarding's outboxes: an add's new events are queued
// exactly when they are archived). A failure undoes the whole add.
using CWithinAdd =
    std::function<CStatus(IOutboxTransaction& transaction, const CAddOutcome& outcome)>;

class CEventArchive {
  public:
    explicit CEventArchive(std::unique_ptr<IArchiveStore> store) : m_store(std::move(store)) {}

    // The archive as the user named it (a PostgreSQL address without its password).
    std::string Describe() const { return m_store->Describe(); }

    // Adds the load (its header checked as a refresh checks it) to the
    // station named stationName, or to the one its header's address names.
    CResult<CAddOutcome> Add(const CEventBufferPtr& load, const CAddSource& source,
                             const std::string& stationName = {}, const CWithinAdd& withinAdd = {});

    CResult<std::vector<CStationRecord>> Stations();
    CResult<std::vector<CGapRecord>> Gaps();
    CResult<std::vector<COutboxRecord>> Outboxes();
    // Sets (none: clears) the zone of a station the archive holds.
    CStatus SetStationZone(const std::string& station, const std::optional<std::string>& zone);
    // The station's events whose time keys lie in the range (none: from the
    // first, to the last), in ring order.
    CResult<CStationHistory> History(const CStationRecord& station,
                                     std::optional<int64_t> fromTime = {},
                                     std::optional<int64_t> toTime = {},
                                     EHistoryDetail detail = EHistoryDetail::kEvents);
    // The stored bytes of an event of the station (for its time as the
    // station wrote it); empty when there is none.
    CResult<std::vector<uint8_t>> EventBytes(const CStationRecord& station,
                                             const CArchivedEventKey& key);
    // The users' bookmarks, notes and acknowledgements of the station's
    // events, in ring order.
    CResult<std::vector<CAnnotationRecord>> Annotations(const CStationRecord& station);
    // Sets them (an empty annotation removes an event's), in one transaction.
    CStatus WriteAnnotations(const std::vector<CAnnotationRecord>& annotations);

    // The place of the station's newest acknowledged event in ring order
    // (none when none is acknowledged): the plant overview counts what came
    // after it (IArchiveView::CountAfter).
    CResult<std::optional<CArchivedEventKey>> LastAcknowledged(const CStationRecord& station);

    // The engine's integrity check and the archive's own rules, station by
    // station; each problem a line. Empty: nothing is wrong.
    CResult<std::vector<std::string>> Check(std::string* note = nullptr);

    IArchiveStore& Store() { return *m_store; }

  private:
    std::unique_ptr<IArchiveStore> m_store;
};

// The station's archived events in the time range as the history's last
// good load at loadTime, listed as a fetch of the station whose address is
// its name: how show --archive lists a station, and the desktop program
// opens one from the plant overview.
// With read, the station's history as read, its last add and its gaps
// besides (what the service report tells of an archive); with annotations,
// the users' annotations of the events read, by their slots.
CStatus LoadArchivedStation(CEventArchive& archive, const CStationRecord& station,
                            CEventHistory& history, int64_t loadTime,
                            std::optional<int64_t> fromTime = {},
                            std::optional<int64_t> toTime = {}, CStationHistory* read = nullptr,
                            CSlotAnnotations* annotations = nullptr);

// "ring turned after 2013/09/17 17:16:30, before 2013/09/18 06:00:00": the
// gap an add found; empty when it found none.
std::string GapTextOf(const CAddOutcome& outcome);

// The info lines of an archived station listed as a history: the archive,
// the station's name and address, how many events it holds and how many are
// shown, its first and last event, its adds and its open gaps. Code page
// 1252; a name's control characters as '?'.
std::vector<std::string> ArchivedStationInfoLines(const std::string& archive,
                                                  const CStationRecord& station,
                                                  const std::optional<CStationTime>& first,
                                                  const std::optional<CStationTime>& last,
                                                  int64_t shown);

// The header's station address as "a.b.c.d": the name of a station unless
// the user names it otherwise.
std::string StationNameOf(const CEventBuffer& load);
// A name a user may give a station: 1 to 64 characters of UTF-8 without
// control characters.
bool IsValidStationName(const std::string& name);

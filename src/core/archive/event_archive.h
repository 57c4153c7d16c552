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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/archive/archive_store.h"
#include "core/events/event_buffer.h"
#include "core/text/status.h"

// A station's archived events in a time range (time keys, ArchiveTimeOf),
// as an event file's bytes.
struct CStationHistory {
    CStationRecord station;
    CEventBufferPtr buffer;
    // The users' annotations of the events in the range, by their slots.
    CSlotAnnotations annotations;
};

class CEventArchive {
  public:
    explicit CEventArchive(std::unique_ptr<IArchiveStore> store) : m_store(std::move(store)) {}

    // The archive as the user named it (a PostgreSQL address without its password).
    std::string Describe() const { return m_store->Describe(); }

    // Adds the load (its header checked as a refresh checks it) to the
    // station named stationName, or to the one its header's address names.
    CResult<CAddOutcome> Add(const CEventBufferPtr& load, const CAddSource& source,
                             const std::string& stationName = {});

    CResult<std::vector<CStationRecord>> Stations();
    CResult<std::vector<CGapRecord>> Gaps();
    // The station's events whose time keys lie in the range (none: from the
    // first, to the last), in ring order.
    CResult<CStationHistory> History(const CStationRecord& station,
                                     std::optional<int64_t> fromTime = {},
                                     std::optional<int64_t> toTime = {});
    // The stored bytes of an event of the station (for its time as the
    // station wrote it); empty when there is none.
    CResult<std::vector<uint8_t>> EventBytes(const CStationRecord& station,
                                             const CArchivedEventKey& key);
    // The users' bookmarks, notes and acknowledgements of the station's
    // events, in ring order.
    CResult<std::vector<CAnnotationRecord>> Annotations(const CStationRecord& station);
    // Sets them (an empty annotation removes an event's), in one transaction.
    CStatus WriteAnnotations(const std::vector<CAnnotationRecord>& annotations);

    // What a plant's overview asks of a station without reading its events:
    // the place of its newest acknowledged event in ring order (none when
    // none is acknowledged), and how many Fatal, Error and Warn events (by
    // priority code) lie after a place in the order of the events' key,
    // counted along the key (from the station's first event without one).
    CResult<std::optional<CArchivedEventKey>> LastAcknowledged(const CStationRecord& station);
    CResult<CPriorityCounts> CountSeveritiesAfter(const CStationRecord& station,
                                                  const std::optional<CArchivedEventKey>& position);

    // The engine's integrity check and the archive's own rules, station by
    // station; each problem a line. Empty: nothing is wrong.
    CResult<std::vector<std::string>> Check(std::string* note = nullptr);

    IArchiveStore& Store() { return *m_store; }

  private:
    std::unique_ptr<IArchiveStore> m_store;
};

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

#pragma once
// The seam between the archive and the engine that holds it: an embedded
// SQLite file or a PostgreSQL database. The archive's rules (which events
// are new, where they go, when a gap is recorded) live above this seam, once;
// an engine only stores and reads the records of archive_records.h, each
// read in one consistent view and each add in one transaction.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/text/status.h"

// Reads in one view of the archive: what another writer commits meanwhile
// is not seen, so counts and events read one after the other agree.
class IArchiveView {
  public:
    virtual ~IArchiveView() = default;

    virtual CResult<std::vector<CStationRecord>> Stations() = 0;
    virtual CResult<std::vector<CGapRecord>> Gaps() = 0;
    virtual CResult<std::vector<CAddRecord>> Adds(int64_t station) = 0;
    // The station's events whose time key lies in [fromTime, toTime], in the
    // order of their time keys (not ring order: see CEventRows); the first
    // limit of them when limit is not 0 (a page of a list).
    virtual CStatus ReadEvents(int64_t station, int64_t fromTime, int64_t toTime, CEventRows& rows,
                               size_t limit = 0) = 0;
    // The same events, each handed to visit as it is read, without a copy of
    // them all (a station of ten million events read into an event file's
    // bytes). A visit that returns false ends the read.
    virtual CStatus VisitEvents(int64_t station, int64_t fromTime, int64_t toTime,
                                const CEventVisitor& visit) = 0;
    // The station's nearest event before fromTime and after toTime (where
    // there are such): with the events between, what an add compares a
    // load with.
    virtual CStatus ReadNeighbours(int64_t station, int64_t fromTime, int64_t toTime,
                                   CEventRows& rows) = 0;
    // The least and the greatest time key of the station's events; lowest
    // above highest when it has none.
    virtual CStatus TimeSpan(int64_t station, int64_t& lowest, int64_t& highest) = 0;
    // One event by its key; nothing appended when there is none.
    virtual CStatus ReadEvent(int64_t station, const CArchivedEventKey& key, CEventRows& rows) = 0;

    // The users' annotations of the station's events, in ring order; none in
    // an archive of a schema before them.
    virtual CResult<std::vector<CAnnotationRecord>> Annotations(int64_t station) = 0;
    // The key of the station's newest acknowledged event in ring order; none
    // when none is acknowledged.
    virtual CResult<std::optional<CArchivedEventKey>> LastAcknowledged(int64_t station) = 0;
    // The station's events whose keys come after `after` in the order of
    // the events' key (the time key, then the place in the ring order),
    // counted by priority code: a range of the key, not a read of every
    // event. Without `after`: all of the station's events.
    virtual CResult<CPriorityCounts> CountPrioritiesAfter(
        int64_t station, const std::optional<CArchivedEventKey>& after) = 0;
};

// One add: a transaction that holds the station against every other writer
// from its start to its end. Destroyed without Commit, it leaves the archive
// as it was.
class IAddTransaction : public IArchiveView {
  public:
    // The station the add is for, made (without events) when it is new.
    virtual CStationRecord& Station() = 0;
    // The station's most recent add record.
    virtual CResult<std::optional<CAddRecord>> LastAdd() = 0;

    virtual CResult<int64_t> InsertAdd(const CAddRecord& add) = 0;
    virtual CStatus UpdateAddRepeats(const CAddRecord& add) = 0;
    virtual CStatus InsertEvents(int64_t station, const CEventRows& rows) = 0;
    // Gives the events of the keys old the seqs newSeqs (a permutation of
    // places, so two events may never hold one key in between).
    virtual CStatus ChangeSeqs(int64_t station, const std::vector<CArchivedEventKey>& old,
                               const std::vector<int64_t>& newSeqs) = 0;
    virtual CResult<int64_t> InsertGap(const CGapRecord& gap) = 0;
    virtual CStatus UpdateGap(const CGapRecord& gap) = 0;
    virtual CStatus DeleteGap(int64_t gap) = 0;
    virtual CStatus UpdateStation(const CStationRecord& station) = 0;
    virtual CStatus Commit() = 0;
};

// What an engine's own integrity check found (the archive's rules are
// checked above the seam).
struct CEngineCheck {
    std::vector<std::string> problems;
    std::string note;  // what was checked, where the engine cannot check all
};

class IArchiveStore {
  public:
    virtual ~IArchiveStore() = default;

    // The archive as the user named it, never with a password.
    virtual std::string Describe() const = 0;
    // shared: other connections are to read beside it (ShareView), and see
    // what it sees.
    virtual CResult<std::unique_ptr<IArchiveView>> BeginRead(bool shared = false) = 0;
    // What another connection needs to read in the same view as this one
    // (a view begun shared, or an add); then, on any thread, a view of its
    // own connection that sees the same (a large range is read in parts at
    // once).
    virtual CResult<std::string> ShareView(IArchiveView& view) = 0;
    virtual CResult<std::unique_ptr<IArchiveView>> BeginReadWith(const std::string& shared) = 0;
    // Waits for another writer of the same station (bounded) before it begins.
    virtual CResult<std::unique_ptr<IAddTransaction>> BeginAdd(const std::string& station) = 0;
    // Sets the annotations of the events named, in one transaction (an empty
    // annotation removes the event's). An archive of a schema before them
    // is brought up to this program's first, as an add would bring it.
    virtual CStatus WriteAnnotations(const std::vector<CAnnotationRecord>& annotations) = 0;
    virtual CResult<CEngineCheck> CheckEngine() = 0;
};

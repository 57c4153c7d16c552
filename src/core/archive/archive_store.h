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
    // The station's most recent add record (none before its first add).
    virtual CResult<std::optional<CAddRecord>> LastAddOf(int64_t station) = 0;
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
    // How many of the station's events of the priority code (at least
    // kLeastIndexedPriority) come after the position in ring order (none:
    // all of them); an index range, however many events the station holds.
    virtual CResult<int64_t> CountAfter(int64_t station, int priority,
                                        const std::optional<CArchivedEventKey>& after) = 0;
    // The station's events with time keys in [fromTime, fromTime + buckets *
    // bucketMicros), counted per bucket and priority code (no row for an
    // empty pair); a range of the events' key.
    virtual CStatus CountBuckets(int64_t station, int64_t fromTime, int64_t bucketMicros,
                                 int64_t buckets, std::vector<CBucketCount>& counts) = 0;
    // The fetch state of every station address a fleet fetched, by address.
    virtual CResult<std::vector<CFetchStateRecord>> FetchStates() = 0;
    // The station address of the station's most recent fetch ("address[:port]");
    // empty when only files were added to it.
    virtual CResult<std::string> LastFetchHost(int64_t station) = 0;
    // Every outbox, with the counts it keeps.
    virtual CResult<std::vector<COutboxRecord>> Outboxes() = 0;
    // The same counted from the messages each holds (what the check compares).
    virtual CResult<std::vector<COutboxRecord>> CountOutboxes() = 0;
    // The oldest messages of these outboxes, in the order of their seqs: at
    // most count of them, and no more than maxBytes unless the first alone.
    virtual CStatus ReadOutbox(const std::vector<int64_t>& outboxes, size_t count, size_t maxBytes,
                               std::vector<COutboxMessage>& messages) = 0;
};

// What forwarding writes into the archive's outboxes, in a transaction of
// its own or in an add's (so that an add's new events are in the outbox
// exactly when they are in the archive). The rules (what a full outbox
// drops) live above, in outbox_rules.h.
class IOutboxTransaction {
  public:
    virtual ~IOutboxTransaction() = default;

    // The receiver's outbox for the station, made when missing; held
    // against every other writer of it until the transaction ends.
    virtual CResult<COutboxRecord> HoldOutbox(const std::string& receiver,
                                              const std::string& station) = 0;
    // Appends the messages (their seqs are given here, each above every
    // seq given before), in their order.
    virtual CStatus InsertOutboxMessages(int64_t outbox,
                                         const std::vector<COutboxMessage>& messages) = 0;
    // The oldest messages of an outbox, at most count, without their bytes.
    virtual CResult<std::vector<COutboxSize>> OldestOutboxMessages(int64_t outbox,
                                                                   size_t count) = 0;
    // Removes the messages of these seqs that are still there; what each held.
    virtual CResult<std::vector<COutboxSize>> DeleteOutboxMessages(
        const std::vector<int64_t>& seqs) = 0;
    // Adds to an outbox's counts (negative numbers take away).
    virtual CStatus AdjustOutbox(int64_t outbox, int64_t messages, int64_t bytes,
                                 int64_t dropped) = 0;
    virtual CStatus Commit() = 0;
};

// One add: a transaction that holds the station against every other writer
// from its start to its end. Destroyed without Commit, it leaves the archive
// as it was.
class IAddTransaction : public IArchiveView, public IOutboxTransaction {
  public:
    // The station the add is for, made (without events) when it is new.
    virtual CStationRecord& Station() = 0;
    // The station's most recent add record.
    CResult<std::optional<CAddRecord>> LastAdd() { return LastAddOf(Station().id); }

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
    // A write of forwarding's outboxes alone.
    virtual CResult<std::unique_ptr<IOutboxTransaction>> BeginOutbox() = 0;
    // Sets a station's time zone (none: clears it), in a transaction of its
    // own; false when the archive holds no such station.
    virtual CResult<bool> SetStationZone(const std::string& station,
                                         const std::optional<std::string>& zone) = 0;
    virtual CResult<CEngineCheck> CheckEngine() = 0;
    // Keeps how a fleet's fetch of a station went (replacing what was kept
    // for its address), in a transaction of its own.
    virtual CStatus RecordFetchState(const CFetchStateRecord& state) = 0;
};

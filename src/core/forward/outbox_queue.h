#pragma once
// The delivery queue of one receiver as the archive's outbox: where the
// user keeps an archive (--archive), what forwarding has yet to deliver
// lies in the archive beside the events, each message in a transaction of
// its own engine (SQLite or PostgreSQL), so that a process killed at any
// moment leaves every appended message there, and a delivered one gone or
// (killed before its removal was committed) delivered again.
//
// One queue serves the receiver's outboxes of one or more stations: a watch
// has its station's, a fleet fetch those of every station of its list, all
// delivered by one worker in the order they were queued. Its own appends go
// to the outbox of the station named first; a fleet's come in the archive's
// adds (CWithinAdd), in the add's transaction.
//
// The queue keeps a connection of its own, used by one thread at a time
// (calls come from the watch and from the worker), and opens it again after
// a failure (a database server restarted). It hands out messages by their
// seqs and removes exactly those it handed out: another program that
// appends meanwhile (two forwarding to one receiver through one archive)
// loses nothing, and what both deliver comes twice with the same identity.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/archive/event_archive.h"
#include "core/forward/delivery_queue.h"

// Opens the archive (a connection of the queue's own).
using CArchiveOpener = std::function<CResult<std::unique_ptr<CEventArchive>>()>;

class COutboxQueue final : public IDeliveryQueue {
  public:
    // The receiver's outboxes of the stations (made when missing); at least one station.
    static CResult<std::unique_ptr<COutboxQueue>> Open(CArchiveOpener opener,
                                                       const std::string& receiver,
                                                       const std::vector<std::string>& stations,
                                                       uint64_t limit);

    CStatus Append(std::span<const std::string> messages) override;
    CStatus AppendWithIds(std::span<const std::string> messages,
                          std::span<const std::string> ids) override;
    std::vector<CQueuedMessage> Front(size_t count, size_t maxBytes) const override;
    CStatus Remove(uint64_t throughSequence) override;
    CStatus Flush() override { return CStatus::Ok(); }
    size_t Length() const override;
    uint64_t Bytes() const override;
    uint64_t Limit() const override { return m_limit; }
    uint64_t Dropped() const override;

  private:
    struct CCounts {
        size_t messages = 0;
        uint64_t bytes = 0;
        uint64_t dropped = 0;  // ever, of these outboxes
    };

    COutboxQueue(CArchiveOpener opener, std::string receiver, std::vector<std::string> stations,
                 uint64_t limit);
    // The connection, opened (again) where it is not.
    CResult<CEventArchive*> Archive() const;
    // Forgets the connection after a failure: the next call opens it anew.
    CStatus Broken(const CStatus& failure) const;
    // Runs write in a transaction of the outboxes, committed when it succeeds.
    CStatus Write(const std::function<CStatus(IOutboxTransaction&)>& write) const;
    CStatus HoldAll();
    // The counts as the archive has them now (the last ones read after a failure).
    CCounts Counts() const;

    CArchiveOpener m_opener;
    std::string m_receiver;
    std::vector<std::string> m_stations;
    uint64_t m_limit;
    std::vector<int64_t> m_outboxes;  // of m_stations, in their order
    uint64_t m_droppedAtOpen = 0;

    mutable std::mutex m_mutex;
    mutable std::unique_ptr<CEventArchive> m_archive;
    mutable std::vector<int64_t> m_handedOut;  // the seqs of the last Front
    mutable CCounts m_counts;
};

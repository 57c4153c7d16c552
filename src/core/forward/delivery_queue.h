#pragma once
// The messages a receiver has yet to get, in order, kept where a crash or a
// restart finds them again. A message is appended before the receiver is
// tried, and leaves the queue only once it is delivered.
//
// The queue is bounded: when an append would exceed the limit the oldest
// messages are dropped and counted. All calls may come from different
// threads (the watch appends, the receiver's worker takes and removes).
// Two stores serve it: the spool file (spool_queue.h) and, where the user
// keeps an archive, the archive's outbox (outbox_queue.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/text/status.h"

struct CQueuedMessage {
    uint64_t sequence = 0;  // grows with every message appended
    std::string bytes;
};

class IDeliveryQueue {
  public:
    virtual ~IDeliveryQueue() = default;

    // Appends the messages; once it has returned without failure they are
    // kept (on the disk, for a spool) and survive a crash of the process.
    virtual CStatus Append(std::span<const std::string> messages) = 0;
    // The oldest messages, at most count of them and about maxBytes.
    virtual std::vector<CQueuedMessage> Front(size_t count, size_t maxBytes) const = 0;
    // The messages up to this sequence number are delivered.
    virtual CStatus Remove(uint64_t throughSequence) = 0;
    // Keeps what is only in memory (what was delivered) before the end.
    virtual CStatus Flush() = 0;

    virtual size_t Length() const = 0;
    virtual uint64_t Bytes() const = 0;
    virtual uint64_t Limit() const = 0;
    // Messages dropped because the queue was full, since it was opened
    // (those dropped while it was opened count too).
    virtual uint64_t Dropped() const = 0;

    // Appends the messages of events, ids[i] the identity key of the event
    // of messages[i]: a store that keeps the key beside the message (an
    // archive's outbox) keeps it; the spool file has no place for it.
    virtual CStatus AppendWithIds(std::span<const std::string> messages,
                                  std::span<const std::string> ids) {
        (void)ids;
        return Append(messages);
    }
};

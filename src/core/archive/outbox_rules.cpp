/*
 * Keeps an outbox's messages and its stored counts in step within the caller's transaction.
 * Appending inserts and counts the new messages first, then works out the excess over the limit
 * and deletes from the old end. Both ways of removing end in CountRemoved, which differs only in
 * whether the messages also count as dropped. A failed step returns its status at once, and
 * undoing the earlier steps is left to the transaction.
 */
#include "core/archive/outbox_rules.h"

#include <map>

namespace {

// The oldest messages are looked at this many at a time.
constexpr size_t kDropStep = 1000;

// Takes what was removed from the counts of each outbox it was in, in the
// order of their ids (two transactions never wait for each other in turn).
CStatus CountRemoved(IOutboxTransaction& transaction, const std::vector<COutboxSize>& removed,
                     bool dropped) {
    struct CSum {
        int64_t messages = 0;
        int64_t bytes = 0;
    };
    std::map<int64_t, CSum> perOutbox;
    // Summed first, so that each outbox is adjusted once however many messages it lost; the map's
    // ascending keys give the order of ids.
    for (const COutboxSize& size : removed) {
        CSum& sum = perOutbox[size.outbox];
        ++sum.messages;
        sum.bytes += size.bytes;
    }
    for (const auto& [outbox, sum] : perOutbox) {
        if (CStatus adjusted = transaction.AdjustOutbox(outbox, -sum.messages, -sum.bytes,
                                                        dropped ? sum.messages : 0);
            !adjusted) {
            return adjusted;
        }
    }
    return CStatus::Ok();
}

}  // namespace

CResult<int64_t> AppendToOutbox(IOutboxTransaction& transaction, const COutboxRecord& outbox,
                                const std::vector<COutboxMessage>& messages, uint64_t limit) {
    if (messages.empty()) {
        return int64_t{0};
    }
    if (CStatus inserted = transaction.InsertOutboxMessages(outbox.id, messages); !inserted) {
        return inserted;
    }
    int64_t added = 0;
    for (const COutboxMessage& message : messages) {
        added += static_cast<int64_t>(message.bytes.size());
    }
    const auto count = static_cast<int64_t>(messages.size());
    if (CStatus adjusted = transaction.AdjustOutbox(outbox.id, count, added, 0); !adjusted) {
        return adjusted;
    }
    // outbox.bytes must be the count from before the insert above. With 900 bytes held, 300 added
    // and a limit of 1000, the excess is 200: oldest messages of 150 and 80 bytes both go, and 970
    // bytes stay.
    int64_t excess = outbox.bytes + added - static_cast<int64_t>(limit);
    if (excess <= 0) {
        return int64_t{0};
    }
    std::vector<int64_t> oldest;
    // Nothing is deleted inside the loop, so each query starts at the oldest message again and
    // asks for kDropStep more; the entries below before are already in the list and are skipped.
    while (excess > 0) {
        CResult<std::vector<COutboxSize>> sizes =
            transaction.OldestOutboxMessages(outbox.id, oldest.size() + kDropStep);
        if (!sizes) {
            return sizes.Status();
        }
        const size_t before = oldest.size();
        for (size_t i = before; i < sizes->size() && excess > 0; ++i) {
            oldest.push_back(sizes.Value()[i].seq);
            excess -= sizes.Value()[i].bytes;
        }
        if (sizes->size() < before + kDropStep) {
            break;  // the outbox holds no more
        }
    }
    // The counts and the result follow the rows the delete reports, not the list asked for.
    CResult<std::vector<COutboxSize>> removed = transaction.DeleteOutboxMessages(oldest);
    if (!removed) {
        return removed.Status();
    }
    if (CStatus counted = CountRemoved(transaction, removed.Value(), true); !counted) {
        return counted;
    }
    return static_cast<int64_t>(removed->size());
}

CStatus RemoveFromOutbox(IOutboxTransaction& transaction, const std::vector<int64_t>& seqs) {
    CResult<std::vector<COutboxSize>> removed = transaction.DeleteOutboxMessages(seqs);
    if (!removed) {
        return removed.Status();
    }
    return CountRemoved(transaction, removed.Value(), false);
}

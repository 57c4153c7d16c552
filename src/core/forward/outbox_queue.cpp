/*
 * Keeps a receiver's undelivered messages in the archive's outboxes; memory holds only the outbox
 * ids, the last counts and the seqs last handed out. Open makes the outboxes and notes their ids,
 * appends write rows, and the reader takes rows with Front and gives the last delivered sequence
 * to Remove. The public calls that touch the archive lock m_mutex, while the private helpers
 * expect it to be held and must not lock it again; Open needs no lock since nobody else has the
 * queue yet. A failed operation drops the connection, and the next call opens a new one.
 */
#include "core/forward/outbox_queue.h"

#include <algorithm>

#include "core/archive/outbox_rules.h"

COutboxQueue::COutboxQueue(CArchiveOpener opener, std::string receiver,
                           std::vector<std::string> stations, uint64_t limit)
    : m_opener(std::move(opener)),
      m_receiver(std::move(receiver)),
      m_stations(std::move(stations)),
      m_limit(limit) {}

CResult<std::unique_ptr<COutboxQueue>> COutboxQueue::Open(CArchiveOpener opener,
                                                          const std::string& receiver,
                                                          const std::vector<std::string>& stations,
                                                          uint64_t limit) {
    // AppendWithIds takes m_stations.front(), so the list must never be empty.
    if (stations.empty()) {
        return CStatus::Fail(EStatusKind::kUsage, "an outbox is a receiver's for a station");
    }
    std::unique_ptr<COutboxQueue> queue(
        new COutboxQueue(std::move(opener), receiver, stations, limit));
    if (CStatus held = queue->HoldAll(); !held) {
        return held;
    }
    // Must follow HoldAll, since Counts looks only at the outboxes in m_outboxes. Dropped later
    // subtracts this figure.
    queue->m_droppedAtOpen = queue->Counts().dropped;
    return queue;
}

// The pointer is borrowed and ends with the next Broken, so callers fetch it anew for each
// operation.
CResult<CEventArchive*> COutboxQueue::Archive() const {
    if (!m_archive) {
        CResult<std::unique_ptr<CEventArchive>> opened = m_opener();
        if (!opened) {
            return opened.Status();
        }
        m_archive = std::move(opened).Value();
    }
    return m_archive.get();
}

CStatus COutboxQueue::Broken(const CStatus& failure) const {
    m_archive.reset();
    return failure;
}

// Commit is reached only when write succeeds. A failure at any stage, one returned by write
// included, also gives up the connection.
CStatus COutboxQueue::Write(const std::function<CStatus(IOutboxTransaction&)>& write) const {
    CResult<CEventArchive*> archive = Archive();
    if (!archive) {
        return archive.Status();
    }
    CResult<std::unique_ptr<IOutboxTransaction>> begun = archive.Value()->Store().BeginOutbox();
    if (!begun) {
        return Broken(begun.Status());
    }
    if (CStatus written = write(*begun.Value()); !written) {
        return Broken(written);
    }
    if (CStatus committed = begun.Value()->Commit(); !committed) {
        return Broken(committed);
    }
    return CStatus::Ok();
}

CStatus COutboxQueue::HoldAll() {
    // Collected apart and stored only once every station has its outbox, so a failure halfway
    // leaves m_outboxes as it was.
    std::vector<int64_t> outboxes;
    return Write([this, &outboxes](IOutboxTransaction& transaction) {
        for (const std::string& station : m_stations) {
            CResult<COutboxRecord> outbox = transaction.HoldOutbox(m_receiver, station);
            if (!outbox) {
                return outbox.Status();
            }
            outboxes.push_back(outbox->id);
        }
        m_outboxes = outboxes;
        return CStatus::Ok();
    });
}

CStatus COutboxQueue::Append(std::span<const std::string> messages) {
    return AppendWithIds(messages, {});
}

CStatus COutboxQueue::AppendWithIds(std::span<const std::string> messages,
                                    std::span<const std::string> ids) {
    std::vector<COutboxMessage> rows;
    rows.reserve(messages.size());
    // Ids are matched by the place in messages, not in rows, so a skipped empty message shifts
    // nothing: messages a, empty, c with ids 1, 2, 3 give the rows a with 1 and c with 3. Where
    // ids is shorter, the id stays empty.
    for (size_t i = 0; i < messages.size(); ++i) {
        if (!messages[i].empty()) {
            rows.push_back({0, 0, i < ids.size() ? ids[i] : std::string(), messages[i]});
        }
    }
    if (rows.empty()) {
        return CStatus::Ok();
    }
    std::lock_guard lock(m_mutex);
    return Write([this, &rows](IOutboxTransaction& transaction) {
        // The outbox is looked up again inside the transaction, so the limit is applied to its
        // present record and not to one remembered from Open.
        CResult<COutboxRecord> outbox = transaction.HoldOutbox(m_receiver, m_stations.front());
        if (!outbox) {
            return outbox.Status();
        }
        CResult<int64_t> dropped = AppendToOutbox(transaction, outbox.Value(), rows, m_limit);
        return dropped ? CStatus::Ok() : dropped.Status();
    });
}

// An empty result means that nothing waits or that the archive could not be read; the caller
// cannot tell which.
std::vector<CQueuedMessage> COutboxQueue::Front(size_t count, size_t maxBytes) const {
    std::lock_guard lock(m_mutex);
    std::vector<CQueuedMessage> front;
    CResult<CEventArchive*> archive = Archive();
    if (!archive) {
        return front;
    }
    CResult<std::unique_ptr<IArchiveView>> view = archive.Value()->Store().BeginRead();
    if (!view) {
        (void)Broken(view.Status());
        return front;
    }
    std::vector<COutboxMessage> messages;
    if (CStatus read = view.Value()->ReadOutbox(m_outboxes, count, maxBytes, messages); !read) {
        (void)Broken(read);
        return front;
    }
    // Replaced only after a successful read, so a failed Front leaves the earlier messages
    // removable.
    m_handedOut.clear();
    front.reserve(messages.size());
    for (COutboxMessage& message : messages) {
        m_handedOut.push_back(message.seq);
        front.push_back({static_cast<uint64_t>(message.seq), std::move(message.bytes)});
    }
    return front;
}

// With 5, 8 and 9 handed out, Remove(8) deletes 5 and 8. A row 7 that another program added
// meanwhile is not in the list and stays.
CStatus COutboxQueue::Remove(uint64_t throughSequence) {
    std::lock_guard lock(m_mutex);
    std::vector<int64_t> delivered;
    for (const int64_t seq : m_handedOut) {
        if (static_cast<uint64_t>(seq) <= throughSequence) {
            delivered.push_back(seq);
        }
    }
    if (delivered.empty()) {
        return CStatus::Ok();
    }
    if (CStatus removed = Write([&delivered](IOutboxTransaction& transaction) {
            return RemoveFromOutbox(transaction, delivered);
        });
        !removed) {
        return removed;
    }
    // Forgotten only after the commit, so a failed Remove can be repeated with the same sequence.
    std::erase_if(m_handedOut, [throughSequence](int64_t seq) {
        return static_cast<uint64_t>(seq) <= throughSequence;
    });
    return CStatus::Ok();
}

COutboxQueue::CCounts COutboxQueue::Counts() const {
    // Read each time: an add of this program (a fleet's, on the archive's
    // own connection) or another program may have appended meanwhile.
    CResult<CEventArchive*> archive = Archive();
    if (!archive) {
        return m_counts;
    }
    CResult<std::vector<COutboxRecord>> outboxes = archive.Value()->Outboxes();
    if (!outboxes) {
        (void)Broken(outboxes.Status());
        return m_counts;
    }
    CCounts counts;
    for (const COutboxRecord& outbox : outboxes.Value()) {
        // The archive lists the outboxes of other receivers and stations as well.
        if (std::find(m_outboxes.begin(), m_outboxes.end(), outbox.id) != m_outboxes.end()) {
            // A negative number cast to unsigned would become enormous, so it counts as 0.
            counts.messages += static_cast<size_t>(std::max<int64_t>(outbox.messages, 0));
            counts.bytes += static_cast<uint64_t>(std::max<int64_t>(outbox.bytes, 0));
            counts.dropped += static_cast<uint64_t>(std::max<int64_t>(outbox.dropped, 0));
        }
    }
    m_counts = counts;
    return m_counts;
}

size_t COutboxQueue::Length() const {
    std::lock_guard lock(m_mutex);
    return Counts().messages;
}

uint64_t COutboxQueue::Bytes() const {
    std::lock_guard lock(m_mutex);
    return Counts().bytes;
}

uint64_t COutboxQueue::Dropped() const {
    std::lock_guard lock(m_mutex);
    // With 7 dropped at opening and 10 now, the answer is 3. A smaller number than at opening
    // gives 0 instead of wrapping round.
    const uint64_t dropped = Counts().dropped;
    return dropped > m_droppedAtOpen ? dropped - m_droppedAtOpen : 0;
}

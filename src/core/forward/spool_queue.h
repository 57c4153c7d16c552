#pragma once
// The delivery queue of one receiver as a small spool file in the cache
// directory: messages are appended and flushed to the disk (fdatasync)
// before Append returns, and a separate small file tells where the
// undelivered ones begin.
//
//   <name>.spool  a header (magic, generation, checksum), then one record per
//                 message: its length, its CRC-32 and its bytes
//   <name>.head   "<generation> <offset>": where the first undelivered
//                 record lies; replaced whole (write and rename), at most a
//                 few times a second and when the queue closes
//   <name>.lock   held (flock) while a process uses the queue
//
// A process killed at any moment leaves every appended message readable: a
// record cut off by the kill, or whose checksum fails, ends the file and is
// cut away when the queue opens again (it was never acknowledged as
// queued). The head file may lag behind what was delivered (the messages
// between are delivered again: at least once) but never runs ahead: it is
// written only after the delivery. When the delivered part has grown large,
// the rest is copied into a new spool of the next generation, renamed over
// the old one; a head file of an older generation then counts for nothing
// and the new spool is delivered from its start.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "core/forward/delivery_queue.h"
#include "core/forward/queue_store.h"

class CSpoolQueue : public IDeliveryQueue {
  public:
    // Opens (or makes) the queue <directory>/<name>.*; the directory must exist.
    static CResult<std::unique_ptr<CSpoolQueue>> Open(const std::string& directory,
                                                      const std::string& name, uint64_t limit);
    ~CSpoolQueue() override;
    CSpoolQueue(const CSpoolQueue&) = delete;
    CSpoolQueue& operator=(const CSpoolQueue&) = delete;

    CStatus Append(std::span<const std::string> messages) override;
    std::vector<CQueuedMessage> Front(size_t count, size_t maxBytes) const override;
    CStatus Remove(uint64_t throughSequence) override;
    CStatus Flush() override;
    size_t Length() const override;
    uint64_t Bytes() const override;
    uint64_t Limit() const override { return m_limit; }
    uint64_t Dropped() const override;

    const std::string& SpoolPath() const { return m_spoolPath; }

  private:
    struct CEntry {
        uint64_t sequence;
        uint64_t end;  // offset in the spool just behind the record
        std::string bytes;
    };

    CSpoolQueue(std::string directory, const std::string& name, uint64_t limit);
    CStatus Load();
    CStatus StartNewSpool(uint64_t generation);
    CStatus WriteHead();
    CStatus CompactIfWorthIt();
    void DropOverLimit();

    std::string m_spoolPath, m_headPath, m_lockPath, m_directory;
    uint64_t m_limit;
    int m_spool = -1;
    int m_lock = -1;
    uint64_t m_generation = 0;
    uint64_t m_fileSize = 0;
    uint64_t m_headOffset = 0;    // the first undelivered record
    uint64_t m_writtenHead = 0;   // what the head file says
    int64_t m_headWrittenAt = 0;  // steady clock, ms
    uint64_t m_bytes = 0;
    uint64_t m_dropped = 0;
    uint64_t m_nextSequence = 1;
    std::deque<CEntry> m_entries;
    mutable std::mutex m_mutex;
};

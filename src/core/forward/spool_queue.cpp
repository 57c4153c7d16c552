/*
 * Holds undelivered messages twice: in a deque, from which they are handed out, and in a file that
 * is read back only when the queue opens. Open takes the lock and lets Load rebuild the deque;
 * after that Append writes the file before the deque, Front hands out without removing, and Remove
 * moves the head once the caller is done. Calls that touch the changing state take one mutex. The
 * private helpers do not take it themselves: they run with it held, or from Open while no other
 * thread has the object.
 */
#include "core/forward/spool_queue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files/atomic_file.h"
#include "core/forward/crc32.h"
#include "core/forward/forward_messages.h"

namespace {

constexpr char kMagic[8] = {'Q', 'L', 'N', 'S', 'P', 'O', 'O', 'L'};
// Bytes 0 to 7 hold the magic, 8 to 15 the generation, 16 to 19 zeros and 20 to 23 the CRC-32 of
// the 20 bytes before it. Load reads at these fixed offsets, so HeaderBytes and Load must change
// together.
constexpr uint64_t kHeaderSize = 24;       // magic, generation, 4 reserved bytes, CRC-32
constexpr uint64_t kRecordHeaderSize = 8;  // length, CRC-32
// No message comes near this; a length past it is a torn or broken record.
constexpr uint32_t kLongestMessage = 1u << 24;
// The delivered part is copied away once it is this large and half the file.
constexpr uint64_t kCompactFrom = 1u << 20;
// An empty queue whose file has grown past this starts a new one.
constexpr uint64_t kCompactEmptyFrom = 64u << 10;
// Remove writes the head file at most once in this time; a compaction, Flush and the destructor do
// not wait for it.
constexpr int64_t kHeadWriteIntervalMs = 250;

// The lowest byte goes first whatever the machine's own order: 300 in four bytes becomes 2C 01 00
// 00.
void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

uint64_t GetLittleEndian(const char* in, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        // The cast keeps a byte of 0x80 or more from being extended with its sign, which would set
        // all the higher bits. From 2C 01 00 00 the value goes 0, 0, 1 and then 1 * 256 + 44 =
        // 300.
        value = (value << 8) | static_cast<uint8_t>(in[i]);
    }
    return value;
}

std::string HeaderBytes(uint64_t generation) {
    std::string header(kMagic, sizeof kMagic);
    PutLittleEndian(header, generation, 8);
    PutLittleEndian(header, 0, 4);
    // The checksum is computed before its own four bytes are added, so it covers the first 20
    // bytes, just as Load checks it.
    PutLittleEndian(header, Crc32(header), 4);
    return header;
}

// The checksum of a record covers its length too: a block of zeros (what a
// file system may show after a crash where the data never came) is no
// record, not even an empty one.
uint32_t RecordCrc(std::string_view lengthBytes, std::string_view message) {
    return Crc32(lengthBytes, message);
}

void AppendRecord(std::string& out, std::string_view message) {
    std::string length;
    PutLittleEndian(length, message.size(), 4);
    out += length;
    PutLittleEndian(out, RecordCrc(length, message), 4);
    out += message;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// write may take only a part, so the rest is offered again until nothing is left. On false some of
// the bytes may already be in the file.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool ReadWhole(int fd, std::string& bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // pread leaves the file's own position where it was, one reason why Append seeks before it
        // writes.
        const ssize_t got =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return true;
}

// Makes a rename or a new file in the directory survive a crash.
void SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// "<generation> <offset>" of a head file; nothing for another text.
bool ParseHead(const std::string& text, uint64_t& generation, uint64_t& offset) {
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an older value would spoil the tests
    // below.
    errno = 0;
    generation = std::strtoull(text.c_str(), &end, 10);
    // "3 4120" gives generation 3 and offset 4120. An empty text, which Load passes when there is
    // no head file, stops here because no digit was read.
    if (errno != 0 || end == text.c_str() || *end != ' ') {
        return false;
    }
    const char* start = end + 1;
    offset = std::strtoull(start, &end, 10);
    return errno == 0 && end != start && (*end == '\n' || *end == '\0');
}

}  // namespace

CSpoolQueue::CSpoolQueue(std::string directory, const std::string& name, uint64_t limit)
    : m_spoolPath(directory + "/" + name + ".spool"),
      m_headPath(directory + "/" + name + ".head"),
      m_lockPath(directory + "/" + name + ".lock"),
      m_directory(std::move(directory)),
      m_limit(limit) {}

CSpoolQueue::~CSpoolQueue() {
    {
        std::lock_guard lock(m_mutex);
        // The result is ignored: a head left behind only means that some messages are delivered
        // again.
        if (m_spool >= 0 && m_headOffset != m_writtenHead) {
            (void)WriteHead();
        }
    }
    if (m_spool >= 0) {
        ::close(m_spool);
    }
    // The lock goes last, so no other process can open the queue while the head is still being
    // written above.
    if (m_lock >= 0) {
        ::close(m_lock);  // and with it the lock
    }
}

CResult<std::unique_ptr<CSpoolQueue>> CSpoolQueue::Open(const std::string& directory,
                                                        const std::string& name, uint64_t limit) {
    // The object owns its descriptors from here on, so every early return below closes them
    // through the destructor.
    std::unique_ptr<CSpoolQueue> queue(new CSpoolQueue(directory, name, limit));
    queue->m_lock = ::open(queue->m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (queue->m_lock < 0) {
        return QueueFailed(EStatusKind::kWriteFailed, "made", queue->m_lockPath, errno);
    }
    // The lock lies on a file of its own because the spool is replaced by a rename, and a lock on
    // the old file would not hold for the new one. LOCK_NB makes a second process fail at once
    // instead of waiting.
    if (::flock(queue->m_lock, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK
                   ? QueueInUse(queue->m_spoolPath)
                   : QueueFailed(EStatusKind::kWriteFailed, "locked", queue->m_lockPath, errno);
    }
    // Load may cut, rename or replace files, so it runs only under the lock.
    if (CStatus loaded = queue->Load(); !loaded) {
        return loaded;
    }
    return queue;
}

CStatus CSpoolQueue::Load() {
    m_spool = ::open(m_spoolPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_spool < 0) {
        return QueueFailed(EStatusKind::kWriteFailed, "opened", m_spoolPath, errno);
    }
    std::string bytes;
    if (!ReadWhole(m_spool, bytes)) {
        return QueueFailed(EStatusKind::kReadFailed, "read", m_spoolPath, errno);
    }
    const bool headerGood =
        bytes.size() >= kHeaderSize && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0 &&
        GetLittleEndian(bytes.data() + 20, 4) == Crc32(std::string_view(bytes.data(), 20));
    if (!headerGood) {
        // A shorter file, such as the empty one that open has just made, can hold no record, so it
        // is simply replaced.
        if (bytes.size() >= kHeaderSize) {
            // Not a spool of ours (or its header broken): kept aside, never
            // overwritten, and a new queue begins.
            const std::string aside = m_spoolPath + ".unreadable";
            if (::rename(m_spoolPath.c_str(), aside.c_str()) != 0) {
                return QueueFailed(EStatusKind::kReadFailed, "read", m_spoolPath, errno);
            }
            ::close(m_spool);
            // StartNewSpool closes m_spool unless it is negative; without this reset the same
            // descriptor would be closed twice.
            m_spool = -1;
        }
        return StartNewSpool(1);
    }
    m_generation = GetLittleEndian(bytes.data() + 8, 8);

    uint64_t headGeneration = 0;
    uint64_t headOffset = 0;
    std::string headText;
    const int head = ::open(m_headPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (head >= 0) {
        ReadWhole(head, headText);
        ::close(head);
    }
    // A stop between the rename of a new spool and the writing of its head leaves a head of the
    // older generation. Its offset belongs to the replaced file and must not be applied to this
    // one.
    const bool headKnown =
        ParseHead(headText, headGeneration, headOffset) && headGeneration == m_generation;

    // Every whole record with its checksum; the first that is not ends the
    // spool (a write the process did not live to finish).
    uint64_t at = kHeaderSize;
    // Turns true once the head offset is found to be the end of a record. With messages of 5 and 3
    // bytes the ends are 24 + 8 + 5 = 37 and 37 + 8 + 3 = 48: a head of 37 leaves the second
    // message, while 40 matches no end and brings both back.
    bool headOnRecord = !headKnown || headOffset == kHeaderSize;
    while (at + kRecordHeaderSize <= bytes.size()) {
        const uint64_t length = GetLittleEndian(bytes.data() + at, 4);
        const uint64_t crc = GetLittleEndian(bytes.data() + at + 4, 4);
        // The length is tested before the message is touched, so a broken one cannot lead the
        // checksum past the end of the bytes read.
        if (length == 0 || length > kLongestMessage ||
            at + kRecordHeaderSize + length > bytes.size()) {
            break;
        }
        const std::string_view message(bytes.data() + at + kRecordHeaderSize,
                                       static_cast<size_t>(length));
        if (RecordCrc(std::string_view(bytes.data() + at, 4), message) != crc) {
            break;
        }
        at += kRecordHeaderSize + length;
        // Delivered records get a sequence number too, so the first message left may have one
        // above 1. The numbers are not stored and start anew at each open.
        m_entries.push_back(CEntry{m_nextSequence++, at, std::string(message)});
        m_bytes += length;
        headOnRecord = headOnRecord || at == headOffset;
    }
    if (at != bytes.size()) {
        if (::ftruncate(m_spool, static_cast<off_t>(at)) != 0 || ::fdatasync(m_spool) != 0) {
            return QueueFailed(EStatusKind::kWriteFailed, "written", m_spoolPath, errno);
        }
    }
    m_fileSize = at;
    // A head that points into a record is none: everything is delivered again.
    m_headOffset = headKnown && headOnRecord && headOffset <= at ? headOffset : kHeaderSize;
    // Keeps what the file says even if that offset was refused above, so the difference causes a
    // new head to be written. 0 stands for no usable head, as records start at 24.
    m_writtenHead = headKnown ? headOffset : 0;
    while (!m_entries.empty() && m_entries.front().end <= m_headOffset) {
        m_bytes -= m_entries.front().bytes.size();
        m_entries.pop_front();
    }
    // The limit may be lower now than when these messages were queued.
    DropOverLimit();
    return CompactIfWorthIt();
}

CStatus CSpoolQueue::StartNewSpool(uint64_t generation) {
    // The remaining messages into a new file, which replaces the old one
    // only once it is on the disk.
    const std::string fresh = m_spoolPath + ".new";
    // O_TRUNC clears what an interrupted attempt may have left under this name.
    const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return QueueFailed(EStatusKind::kWriteFailed, "written", fresh, errno);
    }
    std::string bytes = HeaderBytes(generation);
    for (CEntry& entry : m_entries) {
        AppendRecord(bytes, entry.bytes);
        // The end must be the offset in the new file, since Remove takes the head from it.
        entry.end = bytes.size();
    }
    // The order protects the messages: the data is on the disk before the rename gives it the
    // spool's name, so a crash leaves either the old spool or the whole new one.
    if (!WriteAll(fd, bytes) || ::fdatasync(fd) != 0 ||
        ::rename(fresh.c_str(), m_spoolPath.c_str()) != 0) {
        // close and unlink may change errno, so it is saved first.
        const int error = errno;
        ::close(fd);
        ::unlink(fresh.c_str());
        return QueueFailed(EStatusKind::kWriteFailed, "written", m_spoolPath, error);
    }
    SyncDirectory(m_directory);
    if (m_spool >= 0) {
        ::close(m_spool);
    }
    // A descriptor stays with its file through a rename, so fd is now the spool itself.
    m_spool = fd;
    m_generation = generation;
    m_fileSize = bytes.size();
    // The deque held only undelivered messages, so the head is the first record of the new file.
    m_headOffset = kHeaderSize;
    // The new generation's head is its start until the head file says so.
    return WriteHead();
}

CStatus CSpoolQueue::WriteHead() {
    const std::string text =
        std::to_string(m_generation) + " " + std::to_string(m_headOffset) + "\n";
    CStatus written = WriteFileAtomically(m_headPath, text);
    // After a failure m_writtenHead still differs from m_headOffset, so a later Remove, Flush or
    // the destructor tries again.
    if (written) {
        m_writtenHead = m_headOffset;
        m_headWrittenAt = NowMs();
    }
    return written;
}

CStatus CSpoolQueue::CompactIfWorthIt() {
    const uint64_t delivered = m_headOffset - kHeaderSize;
    // With 1 MiB delivered the head is at 1048600, and the file is copied if it is no larger than
    // 2097200. The records copied thus never take more room than the part given up. An empty queue
    // copies nothing but a header, so a far smaller file is enough.
    if ((delivered >= kCompactFrom && 2 * m_headOffset >= m_fileSize) ||
        (m_entries.empty() && m_fileSize >= kCompactEmptyFrom)) {
        return StartNewSpool(m_generation + 1);
    }
    return CStatus::Ok();
}

void CSpoolQueue::DropOverLimit() {
    // The oldest go first: with a limit of 100 and messages of 60, 30 and 40 bytes, dropping the
    // 60 leaves 70. Only message bytes count, not record headers, and a single message larger than
    // the limit is dropped itself. The head moves in memory only; the head file follows later.
    while (m_bytes > m_limit && !m_entries.empty()) {
        m_bytes -= m_entries.front().bytes.size();
        m_headOffset = m_entries.front().end;
        m_entries.pop_front();
        ++m_dropped;
    }
}

CStatus CSpoolQueue::Append(std::span<const std::string> messages) {
    std::lock_guard lock(m_mutex);
    std::string bytes;
    for (const std::string& message : messages) {
        // An empty record would read as the end of the spool: nothing
        // queues an empty message.
        if (!message.empty()) {
            AppendRecord(bytes, message);
        }
    }
    const uint64_t before = m_fileSize;
    // The file position cannot be relied on, as a failed write may leave it anywhere. One
    // fdatasync serves the whole batch.
    if (::lseek(m_spool, static_cast<off_t>(before), SEEK_SET) < 0 || !WriteAll(m_spool, bytes) ||
        ::fdatasync(m_spool) != 0) {
        const int error = errno;
        // What got there half is no record: the file ends where it ended
        // (and if even that fails, the next open cuts the torn record away).
        if (::ftruncate(m_spool, static_cast<off_t>(before)) != 0) {
            m_fileSize = before;
        }
        return QueueFailed(EStatusKind::kWriteFailed, "written", m_spoolPath, error);
    }
    // Only now, with the bytes on the disk, do the messages enter the deque. The ends are counted
    // just as AppendRecord laid the records out, and both loops skip empty messages; otherwise the
    // offsets would drift from the file.
    uint64_t end = before;
    for (const std::string& message : messages) {
        if (message.empty()) {
            continue;
        }
        end += kRecordHeaderSize + message.size();
        m_entries.push_back(CEntry{m_nextSequence++, end, message});
        m_bytes += message.size();
    }
    m_fileSize = end;
    // The status is Ok even if messages, new ones included, are dropped here; only Dropped tells.
    DropOverLimit();
    return CStatus::Ok();
}

std::vector<CQueuedMessage> CSpoolQueue::Front(size_t count, size_t maxBytes) const {
    std::lock_guard lock(m_mutex);
    std::vector<CQueuedMessage> front;
    size_t bytes = 0;
    for (const CEntry& entry : m_entries) {
        // The first message is taken whatever its size, or one larger than maxBytes would block
        // the queue for good. With maxBytes 100 and messages of 70 and 50 bytes, only the first is
        // returned.
        if (front.size() >= count || (!front.empty() && bytes + entry.bytes.size() > maxBytes)) {
            break;
        }
        bytes += entry.bytes.size();
        front.push_back(CQueuedMessage{entry.sequence, entry.bytes});
    }
    return front;
}

CStatus CSpoolQueue::Remove(uint64_t throughSequence) {
    std::lock_guard lock(m_mutex);
    // Sequence numbers, not a count, because Append may drop messages between Front and Remove. If
    // Front gave 5 to 8 and 5 and 6 were dropped since, Remove(8) takes 7 and 8, where a count of
    // four would also take 9 and 10.
    while (!m_entries.empty() && m_entries.front().sequence <= throughSequence) {
        m_bytes -= m_entries.front().bytes.size();
        m_headOffset = m_entries.front().end;
        m_entries.pop_front();
    }
    // A compaction writes the head file itself, after which the test below finds no difference.
    if (CStatus compacted = CompactIfWorthIt(); !compacted) {
        return compacted;
    }
    if (m_headOffset != m_writtenHead && NowMs() - m_headWrittenAt >= kHeadWriteIntervalMs) {
        return WriteHead();
    }
    return CStatus::Ok();
}

CStatus CSpoolQueue::Flush() {
    std::lock_guard lock(m_mutex);
    return m_headOffset != m_writtenHead ? WriteHead() : CStatus::Ok();
}

size_t CSpoolQueue::Length() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

uint64_t CSpoolQueue::Bytes() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

uint64_t CSpoolQueue::Dropped() const {
    std::lock_guard lock(m_mutex);
    // Counted since this object was made, with those Load dropped; the number is not kept on the
    // disk.
    return m_dropped;
}

CResult<std::unique_ptr<IDeliveryQueue>> OpenDeliveryQueue(const std::string& directory,
                                                           const std::string& name,
                                                           uint64_t limit) {
    CResult<std::unique_ptr<CSpoolQueue>> queue = CSpoolQueue::Open(directory, name, limit);
    if (!queue) {
        return queue.Status();
    }
    return std::unique_ptr<IDeliveryQueue>(std::move(queue).Value());
}

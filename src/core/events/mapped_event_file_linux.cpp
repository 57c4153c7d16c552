#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "core/events/mapped_event_file.h"

namespace {

// The signal the system sends when a writer breaks the lease: a real-time
// one, so it says which file descriptor's lease it is.
int LeaseSignal() {
    return SIGRTMIN + 3;
}

// Where a mapping stands. The lease's signal handler and the buffer's end
// agree through it alone: the handler may run on any thread, at any point.
enum EMappingState : int {
    kFree,     // no mapping
    kPending,  // the lease is asked for, the file not mapped yet
    kBroken,   // the lease was broken before the file was mapped
    kMapped,   // the file's pages under a lease
    kCopying,  // the handler copies the pages into memory of their own
    kCopied,   // the bytes are the buffer's own; the lease is given back
    kClosing,  // the buffer ends
};

struct CMappingSlot {
    std::atomic<int> state{kFree};
    std::atomic<int> descriptor{-1};
    // Set before the state becomes kMapped, read after the handler has
    // seen kMapped.
    uint8_t* address = nullptr;
    size_t size = 0;
};

// More files than this mapped at once are read instead.
constexpr size_t kMappingSlots = 64;
std::array<CMappingSlot, kMappingSlots> g_slots;

// Copies the mapped pages into fresh memory and puts that memory in their
// place at the same addresses: a thread reading the bytes meanwhile reads
// the file's page or its copy, the same bytes either way. While the lease
// holds, the writer waits, so the file's pages are still those of the load.
void CopyIntoOwnMemory(CMappingSlot& slot) {
    void* copy =
        ::mmap(nullptr, slot.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) {
        return;
    }
    std::memcpy(copy, slot.address, slot.size);
    ::mprotect(copy, slot.size, PROT_READ);
    if (::mremap(copy, slot.size, slot.size, MREMAP_MAYMOVE | MREMAP_FIXED, slot.address) ==
        MAP_FAILED) {
        ::munmap(copy, slot.size);
    }
}

// A writer has opened or shortened a mapped file and waits for the lease.
// Only system calls and atomics: the handler interrupts whatever runs.
void OnLeaseBroken(int, siginfo_t* info, void*) {
    const int savedErrno = errno;
    for (CMappingSlot& slot : g_slots) {
        const int descriptor = slot.descriptor.load(std::memory_order_acquire);
        if (descriptor != info->si_fd) {
            continue;
        }
        // The lease is given back by whoever takes the mapping's next step:
        // here after the copy, or the load that meets a broken lease.
        int expected = kMapped;
        if (slot.state.compare_exchange_strong(expected, kCopying, std::memory_order_acq_rel)) {
            CopyIntoOwnMemory(slot);
            slot.state.store(kCopied, std::memory_order_release);
            ::fcntl(descriptor, F_SETLEASE, F_UNLCK);
        } else if (expected == kPending && slot.state.compare_exchange_strong(
                                               expected, kBroken, std::memory_order_acq_rel)) {
            ::fcntl(descriptor, F_SETLEASE, F_UNLCK);
        }
    }
    errno = savedErrno;
}

// Whether the handler is in place; false where the signal has another use.
bool InstallHandler() {
    static const bool installed = [] {
        struct sigaction previous {};
        if (::sigaction(LeaseSignal(), nullptr, &previous) != 0 ||
            (previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL) {
            return false;
        }
        struct sigaction action {};
        action.sa_sigaction = OnLeaseBroken;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(LeaseSignal(), &action, nullptr) == 0;
    }();
    return installed;
}

CMappingSlot* ClaimSlot(int descriptor) {
    for (CMappingSlot& slot : g_slots) {
        int expected = kFree;
        if (slot.state.compare_exchange_strong(expected, kPending, std::memory_order_acq_rel)) {
            slot.descriptor.store(descriptor, std::memory_order_release);
            return &slot;
        }
    }
    return nullptr;
}

void FreeSlot(CMappingSlot& slot) {
    slot.descriptor.store(-1, std::memory_order_release);
    slot.address = nullptr;
    slot.size = 0;
    slot.state.store(kFree, std::memory_order_release);
}

// The mapping of one buffer: at its end the lease is given back, then the
// pages (the file's or their copy) go.
class CLeasedMapping final : public CEventBuffer::IHolder {
  public:
    explicit CLeasedMapping(CMappingSlot& slot) : m_slot(slot) {}
    ~CLeasedMapping() override {
        // A copy under way ends before the pages go.
        int expected = m_slot.state.load(std::memory_order_acquire);
        while (expected == kCopying ||
               !m_slot.state.compare_exchange_weak(expected, kClosing, std::memory_order_acq_rel)) {
            if (expected == kCopying) {
                std::this_thread::yield();
                expected = m_slot.state.load(std::memory_order_acquire);
            }
        }
        const int descriptor = m_slot.descriptor.exchange(-1, std::memory_order_acq_rel);
        ::fcntl(descriptor, F_SETLEASE, F_UNLCK);
        ::close(descriptor);
        ::munmap(m_slot.address, m_slot.size);
        FreeSlot(m_slot);
    }
    CLeasedMapping(const CLeasedMapping&) = delete;
    CLeasedMapping& operator=(const CLeasedMapping&) = delete;

  private:
    CMappingSlot& m_slot;
};

// Gives up a mapping not yet handed to a buffer.
std::nullopt_t GiveUp(CMappingSlot* slot, int descriptor, void* address = nullptr,
                      size_t size = 0) {
    if (slot != nullptr) {
        slot->descriptor.store(-1, std::memory_order_release);
    }
    ::fcntl(descriptor, F_SETLEASE, F_UNLCK);
    ::close(descriptor);
    if (address != nullptr) {
        ::munmap(address, size);
    }
    if (slot != nullptr) {
        FreeSlot(*slot);
    }
    return std::nullopt;
}

}  // namespace

std::optional<CEventBufferPtr> MapEventFile(std::FILE* file, uint64_t limit) {
    if (!InstallHandler()) {
        return std::nullopt;
    }
    // A descriptor of the buffer's own, which holds the lease as long as
    // the buffer lives (a lease belongs to the open file, not the path).
    const int descriptor = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
        return std::nullopt;
    }
    if (::fcntl(descriptor, F_SETSIG, LeaseSignal()) != 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    CMappingSlot* slot = ClaimSlot(descriptor);
    if (slot == nullptr) {
        ::close(descriptor);
        return std::nullopt;
    }
    // Refused while anyone has the file open for writing, for a file of
    // another user, where leases are switched off or not known.
    if (::fcntl(descriptor, F_SETLEASE, F_RDLCK) != 0) {
        return GiveUp(slot, descriptor);
    }
    // Under the lease nobody writes the file: its size is that of the load.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uint64_t>(status.st_size) > limit) {
        return GiveUp(slot, descriptor);
    }
    const auto size = static_cast<size_t>(status.st_size);
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
    if (address == MAP_FAILED) {
        return GiveUp(slot, descriptor);
    }
    slot->address = static_cast<uint8_t*>(address);
    slot->size = size;
    int expected = kPending;
    if (!slot->state.compare_exchange_strong(expected, kMapped, std::memory_order_acq_rel)) {
        // A writer came between the lease and the mapping: read it instead.
        return GiveUp(slot, descriptor, address, size);
    }
    auto holder = std::make_unique<CLeasedMapping>(*slot);
    return CEventBufferPtr(
        std::make_shared<const CEventBuffer>(std::move(holder), slot->address, size));
}

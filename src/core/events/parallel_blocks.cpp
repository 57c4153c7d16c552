#include "core/events/parallel_blocks.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

constexpr unsigned kMaxDefaultThreads = 8;
constexpr unsigned kMaxChosenThreads = 64;
// Below this many rows one thread does the whole job.
constexpr size_t kRowsForThreads = 4 * kRowsPerBlock;
// The smallest page of the systems the program runs on; touching every
// 4 KiB also reaches every page of a system with larger ones.
constexpr size_t kPageSize = 4096;
// Below this size the faults cost less than starting threads.
constexpr size_t kBytesForTouchThreads = size_t{8} << 20;
constexpr size_t kMaxTouchThreads = 8;

// The cores this process may run on: on Linux those of its affinity (a
// program started with taskset or in a container limited to two cores gets
// threads for two, not for the whole machine), elsewhere the machine's.
unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return std::max(1, CPU_COUNT(&allowed));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// The number QUELLON_THREADS holds; 0 when it holds none in range.
unsigned ChosenThreads() {
    const char* value = std::getenv(kThreadsVariable);
    if (value == nullptr) {
        return 0;
    }
    const std::string_view text(value);
    unsigned chosen = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), chosen);
    if (error != std::errc() || end != text.data() + text.size() || chosen < 1 ||
        chosen > kMaxChosenThreads) {
        return 0;
    }
    return chosen;
}

// What the threads of one run share; every member is guarded by the mutex.
struct CBlockQueue {
    std::mutex mutex;
    std::condition_variable workers;   // a block may be claimed, or the run ends
    std::condition_variable finished;  // the awaited block's work is done
    size_t next = 0;                   // the next block to claim
    size_t handedOn = 0;               // blocks done() has returned for
    std::vector<size_t> readyBlock;    // per slot: 1 + the block whose work is done there
    // 1 + the block the calling thread waits for (0: none). Only its end
    // wakes the calling thread: in a virtual machine a wake-up for nothing
    // costs about as much as the work of a block.
    size_t awaited = 0;
    size_t idleWorkers = 0;  // workers waiting for room in the window
    bool stop = false;
    std::exception_ptr failure;
};

void RunWorker(CBlockQueue& queue, size_t count, size_t window,
               const std::function<void(size_t, size_t)>& work) {
    std::unique_lock lock(queue.mutex);
    for (;;) {
        ++queue.idleWorkers;
        queue.workers.wait(lock, [&] {
            return queue.stop || queue.next >= count || queue.next < queue.handedOn + window;
        });
        --queue.idleWorkers;
        if (queue.stop || queue.next >= count) {
            return;
        }
        const size_t block = queue.next++;
        const size_t slot = block % window;
        lock.unlock();
        try {
            work(block, slot);
        } catch (...) {
            lock.lock();
            if (!queue.failure) {
                queue.failure = std::current_exception();
            }
            queue.stop = true;
            queue.workers.notify_all();
            queue.finished.notify_all();
            return;
        }
        lock.lock();
        queue.readyBlock[slot] = block + 1;
        if (queue.awaited == block + 1) {
            queue.finished.notify_one();
        }
    }
}

bool RunOnCallingThread(size_t count, size_t window,
                        const std::function<void(size_t, size_t)>& work,
                        const std::function<bool(size_t, size_t)>& done) {
    for (size_t block = 0; block < count; ++block) {
        work(block, block % window);
        if (!done(block, block % window)) {
            return false;
        }
    }
    return true;
}

// The pool of one run: its threads end and are joined when it goes, also
// when the run ends early or with a failure.
class CWorkerPool {
  public:
    explicit CWorkerPool(CBlockQueue& queue) : m_queue(queue) {}
    ~CWorkerPool() { Join(); }
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // Starts up to `threads` workers; fewer when the system gives no more.
    void Start(unsigned threads, size_t count, size_t window,
               const std::function<void(size_t, size_t)>& work) {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                m_threads.emplace_back(RunWorker, std::ref(m_queue), count, window,
                                       std::cref(work));
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    bool IsEmpty() const { return m_threads.empty(); }

    void Join() {
        {
            const std::lock_guard lock(m_queue.mutex);
            m_queue.stop = true;
        }
        m_queue.workers.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        m_threads.clear();
    }

  private:
    CBlockQueue& m_queue;
    std::vector<std::thread> m_threads;
};

// The free places in the window at which the calling thread wakes a waiting
// worker: waking a thread costs the calling thread about as much as writing
// a block to the page cache (in a virtual machine), so where handing on is
// the slower part (an export's writes) it wakes one worker for a few blocks,
// and that worker claims them one after another. Never more than the window
// holds, so a block the calling thread waits for has always been claimed.
constexpr size_t WakeBatchFor(size_t window) {
    return std::max<size_t>(1, window / 3);
}
}  // namespace

unsigned WorkerThreadsFor(size_t rows) {
    if (const unsigned chosen = ChosenThreads(); chosen != 0) {
        return chosen;
    }
    if (rows < kRowsForThreads) {
        return 1;
    }
    return std::min(UsableCores(), kMaxDefaultThreads);
}

bool RunBlocksInOrder(size_t count, unsigned threads, size_t window,
                      const std::function<void(size_t block, size_t slot)>& work,
                      const std::function<bool(size_t block, size_t slot)>& done) {
    window = std::max<size_t>(window, 1);
    if (threads <= 1 || count <= 1) {
        return RunOnCallingThread(count, window, work, done);
    }

    CBlockQueue queue;
    queue.readyBlock.assign(window, 0);
    CWorkerPool pool(queue);
    pool.Start(static_cast<unsigned>(std::min<size_t>(threads, count)), count, window, work);
    if (pool.IsEmpty()) {
        return RunOnCallingThread(count, window, work, done);
    }

    bool complete = true;
    for (size_t block = 0; block < count && complete; ++block) {
        const size_t slot = block % window;
        {
            std::unique_lock lock(queue.mutex);
            queue.awaited = block + 1;
            queue.finished.wait(
                lock, [&] { return queue.failure || queue.readyBlock[slot] == block + 1; });
            queue.awaited = 0;
            if (queue.failure) {
                break;
            }
        }
        try {
            complete = done(block, slot);
        } catch (...) {
            const std::lock_guard lock(queue.mutex);
            queue.failure = std::current_exception();
            break;
        }
        bool wake = false;
        {
            const std::lock_guard lock(queue.mutex);
            queue.handedOn = block + 1;
            const size_t room = queue.handedOn + window - std::min(queue.next, count);
            wake = queue.idleWorkers != 0 && room >= WakeBatchFor(window);
        }
        // A few more blocks may be claimed: one waiting worker takes them.
        if (wake && complete) {
            queue.workers.notify_one();
        }
    }
    pool.Join();
    if (queue.failure) {
        std::rethrow_exception(queue.failure);
    }
    return complete;
}

void RunOnPagesInParallel(size_t size, const std::function<void(size_t begin, size_t end)>& part) {
    const size_t pages = (size + kPageSize - 1) / kPageSize;
    unsigned threads = 1;
    if (size >= kBytesForTouchThreads) {
        const unsigned chosen = ChosenThreads();
        threads = chosen != 0
                      ? chosen
                      : static_cast<unsigned>(std::min<size_t>(UsableCores(), kMaxTouchThreads));
    }
    const size_t share = std::max<size_t>(1, (pages + threads - 1) / threads) * kPageSize;
    std::vector<std::thread> helpers;
    size_t begin = share;
    for (; begin < size; begin += share) {
        try {
            helpers.emplace_back(part, begin, std::min(size, begin + share));
        } catch (const std::system_error&) {
            // The system gives no more threads: this one does the rest.
            break;
        }
    }
    part(0, std::min(size, share));
    if (begin < size) {
        part(begin, size);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

void TouchPages(uint8_t* memory, size_t size) {
    RunOnPagesInParallel(size, [memory](size_t begin, size_t end) {
        for (size_t offset = begin; offset < end; offset += kPageSize) {
            memory[offset] = 0;
        }
    });
}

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

namespace {

constexpr unsigned kMaxDefaultThreads = 8;
constexpr unsigned kMaxChosenThreads = 64;
// Below this many rows one thread does the whole job.
constexpr size_t kRowsForThreads = 4 * kRowsPerBlock;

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
    std::condition_variable finished;  // a block's work is done
    size_t next = 0;                   // the next block to claim
    size_t handedOn = 0;               // blocks done() has returned for
    std::vector<size_t> readyBlock;    // per slot: 1 + the block whose work is done there
    bool stop = false;
    std::exception_ptr failure;
};

void RunWorker(CBlockQueue& queue, size_t count, size_t window,
               const std::function<void(size_t, size_t)>& work) {
    std::unique_lock lock(queue.mutex);
    for (;;) {
        queue.workers.wait(lock, [&] {
            return queue.stop || queue.next >= count || queue.next < queue.handedOn + window;
        });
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
        queue.finished.notify_all();
    }
}

}  // namespace

unsigned WorkerThreadsFor(size_t rows) {
    if (const unsigned chosen = ChosenThreads(); chosen != 0) {
        return chosen;
    }
    if (rows < kRowsForThreads) {
        return 1;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(cores, kMaxDefaultThreads);
}

bool RunBlocksInOrder(size_t count, unsigned threads, size_t window,
                      const std::function<void(size_t block, size_t slot)>& work,
                      const std::function<bool(size_t block, size_t slot)>& done) {
    window = std::max<size_t>(window, 1);
    if (threads <= 1 || count <= 1) {
        for (size_t block = 0; block < count; ++block) {
            work(block, block % window);
            if (!done(block, block % window)) {
                return false;
            }
        }
        return true;
    }

    CBlockQueue queue;
    queue.readyBlock.assign(window, 0);
    std::vector<std::thread> pool;
    // Every thread is joined before the queue goes, also when starting one fails.
    struct CJoin {
        CBlockQueue& queue;
        std::vector<std::thread>& pool;
        ~CJoin() {
            {
                const std::lock_guard lock(queue.mutex);
                queue.stop = true;
            }
            queue.workers.notify_all();
            for (std::thread& thread : pool) {
                thread.join();
            }
        }
    } join{queue, pool};
    const unsigned poolSize = static_cast<unsigned>(std::min<size_t>(threads, count));
    for (unsigned i = 0; i < poolSize; ++i) {
        try {
            pool.emplace_back(RunWorker, std::ref(queue), count, window, std::cref(work));
        } catch (const std::system_error&) {
            // The system gives no more threads: the ones started do the work.
            break;
        }
    }
    if (pool.empty()) {
        return RunBlocksInOrder(count, 1, window, work, done);
    }

    for (size_t block = 0; block < count; ++block) {
        const size_t slot = block % window;
        {
            std::unique_lock lock(queue.mutex);
            queue.finished.wait(
                lock, [&] { return queue.failure || queue.readyBlock[slot] == block + 1; });
            if (queue.failure) {
                break;
            }
        }
        bool goOn = false;
        try {
            goOn = done(block, slot);
        } catch (...) {
            const std::lock_guard lock(queue.mutex);
            queue.failure = std::current_exception();
            break;
        }
        {
            const std::lock_guard lock(queue.mutex);
            queue.handedOn = block + 1;
            if (!goOn) {
                queue.stop = true;
            }
        }
        queue.workers.notify_all();
        if (!goOn) {
            return false;
        }
    }
    std::exception_ptr failure;
    {
        const std::lock_guard lock(queue.mutex);
        failure = queue.failure;
    }
    if (failure) {
        // The threads end first (join), then the failure goes on.
        {
            const std::lock_guard lock(queue.mutex);
            queue.stop = true;
        }
        queue.workers.notify_all();
        for (std::thread& thread : pool) {
            thread.join();
        }
        pool.clear();
        std::rethrow_exception(failure);
    }
    return true;
}

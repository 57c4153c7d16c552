// Blocks of work on a small pool of threads, handed on in block order.
#include "core/events/parallel_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "scoped_environment.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

struct CRunCase {
    size_t blocks;
    unsigned threads;
    size_t window;
    // Handing on is the slower part (an export's writes): the workers wait
    // for room in the window, and are woken only a few free places at a time.
    bool slowHandOn = false;
};

// Every block is worked on once and handed on in order, with what its work
// left in its slot; never more blocks in flight than the window holds.
TEST(ParallelBlocks, EveryBlockIsHandedOnInOrderWithItsOwnWork) {
    const CRunCase cases[] = {{0, 4, 6},        {1, 4, 6},          {2, 8, 10},
                              {5, 1, 1},        {100, 3, 5},        {100, 8, 2},
                              {257, 8, 10},     {120, 8, 10, true}, {60, 3, 5, true},
                              {60, 8, 3, true}, {61, 2, 64, true}};
    for (const CRunCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.blocks << " blocks, " << c.threads << " threads, window " << c.window
                     << (c.slowHandOn ? ", slow hand-on" : ""));
        std::vector<size_t> slots(c.window, SIZE_MAX);
        std::vector<size_t> handedOn;
        std::atomic<size_t> inFlight{0};
        std::atomic<size_t> mostInFlight{0};
        std::atomic<size_t> works{0};
        const bool complete = RunBlocksInOrder(
            c.blocks, c.threads, c.window,
            [&](size_t block, size_t slot) {
                const size_t now = ++inFlight;
                size_t most = mostInFlight.load();
                while (now > most && !mostInFlight.compare_exchange_weak(most, now)) {
                }
                ++works;
                slots[slot] = block;
            },
            [&](size_t block, size_t slot) {
                EXPECT_EQ(slots[slot], block);
                handedOn.push_back(block);
                --inFlight;
                if (c.slowHandOn) {
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
                return true;
            });
        EXPECT_TRUE(complete);
        std::vector<size_t> expected(c.blocks);
        for (size_t i = 0; i < c.blocks; ++i) {
            expected[i] = i;
        }
        EXPECT_EQ(handedOn, expected);
        EXPECT_EQ(works.load(), c.blocks);
        EXPECT_LE(mostInFlight.load(), std::max<size_t>(c.window, 1));
    }
}

TEST(ParallelBlocks, ARefusalStopsTheWorkAndIsReturned) {
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        std::atomic<size_t> works{0};
        std::vector<size_t> handedOn;
        const size_t window = BlockWindowFor(threads);
        const bool complete = RunBlocksInOrder(
            1000, threads, window, [&](size_t, size_t) { ++works; },
            [&](size_t block, size_t) {
                handedOn.push_back(block);
                return block < 3;
            });
        EXPECT_FALSE(complete);
        EXPECT_EQ(handedOn, (std::vector<size_t>{0, 1, 2, 3}));
        // Nothing is done beyond the window after the refusal.
        EXPECT_LE(works.load(), 4 + window);
    }
}

TEST(ParallelBlocks, AFailureInTheWorkReachesTheCaller) {
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        std::vector<size_t> handedOn;
        EXPECT_THROW(RunBlocksInOrder(
                         200, threads, BlockWindowFor(threads),
                         [](size_t block, size_t) {
                             if (block == 17) {
                                 throw std::runtime_error("block 17");
                             }
                         },
                         [&](size_t block, size_t) {
                             handedOn.push_back(block);
                             return true;
                         }),
                     std::runtime_error);
        // The blocks before it were handed on, none after it.
        ASSERT_FALSE(handedOn.empty());
        EXPECT_LE(handedOn.back(), 16u);
        EXPECT_TRUE(std::is_sorted(handedOn.begin(), handedOn.end()));
    }
}

TEST(ParallelBlocks, AFailureWhileHandingOnReachesTheCaller) {
    std::atomic<size_t> works{0};
    EXPECT_THROW(RunBlocksInOrder(
                     200, 8, BlockWindowFor(8), [&](size_t, size_t) { ++works; },
                     [](size_t block, size_t) -> bool {
                         if (block == 5) {
                             throw std::runtime_error("sink");
                         }
                         return true;
                     }),
                 std::runtime_error);
    EXPECT_LT(works.load(), 200u);
}

// The cores the calling thread may run on, for as long as it lives:
// the first `count` of those it may run on now (fewer when there are not
// so many), as taskset or a container's limit give them.
class CScopedCores {
  public:
    explicit CScopedCores(int count) {
#if defined(__linux__)
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&chosen) < count; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &chosen);
            }
        }
        sched_setaffinity(0, sizeof chosen, &chosen);
        m_count = static_cast<unsigned>(CPU_COUNT(&chosen));
#else
        m_count = std::max(1u, std::thread::hardware_concurrency());
        (void)count;
#endif
    }
    ~CScopedCores() {
#if defined(__linux__)
        sched_setaffinity(0, sizeof m_before, &m_before);
#endif
    }
    CScopedCores(const CScopedCores&) = delete;
    CScopedCores& operator=(const CScopedCores&) = delete;
    unsigned Count() const {
        return m_count;
    }

  private:
#if defined(__linux__)
    cpu_set_t m_before;
#endif
    unsigned m_count = 1;
};

// A process limited to some cores gets threads for those, not for every
// core of the machine (which would make threads wait for each other).
TEST(ParallelBlocks, TheThreadsAreThoseOfTheCoresTheProcessMayRunOn) {
    for (const int allowed : {1, 2, 3, 12}) {
        SCOPED_TRACE(allowed);
        const CScopedCores cores(allowed);
        EXPECT_EQ(WorkerThreadsFor(1'000'000), std::min(cores.Count(), 8u));
        EXPECT_EQ(WorkerThreadsFor(10), 1u);
    }
}

TEST(ParallelBlocks, TheVariableChoosesTheThreadsWithinItsRange) {
    const CScopedCores cores(3);
    // Where the cores cannot be limited (Windows), the default's at most eight.
    const unsigned machine = std::min(cores.Count(), 8u);
    constexpr size_t kMany = 1'000'000;
    struct CCase {
        std::optional<std::string> value;
        size_t rows;
        unsigned threads;
    };
    const CCase cases[] = {
        {std::nullopt, 10, 1},  // a small job keeps to one thread
        {std::nullopt, kMany, machine},
        {"1", kMany, 1},
        {"8", 10, 8},  // chosen: also for a small job
        {"64", kMany, 64},
        {"0", kMany, machine},  // out of range, or no number: as if unset
        {"65", kMany, machine},
        {"four", kMany, machine},
        {"4 ", kMany, machine},
        {"", kMany, machine},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        const CScopedEnvironment variable(kThreadsVariable, c.value);
        EXPECT_EQ(WorkerThreadsFor(c.rows), c.threads);
    }
}

}  // namespace

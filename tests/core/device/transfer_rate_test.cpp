// The rate floor over a transfer's own timeline: when it breaks a transfer
// off, and that it never breaks off one that keeps it.
#include "core/device/transfer_rate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using Clock = nsFTP::CRateFloorWatch::Clock;
using std::chrono::milliseconds;

struct CRateCase {
    const char* name;
    nsFTP::CRateFloor floor;
    // The bytes received by a time (ms from the start), asked every 100 ms.
    std::function<int64_t(int64_t ms)> received;
    int64_t brokenOffAt;  // ms; -1: never within a minute
};

TEST(RateFloor, BreaksOffOnlyATransferThatStaysBelowIt) {
    const nsFTP::CRateFloor kibFor10s{1024, milliseconds(10000)};
    const CRateCase cases[] = {
        {"Steady2KiB", kibFor10s, [](int64_t ms) { return ms * 2; }, -1},
        {"ExactlyTheFloor", kibFor10s, [](int64_t ms) { return ms * 1024 / 1000 + 1; }, -1},
        // Half the floor from the start: judged once the first window is over.
        {"HalfTheFloor", kibFor10s, [](int64_t ms) { return ms / 2; }, 10000},
        // Fast at first, then silent: a window after the last byte.
        {"StopsAfterABurst", kibFor10s,
         [](int64_t ms) { return ms < 1000 ? ms * 100 : int64_t{100000}; }, 11000},
        // 40 KiB every 5 s keeps 8 KiB/s on average over every window.
        {"Bursts", kibFor10s, [](int64_t ms) { return (ms / 5000 + 1) * 40960; }, -1},
        // A long slow start is judged by the window, not by the whole.
        {"SlowsDownLater", kibFor10s,
         [](int64_t ms) { return ms < 20000 ? ms * 100 : 2'000'000 + (ms - 20000) / 10; }, 30000},
        {"Off", nsFTP::CRateFloor{0, milliseconds(10000)}, [](int64_t) { return int64_t{0}; }, -1},
    };
    for (const CRateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Clock::time_point start{};
        nsFTP::CRateFloorWatch watch(c.floor, start);
        int64_t brokenOffAt = -1;
        for (int64_t ms = 0; ms <= 60000 && brokenOffAt < 0; ms += 100) {
            if (!watch.Holds(start + milliseconds(ms), c.received(ms))) {
                brokenOffAt = ms;
            }
        }
        if (c.brokenOffAt < 0) {
            EXPECT_EQ(brokenOffAt, -1);
        } else {
            // Within a step (a sixteenth of the window) after the moment.
            EXPECT_GE(brokenOffAt, c.brokenOffAt);
            EXPECT_LE(brokenOffAt, c.brokenOffAt + 10000 / 16 + 100);
        }
    }
}

TEST(RateFloor, SaysWhatItIs) {
    EXPECT_EQ(nsFTP::CRateFloor{}.Text(), "below 1 KiB/s for 30 s");
    EXPECT_EQ((nsFTP::CRateFloor{2 << 20, milliseconds(500)}.Text()), "below 2 MiB/s for 500 ms");
    EXPECT_EQ((nsFTP::CRateFloor{100, milliseconds(90000)}.Text()), "below 100 bytes/s for 90 s");
}

}  // namespace

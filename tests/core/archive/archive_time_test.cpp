// The time key of an archived event never decreases where the station's
// fields (compared field by field) increase, fields out of range included:
// a time range read from the engine holds every event the walk shows.
#include "core/archive/archive_time.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchiveTime, TheKeyFollowsTheFieldsOrderAlsoOutOfTheirRanges) {
    // In the fields' order, each no later than the next.
    const CStationTime ordered[] = {
        {2013, 0, 5, 12, 0, 0, 0},           // month 0: the year's first microsecond
        {2013, 1, 1, 0, 0, 0, 0},            //
        {2013, 1, 0, 9, 0, 0, 0},            // day 0 lies before day 1 only in... the month's start
        {2013, 2, 28, 23, 59, 59, 999'999},  //
        {2013, 2, 29, 1, 0, 0, 0},           // no 29th in 2013: the month's last microsecond
        {2013, 2, 31, 0, 0, 0, 0},           //
        {2013, 3, 1, 0, 0, 0, 0},            //
        {2013, 3, 1, 23, 59, 59, 999'999},   //
        {2013, 3, 1, 30, 0, 0, 0},           // hour 30: the day's last microsecond
        {2013, 3, 1, 30, 10, 0, 0},          //
        {2013, 3, 2, 0, 0, 59, 1'310'700},   // ticks past the second: its last microsecond
        {2013, 3, 2, 0, 1, 0, 0},            //
        {2013, 12, 31, 23, 59, 59, 999'999},  //
        {2013, 13, 1, 0, 0, 0, 0},            // month 13: the year's last microsecond
        {2014, 1, 1, 0, 0, 0, 0},
    };
    for (size_t i = 1; i < std::size(ordered); ++i) {
        SCOPED_TRACE(i);
        if (ordered[i - 1] < ordered[i]) {
            EXPECT_LE(ArchiveTimeOf(ordered[i - 1]), ArchiveTimeOf(ordered[i]));
        }
    }
    // Within the ranges the key is the time itself.
    EXPECT_EQ(ArchiveTimeOf({2013, 9, 17, 17, 10, 45, 880'000}),
              MicrosecondsOf({2013, 9, 17, 17, 10, 45, 880'000}));
    EXPECT_EQ(ArchiveTimeOf({2013, 3, 1, 30, 10, 0, 0}),
              MicrosecondsOf({2013, 3, 1, 23, 59, 59, 999'999}));
    EXPECT_EQ(ArchiveTimeOf({2013, 0, 5, 12, 0, 0, 0}), MicrosecondsOf({2013, 1, 1, 0, 0, 0, 0}));
}

}  // namespace

// The counts gathered in the walk, and the histogram's buckets.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/events/event_stats.h"
#include "core/events/parallel_blocks.h"
#include "core/events/refresh.h"
#include "event_file_builder.h"
#include "history_fixture.h"
#include "scoped_environment.h"

namespace {

// Refreshes the file with no filter, each shown row counted into stats.
CRefreshResult WalkCounting(const CEventFileBuilder& file, CEventStats& stats) {
    CHistoryFixture fixture;
    EXPECT_TRUE(fixture.Open(file.Bytes()).IsOk());
    CWalkObservers observers;
    observers.records = [&](const CEventRecord& record, uint32_t) { stats.Add(record); };
    CNoProgress progress;
    return RefreshEventList(fixture.history, CQuery{}, fixture.catalog, progress, observers);
}

TEST(Stats, CountsWhatTheWalkShows) {
    CEventFileBuilder file;
    const struct {
        uint8_t hour, minute, task;
        uint16_t address, eventWord;
    } entries[] = {
        {8, 0, 0, 0x0000, 0x5001},   // Info, Cpu
        {8, 5, 1, 0x1200, 0xB407},   // Error, module 3
        {8, 5, 1, 0x2250, 0xB805},   // Error, signal of module 3
        {8, 59, 2, 0x2250, 0x8805},  // Warn, signal of module 3
        {9, 30, 2, 0x2000, 0x2805},  // Debug: hidden without a filter
        {10, 0, 9, 0x7000, 0xF805},  // unknown priority and address kind
    };
    for (const auto& e : entries) {
        CRecordSpec fields;
        fields.hour = e.hour;
        fields.minute = e.minute;
        fields.taskId = e.task;
        fields.address = e.address;
        fields.eventWord = e.eventWord;
        file.Record(fields);
    }
    file.Empty(1);
    CEventStats stats;
    const CRefreshResult result = WalkCounting(file, stats);
    EXPECT_EQ(result.eventCount, 5);
    EXPECT_EQ(stats.events, 5u);
    ASSERT_TRUE(stats.first && stats.last);
    EXPECT_EQ(stats.first->hour, 8);
    EXPECT_EQ(stats.last->hour, 10);
    EXPECT_EQ(stats.perPriorityCode[5], 1u);
    EXPECT_EQ(stats.perPriorityCode[11], 2u);
    EXPECT_EQ(stats.perPriorityCode[8], 1u);
    EXPECT_EQ(stats.perPriorityCode[2], 0u);
    EXPECT_EQ(stats.perPriorityCode[15], 1u);
    const auto group = [](EAddressKind kind, size_t module) {
        return static_cast<size_t>(kind) * kAddressGroupsPerKind + module;
    };
    EXPECT_EQ(stats.perAddress[group(EAddressKind::kCpu, 0)], 1u);
    EXPECT_EQ(stats.perAddress[group(EAddressKind::kModule, 3)], 1u);
    EXPECT_EQ(stats.perAddress[group(EAddressKind::kSignal, 3)], 2u);
    EXPECT_EQ(stats.perAddress[group(EAddressKind::kUnknown, 0)], 1u);
    EXPECT_EQ(stats.perTask[1], 2u);
    EXPECT_EQ(stats.perTask[9], 1u);
    EXPECT_EQ(stats.perEventCode[0x805], 3u);
    EXPECT_EQ(stats.perEventCode[0x407], 1u);

    const CHistogram histogram = MakeHistogram(stats.seconds, 40);
    EXPECT_EQ(histogram.bucketSeconds, 300);  // two hours in 5-minute buckets
    ASSERT_EQ(histogram.counts.size(), 25u);
    EXPECT_EQ(histogram.counts[0], 1u);      // 08:00 to 08:04
    EXPECT_EQ(histogram.counts[1], 2u);      // 08:05 to 08:09
    EXPECT_EQ(histogram.counts[11], 1u);     // 08:55 to 08:59
    EXPECT_EQ(histogram.counts.back(), 1u);  // 10:00
}

TEST(Stats, TheBucketFitsTheSpan) {
    const int64_t start = 1379400000;  // a whole hour
    const struct {
        int64_t span;
        int64_t bucket;
        size_t buckets;
    } cases[] = {
        {0, 1, 1},
        {39, 1, 40},
        {100, 5, 21},
        {3600, 2 * 60, 31},
        {86400, 3600, 25},
        {13LL * 365 * 86400, 365LL * 86400, 14},
        {1000LL * 365 * 86400, 32LL * 365 * 86400, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        const CHistogram histogram = MakeHistogram({start + c.span, start}, 40);
        EXPECT_EQ(histogram.bucketSeconds, c.bucket);
        EXPECT_EQ(histogram.counts.size(), c.buckets);
        EXPECT_EQ(histogram.firstBucket % c.bucket, 0);
        uint64_t total = 0;
        for (const uint64_t count : histogram.counts) {
            total += count;
        }
        EXPECT_EQ(total, 2u);
    }
    EXPECT_TRUE(MakeHistogram(std::vector<int64_t>{}, 40).counts.empty());
    EXPECT_EQ(BucketSpanText(600), "10 min");
    EXPECT_EQ(BucketSpanText(7 * 86400), "7 d");
    EXPECT_EQ(BucketSpanText(15), "15 s");
}

// The rows counted in blocks on several threads give what counting each row
// in the walk gives: over many blocks, with a clock set back midway (the
// first event is then not the earliest) and a filter that hides some.
TEST(Stats, RowsCountedInBlocksAreCountedAsInTheWalk) {
    CEventFileBuilder file;
    file.Reserve(150010);
    for (int n = 0; n < 150000; ++n) {
        CRecordSpec fields;
        // Two weeks on from the start, then the clock set back to it.
        const int minutes = n < 100000 ? 20000 + n / 10 : (n - 100000) / 10;
        fields.day = static_cast<uint8_t>(10 + minutes / 1440);
        fields.hour = static_cast<uint8_t>(minutes / 60 % 24);
        fields.minute = static_cast<uint8_t>(minutes % 60);
        fields.ticks = static_cast<uint16_t>(n * 13);
        fields.taskId = static_cast<uint8_t>(n % 7);
        fields.address = static_cast<uint16_t>(0x1000 + (n % 5) * 0x100);
        fields.eventWord = static_cast<uint16_t>((n % 3 == 0 ? 0x2000 : 0x8000) + n % 50);
        file.Record(fields);
    }
    file.Empty(1);
    CEventStats walked;
    const CRefreshResult result = WalkCounting(file, walked);
    ASSERT_EQ(walked.events, 100000u);  // Debug hidden
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        const CScopedEnvironment chosen(kThreadsVariable, threads);
        const CEventStats counted = StatsOfRows(result.rows);
        EXPECT_EQ(counted.events, walked.events);
        EXPECT_EQ(counted.first, walked.first);
        EXPECT_EQ(counted.last, walked.last);
        EXPECT_LT(*counted.last, *counted.first);
        EXPECT_EQ(counted.perPriorityCode, walked.perPriorityCode);
        EXPECT_EQ(counted.perAddress, walked.perAddress);
        EXPECT_EQ(counted.perTask, walked.perTask);
        EXPECT_EQ(counted.perEventCode, walked.perEventCode);
        const CHistogram expected = MakeHistogram(walked.seconds, kHistogramBuckets);
        const CHistogram histogram = MakeHistogram(counted.seconds, kHistogramBuckets);
        EXPECT_EQ(histogram.bucketSeconds, expected.bucketSeconds);
        EXPECT_EQ(histogram.firstBucket, expected.firstBucket);
        EXPECT_EQ(histogram.counts, expected.counts);
    }
}

// The histogram made from every time stamp, as the counts must give it.
CHistogram HistogramOfEverySecond(const std::vector<int64_t>& seconds, size_t maxBuckets) {
    const auto [low, high] = std::minmax_element(seconds.begin(), seconds.end());
    CHistogram histogram;
    histogram.bucketSeconds = ChooseBucketSpan(*low, *high, maxBuckets);
    histogram.firstBucket = BucketStart(*low, histogram.bucketSeconds);
    histogram.counts.assign(
        static_cast<size_t>((*high - histogram.firstBucket) / histogram.bucketSeconds + 1), 0);
    for (const int64_t second : seconds) {
        ++histogram.counts[static_cast<size_t>((second - histogram.firstBucket) /
                                               histogram.bucketSeconds)];
    }
    return histogram;
}

// The time stamps are counted per minute, hour, day or year once they span
// so long that no bucket could be shorter: the histogram is still the one
// every time stamp gives, on each side of the spans where the counts grow
// coarser, for a clock that runs back, for fewer buckets, and for the
// counts of two histories merged.
TEST(Stats, CountsOfStretchesGiveTheHistogramOfEveryTimeStamp) {
    constexpr int64_t kStart = 1379400007;  // no whole minute
    const int64_t ranges[] = {
        0,       39,        1000,      1199,      1200,      1201,         30000,
        50000,   71999,     72000,     72001,     1000000,   1727999,      1728000,
        1728001, 200000000, 311039999, 311040000, 311040001, 4000000000LL, 255LL * 365 * 86400};
    for (const int64_t range : ranges) {
        SCOPED_TRACE(range);
        // Both ends, and seconds all over the range in an order that jumps
        // back and forth.
        std::vector<int64_t> seconds = {kStart + range / 2, kStart + range, kStart};
        uint64_t value = 12345;
        for (int i = 0; i < 2000; ++i) {
            value = value * 6364136223846793005ULL + 1442695040888963407ULL;
            seconds.push_back(kStart + static_cast<int64_t>((value >> 11) % uint64_t(range + 1)));
        }
        for (const size_t buckets : {size_t{40}, size_t{7}, size_t{1}}) {
            SCOPED_TRACE(buckets);
            const CHistogram expected = HistogramOfEverySecond(seconds, buckets);
            const CHistogram counted = MakeHistogram(seconds, buckets);
            EXPECT_EQ(counted.bucketSeconds, expected.bucketSeconds);
            EXPECT_EQ(counted.firstBucket, expected.firstBucket);
            EXPECT_EQ(counted.counts, expected.counts);
        }
        // Two histories: the older half and the newer half, each counted on
        // its own (at the resolution of its own span) and merged.
        CSecondCounts older, newer;
        for (size_t i = 0; i < seconds.size(); ++i) {
            (seconds[i] < kStart + range / 2 ? older : newer).Add(seconds[i]);
        }
        older.Merge(newer);
        const CHistogram merged = MakeHistogram(older, kHistogramBuckets);
        const CHistogram expected = HistogramOfEverySecond(seconds, kHistogramBuckets);
        EXPECT_EQ(merged.bucketSeconds, expected.bucketSeconds);
        EXPECT_EQ(merged.firstBucket, expected.firstBucket);
        EXPECT_EQ(merged.counts, expected.counts);
    }
}

// The timeline's axis asks for a label step that is a whole number of its
// buckets: of weeks, months or quarters too, over histories of many years
// (a station's clock gone astray). The step is the shortest readable span
// that is such a multiple and covers the range, and there always is one.
TEST(Stats, ABucketSpanIsFoundForEveryBaseAndRange) {
    constexpr int64_t kDay = 86400;
    const struct {
        int64_t range;
        size_t maxBuckets;
        int64_t base;
        int64_t span;
    } cases[] = {
        {59, 1, 1, 60},
        {kDay - 1, 1, 3600, kDay},
        {6 * kDay, 1, 7 * kDay, 7 * kDay},
        {2 * 365 * kDay, 1, 7 * kDay, 7 * 365 * kDay},           // years of whole weeks
        {30 * 365 * kDay, 1, 7 * kDay, 56 * 365 * kDay},         // ... doubled
        {3 * 365 * kDay, 1, 30 * kDay, 6 * 365 * kDay},          // of whole months
        {255LL * 365 * kDay, 1, 90 * kDay, 288LL * 365 * kDay},  // of quarters, over the
        {255LL * 365 * kDay, 40, 90 * kDay, 18LL * 365 * kDay},  // station's years
        {255LL * 365 * kDay, 400, 2 * kDay, 2 * 365 * kDay},
        {10, 1, 0, 15},  // no base: any span
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " s in " << c.maxBuckets << " of " << c.base);
        const int64_t span = ChooseBucketSpan(0, c.range, c.maxBuckets, c.base);
        EXPECT_EQ(span, c.span);
        ASSERT_GT(span, 0);
        EXPECT_LE(static_cast<size_t>(c.range / span + 1), c.maxBuckets);
    }
}

}  // namespace

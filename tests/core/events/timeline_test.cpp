// The timeline's counts, gathered in the refresh's walk: every entry widens
// the span, what the query shows (or would show but for its time range) is
// counted by severity, the buckets are readable, and a long history with
// many distinct seconds is kept in bounded memory without losing a count.
#include <gtest/gtest.h>

#include <numeric>

#include "core/events/refresh.h"
#include "core/events/station_time.h"
#include "core/events/timeline_counts.h"
#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

CRecordSpec At(uint8_t hour, uint8_t minute, uint8_t second, uint16_t eventWord) {
    CRecordSpec fields;
    fields.year = 13;
    fields.month = 9;
    fields.day = 17;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    fields.eventWord = eventWord;
    return fields;
}

int64_t SecondsAt(uint8_t hour, uint8_t minute, uint8_t second) {
    CStationTime time;
    time.year = 2013;
    time.month = 9;
    time.day = 17;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    return MicrosecondsOf(time) / 1'000'000;
}

class TimelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CEventFileBuilder file;
        file.Record(At(10, 0, 0, 0xE001));    // Fatal
        file.Record(At(10, 0, 0, 0xB001));    // Error, same second
        file.Record(At(10, 0, 30, 0x8001));   // Warn
        file.Record(At(10, 5, 0, 0x5001));    // Info
        file.Record(At(10, 5, 0, 0x2001));    // Debug: hidden without a filter
        file.Record(At(10, 59, 59, 0xB407));  // Error
        file.Empty(2);
        ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    }

    CTimelineCounts Count(const CQuery& query) {
        CTimelineCounter counter;
        CWalkObservers observers;
        observers.entries = counter.Observer();
        CNoProgress progress;
        result = RefreshEventList(fixture.history, query, fixture.catalog, progress, observers);
        return counter.Take();
    }

    CHistoryFixture fixture;
    CRefreshResult result;
};

TEST_F(TimelineTest, CountsWhatIsShownBySeverityOverTheWholeHistory) {
    const CTimelineCounts counts = Count(CQuery{});
    EXPECT_EQ(result.eventCount, 5);
    EXPECT_EQ(counts.entries, 6u);
    EXPECT_EQ(counts.counted, 5u);
    EXPECT_EQ(counts.ShownTotal(), 5u);
    EXPECT_EQ(counts.shown, (CSeverityCounts{1, 2, 1, 1}));
    // The span is the whole file's, the hidden Debug entry's second included.
    EXPECT_EQ(counts.firstSecond, SecondsAt(10, 0, 0));
    EXPECT_EQ(counts.lastSecond, SecondsAt(10, 59, 59));
    // Entries of one second share one run.
    ASSERT_EQ(counts.runs.size(), 4u);
    EXPECT_EQ(counts.runs[0].counts, (std::array<uint32_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(counts.runs[2].counts, (std::array<uint32_t, 4>{0, 0, 0, 1}));
}

TEST_F(TimelineTest, TheTimeRangeHidesRowsButNotTheirCounts) {
    CQuery query;
    query.since = CTimeBound{StationTimeAt(SecondsAt(10, 5, 0) * 1'000'000), std::nullopt};
    const CTimelineCounts counts = Count(query);
    // The list shows the two entries from 10:05 on; the timeline still
    // counts the earlier ones, so the range can be seen against the rest.
    EXPECT_EQ(result.eventCount, 2);
    EXPECT_EQ(counts.ShownTotal(), 2u);
    EXPECT_EQ(counts.shown, (CSeverityCounts{0, 1, 0, 1}));
    EXPECT_EQ(counts.counted, 5u);

    // A filter still hides what it hides from the timeline too.
    CQuery errors = query;
    errors.combined.Add({.mode = kFilterPriority, .priorityFlags = {0, 0, 0, 1, 0, 0}});
    const CTimelineCounts onlyErrors = Count(errors);
    EXPECT_EQ(onlyErrors.counted, 2u);
    EXPECT_EQ(onlyErrors.shown, (CSeverityCounts{0, 1, 0, 0}));
}

TEST_F(TimelineTest, BucketsAreReadableSpansThatHoldEveryCount) {
    const CTimelineCounts counts = Count(CQuery{});
    struct CCase {
        size_t maxBuckets;
        int64_t span;
    };
    // One hour of history: 10 s buckets fit in 400, minutes in 60, 5 min in 12.
    for (const CCase& c : {CCase{400, 10}, CCase{60, 60}, CCase{12, 300}, CCase{1, 3600}}) {
        SCOPED_TRACE(c.maxBuckets);
        const CTimelineBuckets buckets = counts.Buckets(c.maxBuckets);
        EXPECT_EQ(buckets.bucketSeconds, c.span);
        EXPECT_LE(buckets.counts.size(), c.maxBuckets);
        EXPECT_EQ(buckets.firstBucket % c.span, 0);
        uint64_t total = 0;
        for (const CSeverityCounts& bucket : buckets.counts) {
            total += std::accumulate(bucket.begin(), bucket.end(), uint64_t{0});
        }
        EXPECT_EQ(total, counts.counted);
    }
    const CTimelineBuckets minutes = counts.Buckets(60);
    EXPECT_EQ(minutes.counts.front(), (CSeverityCounts{1, 1, 1, 0}));
    EXPECT_EQ(minutes.counts[5], (CSeverityCounts{0, 0, 0, 1}));
    EXPECT_EQ(minutes.counts.back(), (CSeverityCounts{0, 1, 0, 0}));
}

TEST(TimelineCounter, ALongHistoryIsKeptCoarserWithoutLosingACount) {
    // More distinct seconds than the counter keeps, and a clock set back
    // half-way: the runs stay bounded and every entry is still counted.
    CEventFileBuilder file;
    file.Reserve(200'000);
    CTimelineCounter counter;
    const auto add = [&](int64_t second, uint16_t eventWord) {
        const CStationTime time = StationTimeAt(second * 1'000'000);
        CRecordSpec fields;
        fields.year = static_cast<uint8_t>(time.year - 2000);
        fields.month = time.month;
        fields.day = time.day;
        fields.hour = time.hour;
        fields.minute = time.minute;
        fields.second = time.second;
        fields.eventWord = eventWord;
        file.Record(fields);
    };
    const int64_t start = SecondsAt(0, 0, 0);
    for (int64_t i = 0; i < 100'000; ++i) {
        add(start + i * 7, i % 3 == 0 ? 0xB001 : 0x5001);
    }
    for (int64_t i = 0; i < 100'000; ++i) {
        add(start + i * 5 + 3, 0xE001);
    }
    file.Empty(1);
    const CEventBuffer buffer(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end()));
    CEventRecord record(buffer);
    record.Seek(kSlotSize);
    while (record.ReadNext() == kSlotSize && !record.IsEmpty()) {
        counter.Add(record, EQueryMatch::kShown);
    }
    const CTimelineCounts& counts = counter.Counts();
    EXPECT_EQ(counts.entries, 200'000u);
    EXPECT_LE(counts.runs.size(), kMaxTimelineRuns);
    EXPECT_GT(counts.resolution, 1);
    EXPECT_EQ(counts.shown[kSeverityFatal], 100'000u);
    EXPECT_EQ(counts.shown[kSeverityError], 33'334u);
    const CTimelineBuckets buckets = counts.Buckets(500);
    EXPECT_EQ(buckets.bucketSeconds % counts.resolution, 0);
    uint64_t total = 0;
    for (const CSeverityCounts& bucket : buckets.counts) {
        total += std::accumulate(bucket.begin(), bucket.end(), uint64_t{0});
    }
    EXPECT_EQ(total, 200'000u);
}

}  // namespace

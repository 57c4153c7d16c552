#pragma once
// Events over time for the desktop program's timeline and status bar,
// counted in the refresh's own walk: every entry of the file widens the span
// of the history, and every entry the query shows, or would show but for its
// time range, is counted in its second by its severity. A million entries
// cost one comparison each while they share a second with the entry before;
// the counts are kept per second (coarser once a long history has more than
// kMaxTimelineRuns distinct seconds), so any number of buckets that fit the
// screen can be made from them afterwards without a second walk.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/events/event_record.h"
#include "core/events/query.h"
#include "core/events/ring_walk.h"

// The stacks of the timeline, most severe first.
enum ESeverityClass : size_t { kSeverityFatal, kSeverityError, kSeverityWarn, kSeverityOther };
inline constexpr size_t kSeverityClassCount = 4;
using CSeverityCounts = std::array<uint64_t, kSeverityClassCount>;

ESeverityClass SeverityClassOfCode(unsigned priorityCode);

// Counts kept before they are made coarser.
inline constexpr size_t kMaxTimelineRuns = 65536;

// The counts of consecutive entries in one stretch of time.
struct CTimelineRun {
    int64_t start;  // seconds as MicrosecondsOf counts them, a multiple of the resolution
    std::array<uint32_t, kSeverityClassCount> counts{};
};

// Events per bucket: bucket i spans bucketSeconds from firstBucket + i * bucketSeconds.
struct CTimelineBuckets {
    int64_t bucketSeconds = 0;
    int64_t firstBucket = 0;
    std::vector<CSeverityCounts> counts;

    int64_t BucketEnd(size_t index) const {
        return firstBucket + static_cast<int64_t>(index + 1) * bucketSeconds;
    }
};

struct CTimelineCounts {
    uint64_t entries = 0;  // every entry of the file
    uint64_t counted = 0;  // shown, or hidden by the time range alone
    CSeverityCounts shown{};
    // The first and the last second of the whole history (every entry).
    std::optional<int64_t> firstSecond;
    std::optional<int64_t> lastSecond;
    // The first and the last second of what is shown.
    std::optional<int64_t> shownFirstSecond;
    std::optional<int64_t> shownLastSecond;
    int64_t resolution = 1;  // seconds per run
    std::vector<CTimelineRun> runs;

    uint64_t ShownTotal() const;
    // At most maxBuckets readable buckets (see ChooseBucketSpan) over the
    // span of the whole history; empty without entries.
    CTimelineBuckets Buckets(size_t maxBuckets) const;
};

// The buckets of several histories on one axis (a plant's stations side by
// side): at most maxBuckets readable buckets over the span of all of them,
// each a whole multiple of every history's resolution; empty without entries.
CTimelineBuckets MergedBuckets(std::span<const CTimelineCounts* const> histories,
                               size_t maxBuckets);

class CTimelineCounter {
  public:
    void Add(const CEventRecord& record, EQueryMatch match);
    // An observer for the walk that adds to this counter, which must outlive the walk.
    CEntryObserver Observer();

    const CTimelineCounts& Counts() const { return m_counts; }
    CTimelineCounts Take() { return std::move(m_counts); }

  private:
    int64_t SecondOf(const CEventRecord& record);
    void Coarsen();

    CTimelineCounts m_counts;
    // The stored date of the last entry, and the first second of that day.
    uint32_t m_lastDayKey = ~uint32_t{0};
    int64_t m_dayStart = 0;
};

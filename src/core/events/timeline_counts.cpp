/*
 * Turns a walk over event records into severity counts per stretch of time, and later into buckets
 * for an axis. Each record passes through Add, which finds its second, widens the span and adds to
 * the newest run; when the run list is full, Coarsen merges neighbours under a larger resolution.
 * MergedBuckets then reads the finished runs of one or more histories and sums them into equal
 * buckets. It relies on every run starting on a multiple of its history's resolution.
 */
#include "core/events/timeline_counts.h"

#include <algorithm>
#include <numeric>

#include "core/events/event_stats.h"
#include "core/events/priority.h"
#include "core/events/station_time.h"

namespace {

constexpr int64_t kDaySeconds = 86400;

// Each resolution a whole multiple of the one before, so runs merge into the
// next without splitting; every readable bucket span past the resolution is
// then still a whole multiple of it.
constexpr int64_t kResolutions[] = {1,    2,    10,   30,    60,    120,         600,
                                    1800, 3600, 7200, 21600, 43200, kDaySeconds, 365 * kDaySeconds};

// The comparison is strict, so the result is always larger than a positive current. Past the table
// it doubles: 365 days becomes 730, still a whole multiple.
int64_t NextResolution(int64_t current) {
    for (const int64_t resolution : kResolutions) {
        if (resolution > current) {
            return resolution;
        }
    }
    return current * 2;
}

}  // namespace

ESeverityClass SeverityClassOfCode(unsigned priorityCode) {
    switch (PriorityLevelOfCode(priorityCode)) {
        case kPrioFatal:
            return kSeverityFatal;
        case kPrioError:
            return kSeverityError;
        case kPrioWarn:
            return kSeverityWarn;
        default:
            return kSeverityOther;
    }
}

uint64_t CTimelineCounts::ShownTotal() const {
    uint64_t total = 0;
    for (const uint64_t count : shown) {
        total += count;
    }
    return total;
}

CTimelineBuckets CTimelineCounts::Buckets(size_t maxBuckets) const {
    const CTimelineCounts* const self = this;
    // A single history is a span over one pointer, which needs to live only for this call.
    return MergedBuckets({&self, 1}, maxBuckets);
}

CTimelineBuckets MergedBuckets(std::span<const CTimelineCounts* const> histories,
                               size_t maxBuckets) {
    CTimelineBuckets buckets;
    std::optional<int64_t> first, last;
    int64_t resolution = 1;
    for (const CTimelineCounts* counts : histories) {
        if (!counts->firstSecond || !counts->lastSecond) {
            continue;
        }
        first = std::min(first.value_or(*counts->firstSecond), *counts->firstSecond);
        last = std::max(last.value_or(*counts->lastSecond), *counts->lastSecond);
        // The span must be a multiple of every history's resolution, or a run could straddle two
        // buckets: 1800 and 7200 give 7200.
        resolution = std::lcm(resolution, counts->resolution);
    }
    // The empty result keeps bucketSeconds at 0, so it must not be divided by.
    if (!first || !last || maxBuckets == 0) {
        return buckets;
    }
    const int64_t span = ChooseBucketSpan(*first, *last, maxBuckets, resolution);
    buckets.bucketSeconds = span;
    buckets.firstBucket = BucketStart(*first, span);
    // Both ends are included: with first 125, last 310 and span 60, firstBucket is 120 and (310 -
    // 120) / 60 + 1 makes 4 buckets.
    buckets.counts.assign(static_cast<size_t>((*last - buckets.firstBucket) / span + 1), {});
    for (const CTimelineCounts* counts : histories) {
        for (const CTimelineRun& run : counts->runs) {
            CSeverityCounts& bucket =
                buckets.counts[static_cast<size_t>((run.start - buckets.firstBucket) / span)];
            for (size_t i = 0; i < kSeverityClassCount; ++i) {
                bucket[i] += run.counts[i];
            }
        }
    }
    return buckets;
}

int64_t CTimelineCounter::SecondOf(const CEventRecord& record) {
    // The calendar only where the day changes: the entries of a day share
    // its first second, the time of day is added as MicrosecondsOf adds it.
    const uint32_t dayKey =
        (uint32_t{record.Year()} << 16) | (uint32_t{record.Month()} << 8) | record.Day();
    // The initial key, all ones, would need month 255 and day 255, so the first real date always
    // computes its midnight.
    if (dayKey != m_lastDayKey) {
        CStationTime midnight;
        midnight.year = static_cast<uint16_t>(record.Year());
        midnight.month = record.Month();
        midnight.day = record.Day();
        m_lastDayKey = dayKey;
        m_dayStart = MicrosecondsOf(midnight) / 1'000'000;
    }
    return m_dayStart + int64_t{record.Hour()} * 3600 + int64_t{record.Minute()} * 60 +
           record.Second();
}

void CTimelineCounter::Add(const CEventRecord& record, EQueryMatch match) {
    CTimelineCounts& counts = m_counts;
    const int64_t second = SecondOf(record);
    ++counts.entries;
    if (!counts.firstSecond || second < *counts.firstSecond) {
        counts.firstSecond = second;
    }
    if (!counts.lastSecond || second > *counts.lastSecond) {
        counts.lastSecond = second;
    }
    // Hidden entries leave only here, after the span was widened, so the axis covers them although
    // no run counts them.
    if (match == EQueryMatch::kHidden) {
        return;
    }
    const ESeverityClass severity = SeverityClassOfCode(record.PriorityCode());
    if (match == EQueryMatch::kShown) {
        ++counts.shown[severity];
        if (!counts.shownFirstSecond || second < *counts.shownFirstSecond) {
            counts.shownFirstSecond = second;
        }
        if (!counts.shownLastSecond || second > *counts.shownLastSecond) {
            counts.shownLastSecond = second;
        }
    }
    ++counts.counted;
    // Most entries fall into the run of the entry before.
    if (!counts.runs.empty() && second >= counts.runs.back().start &&
        second - counts.runs.back().start < counts.resolution) {
        ++counts.runs.back().counts[severity];
        return;
    }
    // This comes before the start is computed, because coarsening changes the resolution that
    // start is rounded to.
    if (counts.runs.size() >= kMaxTimelineRuns) {
        Coarsen();
    }
    const int64_t start = BucketStart(second, counts.resolution);
    // Coarsening may have stretched the last run over this second: from resolution 1 to 2, a run
    // at 100 now takes 101 too. Only the last run is compared, so a clock set back can leave
    // several runs with one start; MergedBuckets adds them up.
    if (counts.runs.empty() || counts.runs.back().start != start) {
        counts.runs.push_back({start, {}});
    }
    ++counts.runs.back().counts[severity];
}

// Going down to half the limit leaves room for many new runs before the next pass.
void CTimelineCounter::Coarsen() {
    std::vector<CTimelineRun>& runs = m_counts.runs;
    // A clock set back makes runs out of order: merging neighbours may not
    // halve them, so the resolution grows until it does.
    while (runs.size() > kMaxTimelineRuns / 2) {
        m_counts.resolution = NextResolution(m_counts.resolution);
        size_t kept = 0;
        // Compacts in place: kept never passes i, so no unread run is overwritten. Going from
        // resolution 2 to 10, runs at 100, 104 and 108 become one at 100.
        for (size_t i = 0; i < runs.size(); ++i) {
            CTimelineRun run = runs[i];
            run.start = BucketStart(run.start, m_counts.resolution);
            if (kept > 0 && runs[kept - 1].start == run.start) {
                for (size_t c = 0; c < kSeverityClassCount; ++c) {
                    runs[kept - 1].counts[c] += run.counts[c];
                }
            } else {
                runs[kept++] = run;
            }
        }
        runs.resize(kept);
    }
}

CEntryObserver CTimelineCounter::Observer() {
    // The lambda holds this counter's address, so moving the counter elsewhere does not redirect
    // it.
    return [this](const CEventRecord& record, EQueryMatch match) { Add(record, match); };
}

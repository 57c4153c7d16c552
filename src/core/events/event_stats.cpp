#include "core/events/event_stats.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>
#include <string>

#include "core/events/parallel_blocks.h"

namespace {

constexpr int64_t kMinute = 60, kHour = 3600, kDay = 86400, kYear = 365 * kDay;
// The readable bucket spans; past the last, whole years.
constexpr int64_t kSpans[] = {
    1,        2,           5,           10,           15,           30,
    kMinute,  2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
    kHour,    2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
    2 * kDay, 7 * kDay,    30 * kDay,   90 * kDay,    kYear};

// The stretches the seconds may be counted in, each a whole multiple of the
// one before, so counts merge into the next without splitting.
constexpr int64_t kResolutions[] = {1, kMinute, kHour, kDay, kYear};

// The range from which on every bucket span a histogram of the range may
// get is a whole multiple of the resolution: a span of s seconds gives more
// than kHistogramBuckets buckets once the range reaches kHistogramBuckets * s.
constexpr int64_t RangeForResolution(int64_t resolution) {
    int64_t range = 0;
    for (const int64_t span : kSpans) {
        if (span % resolution != 0) {
            range = std::max(range, static_cast<int64_t>(kHistogramBuckets) * span);
        }
    }
    return range;
}

// The index of the longest stretch the range allows.
size_t ResolutionIndexFor(int64_t range) {
    size_t index = 0;
    while (index + 1 < std::size(kResolutions) &&
           range >= RangeForResolution(kResolutions[index + 1])) {
        ++index;
    }
    return index;
}

// Rounded down, also below 0.
int64_t FloorDivide(int64_t value, int64_t divisor) {
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

void CSecondCounts::Add(int64_t second) {
    if (!m_low || second < *m_low || second > *m_high) {
        Widen(second, second);
    }
    // Most events fall into the stretch of the event before.
    const int64_t index =
        (m_resolution == 1 ? second : FloorDivide(second, m_resolution)) - m_firstStretch;
    if (index >= 0 && static_cast<uint64_t>(index) < m_counts.size()) {
        ++m_counts[static_cast<size_t>(index)];
    } else {
        Count(second, 1);
    }
}

void CSecondCounts::Merge(const CSecondCounts& other) {
    if (other.IsEmpty()) {
        return;
    }
    Widen(other.Low(), other.High());
    other.Visit([this](int64_t start, uint64_t count) { Count(start, count); });
}

void CSecondCounts::Widen(int64_t low, int64_t high) {
    m_low = m_low ? std::min(*m_low, low) : low;
    m_high = m_high ? std::max(*m_high, high) : high;
    const int64_t range = *m_high - *m_low;
    if (range < m_coarserFrom) {
        return;
    }
    const size_t index = ResolutionIndexFor(range);
    m_coarserFrom = index + 1 < std::size(kResolutions)
                        ? RangeForResolution(kResolutions[index + 1])
                        : std::numeric_limits<int64_t>::max();
    if (kResolutions[index] == m_resolution) {
        return;
    }
    std::vector<uint64_t> finer = std::move(m_counts);
    const int64_t finerFirst = m_firstStretch, finerResolution = m_resolution;
    m_resolution = kResolutions[index];
    m_counts.clear();
    for (size_t i = 0; i < finer.size(); ++i) {
        if (finer[i] != 0) {
            Count((finerFirst + static_cast<int64_t>(i)) * finerResolution, finer[i]);
        }
    }
}

void CSecondCounts::Count(int64_t second, uint64_t count) {
    const int64_t stretch = FloorDivide(second, m_resolution);
    if (m_counts.empty()) {
        m_firstStretch = stretch;
        m_counts.assign(1, 0);
    } else if (stretch < m_firstStretch ||
               stretch - m_firstStretch >= static_cast<int64_t>(m_counts.size())) {
        // Room for as many stretches again on the side that grows, so a
        // clock that runs back costs no more than one that runs forward.
        const int64_t size = static_cast<int64_t>(m_counts.size());
        const int64_t first =
            std::min(m_firstStretch, stretch - (stretch < m_firstStretch ? size : 0));
        const int64_t end =
            std::max(m_firstStretch + size, stretch + 1 + (stretch >= m_firstStretch ? size : 0));
        std::vector<uint64_t> wider(static_cast<size_t>(end - first), 0);
        std::copy(m_counts.begin(), m_counts.end(), wider.begin() + (m_firstStretch - first));
        m_counts = std::move(wider);
        m_firstStretch = first;
    }
    m_counts[static_cast<size_t>(stretch - m_firstStretch)] += count;
}

void CEventStats::Add(const CEventRecord& record) {
    const CStationTime time = StationTimeOf(record);
    if (!first) {
        first = time;
    }
    last = time;
    ++events;
    ++perPriorityCode[record.PriorityCode() & 0xFu];
    const uint16_t address = record.Address();
    const EAddressKind kind = AddressKindOf(address);
    const size_t module = AddressHasModule(kind) ? AddressModuleOf(address) : 0;
    ++perAddress[static_cast<size_t>(kind) * kAddressGroupsPerKind + module];
    ++perTask[record.TaskId()];
    ++perEventCode[record.EventCode()];
    if (keepSeconds) {
        seconds.Add(m_days.SecondOf(record));
    }
}

void CEventStats::Merge(const CEventStats& other) {
    if (other.first && (!first || *other.first < *first)) {
        first = other.first;
    }
    if (other.last && (!last || *last < *other.last)) {
        last = other.last;
    }
    AddCounts(other);
}

void CEventStats::Append(const CEventStats& later) {
    if (!first) {
        first = later.first;
    }
    if (later.last) {
        last = later.last;
    }
    AddCounts(later);
}

void CEventStats::AddCounts(const CEventStats& other) {
    events += other.events;
    const auto addAll = [](auto& into, const auto& from) {
        for (size_t i = 0; i < into.size(); ++i) {
            into[i] += from[i];
        }
    };
    addAll(perPriorityCode, other.perPriorityCode);
    addAll(perAddress, other.perAddress);
    addAll(perTask, other.perTask);
    addAll(perEventCode, other.perEventCode);
    seconds.Merge(other.seconds);
}

CEventStats StatsOfRows(const CEventList& rows) {
    // Larger blocks than the exports': a block's counts are some 35 KiB to
    // clear and add up, a row's count a few nanoseconds.
    constexpr size_t kRowsPerCount = 16 * kRowsPerBlock;
    const size_t count = rows.RowCount();
    const unsigned threads = WorkerThreadsFor(count);
    const size_t window = BlockWindowFor(threads);
    std::vector<CEventStats> blocks(window);
    CEventStats stats;
    RunBlocksInOrder((count + kRowsPerCount - 1) / kRowsPerCount, threads, window,
                     [&](size_t block, size_t slot) {
                         CEventStats& counted = blocks[slot];
                         counted = CEventStats();
                         // The list is newest first; the walk counts oldest first.
                         const size_t end = std::min(count, (block + 1) * kRowsPerCount);
                         for (size_t i = block * kRowsPerCount; i < end; ++i) {
                             counted.Add(rows.RecordAt(count - 1 - i));
                         }
                     },
                     [&](size_t, size_t slot) {
                         stats.Append(blocks[slot]);
                         return true;
                     });
    return stats;
}

int64_t BucketStart(int64_t second, int64_t span) {
    return second - ((second % span) + span) % span;
}

int64_t ChooseBucketSpan(int64_t low, int64_t high, size_t maxBuckets, int64_t base) {
    const auto bucketsFor = [&](int64_t span) {
        return static_cast<uint64_t>((high - BucketStart(low, span)) / span + 1);
    };
    maxBuckets = std::max<size_t>(maxBuckets, 1);
    base = std::max<int64_t>(base, 1);
    for (const int64_t candidate : kSpans) {
        if (candidate % base == 0 && bucketsFor(candidate) <= maxBuckets) {
            return candidate;
        }
    }
    // Centuries of a clock gone astray: whole years that are whole multiples
    // of the base as well (no number of years is one of weeks or months, so
    // doubling a year alone would never get there).
    int64_t span = std::lcm(365 * kDay, base);
    while (bucketsFor(span) > maxBuckets) {
        span *= 2;
    }
    return span;
}

CHistogram MakeHistogram(const CSecondCounts& seconds, size_t maxBuckets) {
    CHistogram histogram;
    if (seconds.IsEmpty() || maxBuckets == 0) {
        return histogram;
    }
    const int64_t low = seconds.Low(), high = seconds.High();
    // The span is a whole multiple of the counts' stretch for up to
    // kHistogramBuckets buckets; for more, the nearest such span.
    const int64_t span = ChooseBucketSpan(
        low, high, maxBuckets, maxBuckets <= kHistogramBuckets ? 1 : seconds.Resolution());
    histogram.bucketSeconds = span;
    histogram.firstBucket = BucketStart(low, span);
    histogram.counts.assign(static_cast<size_t>((high - histogram.firstBucket) / span + 1), 0);
    seconds.Visit([&](int64_t start, uint64_t count) {
        histogram.counts[static_cast<size_t>((start - histogram.firstBucket) / span)] += count;
    });
    return histogram;
}

CHistogram MakeHistogram(const std::vector<int64_t>& seconds, size_t maxBuckets) {
    CSecondCounts counts;
    for (const int64_t second : seconds) {
        counts.Add(second);
    }
    return MakeHistogram(counts, maxBuckets);
}

std::string BucketSpanText(int64_t seconds) {
    if (seconds % 86400 == 0) {
        return std::to_string(seconds / 86400) + " d";
    }
    if (seconds % 3600 == 0) {
        return std::to_string(seconds / 3600) + " h";
    }
    if (seconds % 60 == 0) {
        return std::to_string(seconds / 60) + " min";
    }
    return std::to_string(seconds) + " s";
}

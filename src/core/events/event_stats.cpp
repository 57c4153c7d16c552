/*
 * Gathers event counts during a walk and spreads time stamps over a histogram. Add takes one event
 * at a time, and Merge joins the counts of separate histories, after which seconds need not be in
 * time order. MakeHistogram therefore searches for the range itself, has ChooseBucketSpan pick a
 * width and BucketStart align the first bucket, then finds each second's bucket by division.
 */
#include "core/events/event_stats.h"

#include <algorithm>
#include <numeric>
#include <string>

void CEventStats::Add(const CEventRecord& record) {
    const CStationTime time = StationTimeOf(record);
    // The first call sets first and every call overwrites last, without comparing, so events must
    // be added in time order.
    if (!first) {
        first = time;
    }
    last = time;
    ++events;
    ++perPriorityCode[record.PriorityCode() & 0xFu];
    const uint16_t address = record.Address();
    const EAddressKind kind = AddressKindOf(address);
    const size_t module = AddressHasModule(kind) ? AddressModuleOf(address) : 0;
    // One row of 17 places per kind: kind 2 with module 5 counts at 2 * 17 + 5 = 39.
    ++perAddress[static_cast<size_t>(kind) * kAddressGroupsPerKind + module];
    ++perTask[record.TaskId()];
    ++perEventCode[record.EventCode()];
    if (keepSeconds) {
        seconds.push_back(MicrosecondsOf(time) / 1'000'000);
    }
}

void CEventStats::Merge(const CEventStats& other) {
    if (other.first && (!first || *other.first < *first)) {
        first = other.first;
    }
    if (other.last && (!last || *last < *other.last)) {
        last = other.last;
    }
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
    seconds.insert(seconds.end(), other.seconds.begin(), other.seconds.end());
}

int64_t BucketStart(int64_t second, int64_t span) {
    // The remainder of a negative second is negative, so the span is added before the second
    // remainder: -1 with span 60 gives 59 and starts at -60, not 0.
    return second - ((second % span) + span) % span;
}

int64_t ChooseBucketSpan(int64_t low, int64_t high, size_t maxBuckets, int64_t base) {
    constexpr int64_t kMinute = 60, kHour = 3600, kDay = 86400;
    constexpr int64_t kSpans[] = {
        1,        2,           5,           10,           15,           30,
        kMinute,  2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute,
        kHour,    2 * kHour,   3 * kHour,   6 * kHour,    12 * kHour,   kDay,
        2 * kDay, 7 * kDay,    30 * kDay,   90 * kDay,    365 * kDay};
    const auto bucketsFor = [&](int64_t span) {
        // Counted from the aligned start, not from low: 59 to 61 with span 60 touches two buckets,
        // though only two seconds apart.
        return static_cast<uint64_t>((high - BucketStart(low, span)) / span + 1);
    };
    maxBuckets = std::max<size_t>(maxBuckets, 1);
    base = std::max<int64_t>(base, 1);
    for (const int64_t candidate : kSpans) {
        // The spans ascend, so the first that fits is the shortest.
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

CHistogram MakeHistogram(const std::vector<int64_t>& seconds, size_t maxBuckets) {
    CHistogram histogram;
    // The empty histogram keeps bucketSeconds at 0, so check counts before dividing by it.
    if (seconds.empty() || maxBuckets == 0) {
        return histogram;
    }
    const auto range = std::minmax_element(seconds.begin(), seconds.end());
    const int64_t span = ChooseBucketSpan(*range.first, *range.second, maxBuckets);
    histogram.bucketSeconds = span;
    histogram.firstBucket = BucketStart(*range.first, span);
    // Seconds 59 and 61 with maxBuckets 2 give span 2, first bucket 58 and two counts of 1.
    histogram.counts.assign(static_cast<size_t>((*range.second - histogram.firstBucket) / span + 1),
                            0);
    for (const int64_t second : seconds) {
        ++histogram.counts[static_cast<size_t>((second - histogram.firstBucket) / span)];
    }
    return histogram;
}

std::string BucketSpanText(int64_t seconds) {
    // The largest unit that divides evenly wins: 5400 gives "90 min", not a fraction of hours.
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

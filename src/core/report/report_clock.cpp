#include "core/report/report_clock.h"

#include <algorithm>
#include <cmath>

#include "core/events/event_stats.h"
#include "core/text/format.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kDay = 86400;

}  // namespace

std::optional<CStationTime> CReportClock::Shown(const CStationTime& time) const {
    if (!m_basis->toUtc) {
        return time;
    }
    const std::optional<int64_t> utc = m_basis->toUtc(time);
    if (!utc) {
        return std::nullopt;
    }
    return StationTimeAt(*utc);
}

std::string CReportClock::Text(const CStationTime& time, bool withMillis) const {
    const std::optional<CStationTime> shown = Shown(time);
    const CStationTime& fields = shown.value_or(time);
    std::string text = ListTimeText(fields);
    if (withMillis) {
        text += StrFormat(".%3.3u", fields.micros / 1000);
    }
    return shown ? text : text + " (station time)";
}

std::vector<CAxisTick> TimeAxisTicks(const CTimelineBuckets& buckets, double length,
                                     double leastApart, const CReportClock& clock) {
    std::vector<CAxisTick> ticks;
    if (buckets.counts.empty() || length <= 0) {
        return ticks;
    }
    const double secondsPerUnit = static_cast<double>(buckets.bucketSeconds) *
                                  static_cast<double>(buckets.counts.size()) / length;
    // A readable step of at least one bucket; not always a whole number of
    // buckets: no number of weeks makes a month, and a page of weekly bars
    // over a year still wants its months named.
    const auto wanted = std::max(static_cast<int64_t>(std::ceil(secondsPerUnit * leastApart)),
                                 buckets.bucketSeconds);
    const int64_t step = ChooseBucketSpan(0, wanted - 1, 1);
    const int64_t end = buckets.BucketEnd(buckets.counts.size() - 1);
    std::optional<CStationTime> previous;
    for (int64_t tick = BucketStart(buckets.firstBucket, step); tick <= end; tick += step) {
        if (tick < buckets.firstBucket) {
            continue;
        }
        const CStationTime station = StationTimeAt(tick * kMicrosPerSecond);
        const CStationTime time = clock.Shown(station).value_or(station);
        const std::string text = ListTimeText(time);  // "2013/09/17 15:41:57"
        const bool newDay = !previous || previous->year != time.year ||
                            previous->month != time.month || previous->day != time.day;
        std::string label;
        if (step % kDay == 0) {
            label = text.substr(0, 10);
        } else if (newDay) {
            label = text.substr(5, step % 60 == 0 ? 11 : 14);
        } else {
            label = text.substr(11, step % 60 == 0 ? 5 : 8);
        }
        previous = time;
        ticks.push_back({tick, label});
    }
    return ticks;
}

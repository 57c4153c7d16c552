/*
 * Settles whether a report shows times in UTC or in the stations' own time, and carries that
 * choice into texts, timelines and axis labels. TimeBasisOf sets toUtc only when every station's
 * zone is known and all have the same name; the other functions take an empty toUtc as station
 * time. A time that can't be converted is kept as the station gave it, and CReportClock::Text
 * marks it so. Axis ticks are laid on the buckets' own seconds, and only their labels go through
 * the clock.
 */
#include "core/report/report_clock.h"

#include <algorithm>
#include <cmath>

#include "core/events/event_stats.h"
#include "core/text/format.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kDay = 86400;

std::string Listed(const std::vector<std::string>& texts) {
    std::string listed;
    for (const std::string& text : texts) {
        listed += (listed.empty() ? "" : ", ") + text;
    }
    return listed;
}

// Division truncates toward zero, so a negative value may need one more step down: -90 with step
// 60 first gives -60, which is above -90, and so -120. step must be positive.
int64_t FloorTo(int64_t value, int64_t step) {
    const int64_t floored = value / step * step;
    return floored > value ? floored - step : floored;
}

}  // namespace

CReportTimeBasis TimeBasisOf(const std::vector<const CStationZone*>& zones,
                             const std::vector<std::string>& stations) {
    CReportTimeBasis basis;
    const bool several = zones.size() > 1;
    std::vector<std::string> unknown, names;
    for (size_t i = 0; i < zones.size(); ++i) {
        if (zones[i] == nullptr) {
            unknown.push_back(i < stations.size() ? stations[i] : std::string());
        } else if (std::find(names.begin(), names.end(), zones[i]->Name()) == names.end()) {
            names.push_back(zones[i]->Name());
        }
    }
    // Reached when no zone is known or none was passed; a lone station then keeps the default
    // basis.
    if (names.empty()) {
        if (several) {
            basis.name = "station time (the stations' clocks have no time zone)";
        }
        return basis;
    }
    if (!unknown.empty()) {
        basis.name = "station time (no time zone is known for " + Listed(unknown) + ")";
        return basis;
    }
    if (names.size() > 1) {
        basis.name =
            "station time (the stations' clocks are set to different time zones: " + Listed(names) +
            ")";
        return basis;
    }
    basis.name = std::string("UTC (the station") + (several ? "s' clocks" : "'s clock") +
                 " set to " + names.front() + ")";
    // toUtc holds its own copy of the zone, so the basis doesn't depend on the caller's pointers
    // later. front() is not null here: unknown is empty and a name was found.
    const CStationZone zone = *zones.front();
    basis.toUtc = [zone](const CStationTime& time) -> std::optional<int64_t> {
        const std::optional<CZonedInstant> instant = zone.ToUtc(time);
        return instant ? std::optional<int64_t>(instant->utcMicros) : std::nullopt;
    };
    return basis;
}

CTimelineCounts TimelineInUtc(const CTimelineCounts& counts, const CReportTimeBasis& basis) {
    if (!basis.toUtc) {
        return counts;
    }
    // A second of the station's clock that names no instant (a field out of
    // its range) keeps its place.
    const auto utcSecond = [&basis](int64_t second) {
        const std::optional<int64_t> utc = basis.toUtc(StationTimeAt(second * kMicrosPerSecond));
        return utc ? FloorTo(*utc, kMicrosPerSecond) / kMicrosPerSecond : second;
    };
    CTimelineCounts moved = counts;
    for (CTimelineRun& run : moved.runs) {
        // Flooring brings the start back onto the resolution's grid: 10:00 at UTC+5:30 is 04:30,
        // which goes to 04:00 with hourly runs. Two runs may so get the same start.
        run.start = FloorTo(utcSecond(run.start), moved.resolution);
    }
    for (std::optional<int64_t>* second :
         {&moved.firstSecond, &moved.lastSecond, &moved.shownFirstSecond, &moved.shownLastSecond}) {
        if (*second) {
            **second = utcSecond(**second);
        }
    }
    // Where the clocks went forward, a run may now lie before the one
    // ahead of it: the span takes in every run.
    for (const CTimelineRun& run : moved.runs) {
        // Flooring can also put a start before the first second: if that is 04:30 and its run
        // starts at 04:00, the span now begins at 04:00. The shown seconds stay as converted.
        if (moved.firstSecond) {
            moved.firstSecond = std::min(*moved.firstSecond, run.start);
        }
        if (moved.lastSecond) {
            moved.lastSecond = std::max(*moved.lastSecond, run.start);
        }
    }
    return moved;
}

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

// In a report in station time Shown returns the time itself, so no mark is added; the mark tells
// of a conversion that failed.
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
    // With no buckets, size() - 1 would wrap below; a length of 0 would be divided by.
    if (buckets.counts.empty() || length <= 0) {
        return ticks;
    }
    // For example, 60 buckets of 3600 seconds over a length of 720 make 300 seconds per unit;
    // ticks at least 80 units apart then want 24000 seconds.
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
            // The first tick, and each that opens a new day on the clock shown, carries month and
            // day: "09/17 15:41", or "09/17 15:41:57" if the step is not whole minutes. Other
            // ticks give the time alone.
            label = text.substr(5, step % 60 == 0 ? 11 : 14);
        } else {
            label = text.substr(11, step % 60 == 0 ? 5 : 8);
        }
        previous = time;
        ticks.push_back({tick, label});
    }
    return ticks;
}

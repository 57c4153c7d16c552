/*
 * Builds one row per station for the plant overview: unacknowledged events by priority, the last
 * day's events by bucket and severity class, the buckets touched by gaps, and the newest fetch
 * check. ReadPlantOverview first lists the stations and asks for their acknowledged positions,
 * then begins one view and takes gaps, fetch states and counts from it, so that these agree with
 * each other. ReadStation does the counting for a row and MarkGap places the gaps. An error at any
 * step gives up the whole overview.
 */
#include "core/archive/plant_overview.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "core/archive/archive_time.h"
#include "core/text/time_text.h"

namespace {

constexpr int kFatalPriority = 14;
constexpr int kErrorPriority = 11;
constexpr int kWarnPriority = 8;

// The hours of the day that the gap's stretch (from the last event before
// it to the first after it) reaches into.
void MarkGap(const CGapRecord& gap, int64_t dayStart, std::vector<int64_t>& buckets) {
    // The day runs from dayStart up to but not including dayEnd; the minus one below keeps the
    // last index under kOverviewBuckets.
    const int64_t dayEnd = dayStart + kOverviewBuckets * kOverviewBucketMicros;
    const int64_t from = std::max(gap.before.time, dayStart);
    const int64_t to = std::min(gap.after.time, dayEnd - 1);
    // The gap lies wholly before or after the day.
    if (from > to) {
        return;
    }
    // Both ends count: a gap from 2.5 to 4.2 bucket widths after dayStart marks buckets 2, 3 and
    // 4.
    for (int64_t bucket = (from - dayStart) / kOverviewBucketMicros;
         bucket <= (to - dayStart) / kOverviewBucketMicros; ++bucket) {
        // Two gaps may reach into the same hour, which is listed once.
        if (std::find(buckets.begin(), buckets.end(), bucket) == buckets.end()) {
            buckets.push_back(bucket);
        }
    }
}

CStatus ReadStation(IArchiveView& view, int64_t dayStart, CStationOverview& overview) {
    // Each priority is paired with the address of its counter in the row, so the loop writes the
    // results in place.
    for (const auto& [priority, count] : {std::pair{kFatalPriority, &overview.fresh.fatal},
                                          std::pair{kErrorPriority, &overview.fresh.error},
                                          std::pair{kWarnPriority, &overview.fresh.warn}}) {
        CResult<int64_t> counted =
            view.CountAfter(overview.station.id, priority, overview.newAfter);
        if (!counted) {
            return counted.Status();
        }
        *count = counted.Value();
    }
    std::vector<CBucketCount> buckets;
    if (CStatus counted = view.CountBuckets(overview.station.id, dayStart, kOverviewBucketMicros,
                                            kOverviewBuckets, buckets);
        !counted) {
        return counted;
    }
    // The bucket number becomes an array index, so one outside the day is passed over. Counts are
    // added up because several priorities can fall into one severity class.
    for (const CBucketCount& bucket : buckets) {
        if (bucket.bucket >= 0 && bucket.bucket < kOverviewBuckets) {
            overview.lastDay[static_cast<size_t>(bucket.bucket)]
                            [SeverityClassOfCode(static_cast<unsigned>(bucket.priority))] +=
                static_cast<uint64_t>(bucket.count);
        }
    }
    // Asked only when no fetch state has given the row a host.
    if (overview.host.empty()) {
        CResult<std::string> host = view.LastFetchHost(overview.station.id);
        if (!host) {
            return host.Status();
        }
        overview.host = host.Value();
    }
    return CStatus::Ok();
}

}  // namespace

// Turns calendar seconds into a key on the local wall clock, the form ArchiveTimeOf gives for a
// station time, by formatting the local time and parsing its fields back.
int64_t LocalTimeKeyOf(int64_t calendarTime) {
    const std::string text = FormatLocalTime(calendarTime, "%Y %m %d %H %M %S");
    unsigned year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Without all six numbers the key is the calendar time in microseconds with no shift to local
    // time: 1,000 becomes 1,000,000,000.
    if (std::sscanf(text.c_str(), "%u %u %u %u %u %u", &year, &month, &day, &hour, &minute,
                    &second) != 6) {
        return calendarTime * 1'000'000;
    }
    CStationTime time;
    time.year = static_cast<uint16_t>(year);
    time.month = static_cast<uint8_t>(month);
    time.day = static_cast<uint8_t>(day);
    time.hour = static_cast<uint8_t>(hour);
    time.minute = static_cast<uint8_t>(minute);
    time.second = static_cast<uint8_t>(second);
    return ArchiveTimeOf(time);
}

CResult<CPlantOverview> ReadPlantOverview(CEventArchive& archive,
                                          IAcknowledgedPosition& acknowledged, int64_t dayEnd,
                                          const std::vector<int64_t>* only) {
    CResult<std::vector<CStationRecord>> stations = archive.Stations();
    if (!stations) {
        return stations.Status();
    }
    CPlantOverview overview;
    for (const CStationRecord& station : stations.Value()) {
        // A null list means every station, while an empty one leaves no station at all.
        if (only != nullptr && std::find(only->begin(), only->end(), station.id) == only->end()) {
            continue;
        }
        // Asked before the view begins: what keeps the acknowledgements may
        // read the archive itself, and a connection holds one view at a time.
        CResult<std::optional<CArchivedEventKey>> after =
            acknowledged.LastAcknowledged(archive, station);
        if (!after) {
            return after.Status();
        }
        CStationOverview row;
        row.station = station;
        row.newAfter = after.Value();
        overview.stations.push_back(std::move(row));
    }
    CResult<std::unique_ptr<IArchiveView>> begun = archive.Store().BeginRead();
    if (!begun) {
        return begun.Status();
    }
    IArchiveView& view = *begun.Value();
    CResult<std::vector<CGapRecord>> gaps = view.Gaps();
    if (!gaps) {
        return gaps.Status();
    }
    CResult<std::vector<CFetchStateRecord>> fetches = view.FetchStates();
    if (!fetches) {
        return fetches.Status();
    }
    // The newest check of each station: a station fetched from two
    // addresses (moved to another one) is shown as its last check found it.
    std::unordered_map<int64_t, const CFetchStateRecord*> fetchOf;
    // The map points into the elements of fetches, so that vector must stay unchanged until the
    // rows have copied what they need.
    for (const CFetchStateRecord& fetch : fetches.Value()) {
        // The lookup creates a null entry even for a fetch state with station 0, which is then not
        // filled; hence the null test where the map is read. Of two equal check times the first
        // one met stays.
        const CFetchStateRecord*& newest = fetchOf[fetch.station];
        if (fetch.station != 0 && (newest == nullptr || newest->checkedAt < fetch.checkedAt)) {
            newest = &fetch;
        }
    }
    const int64_t dayStart = dayEnd - kOverviewBuckets * kOverviewBucketMicros;
    for (CStationOverview& row : overview.stations) {
        const CStationRecord& station = row.station;
        if (const auto found = fetchOf.find(station.id);
            found != fetchOf.end() && found->second != nullptr) {
            row.fetch = *found->second;
            row.host = found->second->host;
        }
        for (const CGapRecord& gap : gaps.Value()) {
            if (gap.station == station.id) {
                MarkGap(gap, dayStart, row.gapBuckets);
            }
        }
        // Gaps mark their buckets in the order they are read, and a later one may add an earlier
        // hour.
        std::sort(row.gapBuckets.begin(), row.gapBuckets.end());
        if (CStatus read = ReadStation(view, dayStart, row); !read) {
            return read;
        }
    }
    // Moved out only now that no row needs the pointers any more. The list holds every fetch
    // state, also those of stations that only left out.
    overview.fetches = std::move(fetches).Value();
    return overview;
}

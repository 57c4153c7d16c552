/*
 * Joins the stations of the list, what the archive read of its stations and the watch's live fetch
 * states into one set of rows, and orders rows by urgency. Each list entry claims at most one
 * archived station, the unclaimed ones follow as rows of their own, and every row then takes the
 * newer of the two fetch states known for its host. Nothing is kept between calls.
 */
#include "core/archive/plant_rows.h"

#include <algorithm>
#include <tuple>

namespace {

// Either side may be null; at equal check times the first one stays.
const CFetchStateRecord* Newer(const CFetchStateRecord* a, const CFetchStateRecord* b) {
    if (a == nullptr) {
        return b;
    }
    return b != nullptr && b->checkedAt > a->checkedAt ? b : a;
}

void TakeFetch(CPlantRow& row, const std::map<std::string, CFetchStateRecord>& live) {
    // The archived state counts only when it belongs to the row's own host, so the host must be
    // set before this call.
    const CFetchStateRecord* known =
        row.archived && row.archived->fetch && row.archived->fetch->host == row.host
            ? &*row.archived->fetch
            : nullptr;
    const auto found = live.find(row.host);
    known = Newer(known, found != live.end() ? &found->second : nullptr);
    if (known != nullptr) {
        row.fetch = *known;
    }
}

}  // namespace

std::vector<CPlantRow> MergePlantRows(const std::vector<CStationAddress>& list,
                                      const CPlantOverview& overview,
                                      const std::map<std::string, CFetchStateRecord>& live) {
    std::vector<bool> taken(overview.stations.size(), false);
    // A station whose fetch went to another archived station (one address,
    // two names) is found by the address's fetch state.
    const auto stationOf = [&](const CStationAddress& entry) -> std::optional<size_t> {
        const std::string host = entry.Text();
        std::optional<size_t> byName;
        for (size_t i = 0; i < overview.stations.size(); ++i) {
            const CStationOverview& station = overview.stations[i];
            if (taken[i]) {
                continue;
            }
            if (station.host == host) {
                return i;
            }
            // A name match is only a fallback and the search goes on: if station 0 matches by name
            // and station 1 by address, 1 is returned.
            if (!byName && station.host.empty() && entry.port == 21 &&
                station.station.name == entry.host) {
                byName = i;
            }
        }
        return byName;
    };
    std::vector<CPlantRow> rows;
    for (const CStationAddress& entry : list) {
        CPlantRow row;
        row.host = entry.Text();
        if (const std::optional<size_t> station = stationOf(entry)) {
            taken[*station] = true;
            row.archived = overview.stations[*station];
            row.name = row.archived->station.name;
        } else {
            row.name = row.host;
        }
        TakeFetch(row, live);
        rows.push_back(std::move(row));
    }
    for (size_t i = 0; i < overview.stations.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        CPlantRow row;
        row.archived = overview.stations[i];
        row.name = row.archived->station.name;
        row.host = row.archived->host;
        TakeFetch(row, live);
        rows.push_back(std::move(row));
    }
    return rows;
}

bool MoreUrgent(const CPlantRow& a, const CPlantRow& b) {
    const auto key = [](const CPlantRow& row) {
        const CNewSevereCounts fresh = row.Fresh();
        // Silent the longest first: the earlier its first failure, the higher.
        const int64_t silentFor = row.Unreachable() ? -row.fetch->failingSince : INT64_MIN;
        return std::make_tuple(row.Unreachable(), silentFor, fresh.fatal, fresh.error,
                               row.Failing(), row.Gaps(), fresh.warn);
    };
    const auto ka = key(a);
    const auto kb = key(b);
    if (ka != kb) {
        return ka > kb;
    }
    return a.name < b.name;
}

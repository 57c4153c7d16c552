#pragma once
// The rows of the plant overview: every archived station and every station
// of the list file, each once, with what the archive read of it and the
// newest that is known of its fetches (the watch's own, or the archive's),
// and the order of urgency the overview sorts them in.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/plant_overview.h"
#include "core/device/station_list.h"

struct CPlantRow {
    // The archived station's name, or the list's address for a station
    // the archive does not hold yet (UTF-8, as from outside).
    std::string name;
    std::string host;  // where it is fetched from; empty: not fetched
    std::optional<CStationOverview> archived;
    std::optional<CFetchStateRecord> fetch;

    // The station did not answer its last fetch.
    bool Unreachable() const { return fetch && fetch->failingSince != 0 && !fetch->reachable; }
    // It answered, but the fetch failed (its file missing, no event file).
    bool Failing() const { return fetch && fetch->failingSince != 0 && fetch->reachable; }
    CNewSevereCounts Fresh() const { return archived ? archived->fresh : CNewSevereCounts{}; }
    int64_t Gaps() const { return archived ? archived->station.gaps : 0; }
};

// The rows of the list's stations in its order, then the archived stations
// the list does not name, by name. A list entry is the archived station
// fetched from its address (or named by it: a station's name is its header
// address unless named otherwise). live: the watch's newest fetch state of
// each address, which wins over the archive's older one.
std::vector<CPlantRow> MergePlantRows(const std::vector<CStationAddress>& list,
                                      const CPlantOverview& overview,
                                      const std::map<std::string, CFetchStateRecord>& live);

// Whether a is more urgent than b: a station that does not answer (the
// longest silent first), then new Fatal, new Error, a fetch that fails, open
// gaps, new Warn, each the more the more urgent; then by name.
bool MoreUrgent(const CPlantRow& a, const CPlantRow& b);

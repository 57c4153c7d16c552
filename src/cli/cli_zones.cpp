#include "cli/cli_zones.h"

#include <algorithm>

#include "cli/cli_archived_history.h"
#include "cli/cli_report.h"
#include "core/events/station_time.h"

std::vector<const CStationZone*> ZonesOf(const CShownHistory& prepared,
                                         const std::vector<CLoadedFile>& loaded) {
    std::vector<const CStationZone*> zones;
    for (const CLoadedFile& file : loaded) {
        zones.push_back(prepared.zone ? &*prepared.zone : file.zone ? &*file.zone : nullptr);
    }
    return zones;
}

bool AnyZone(const std::vector<const CStationZone*>& zones) {
    return std::any_of(zones.begin(), zones.end(),
                       [](const CStationZone* zone) { return zone != nullptr; });
}

std::vector<CMergedRow> MergedOrder(const std::vector<const CEventList*>& lists,
                                    const std::vector<const CStationZone*>& zones) {
    const bool everyOne = std::all_of(zones.begin(), zones.end(),
                                      [](const CStationZone* zone) { return zone != nullptr; });
    return everyOne && !zones.empty() ? MergeByInstant(lists, zones) : MergeByTime(lists);
}

void AddUtcLead(CTableLayout& layout) {
    layout.lead.insert(layout.lead.begin(), CLeadColumn{kUtcHeader, 19});  // "2013/09/17 15:10:45"
}

std::string UtcText(const CEventRecord& record, const CStationZone* zone) {
    if (zone == nullptr) {
        return {};
    }
    const std::optional<CZonedInstant> instant = zone->ToUtc(StationTimeOf(record));
    return instant ? ListTimeText(StationTimeAt(instant->utcMicros)) : std::string();
}

std::optional<CStationZone> ArchivedZone(const std::string& station, const std::string& text) {
    CResult<CStationZone> zone = CStationZone::Parse(text);
    if (zone) {
        return std::move(zone).Value();
    }
    ReportWarning(ShownText(station) + ": the archive's time zone '" + ShownText(text) +
                  "' is not known here; its times stay in station time");
    return std::nullopt;
}

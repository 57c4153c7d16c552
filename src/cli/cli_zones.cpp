/*
 * Works out the time zone of a history's station clock and uses it in three places: to order
 * several histories, to convert an event's time to UTC, and to fill the UTC column beforehand. A
 * null zone pointer means that a history has no known zone, and the functions pass this on as
 * station-time order, an empty text or blanks instead of an error.
 */
#include "cli/cli_zones.h"

#include <algorithm>

#include "cli/cli_archived_history.h"
#include "cli/cli_report.h"
#include "core/events/station_time.h"

// The pointers lead into prepared and loaded, so both must outlive the result and stay unchanged;
// entry i belongs to loaded[i].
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
    // all_of is true for an empty list, hence the test for empty below. One history without a zone
    // puts all of them in station-time order, as instants and local times cannot be compared.
    const bool everyOne = std::all_of(zones.begin(), zones.end(),
                                      [](const CStationZone* zone) { return zone != nullptr; });
    return everyOne && !zones.empty() ? MergeByInstant(lists, zones) : MergeByTime(lists);
}

void AddUtcLead(CTableLayout& layout) {
    layout.lead.insert(layout.lead.begin(),
                       CLeadColumn{kUtcHeader, static_cast<int>(CUtcTexts::kUtcWidth)});
}

std::string UtcText(const CEventRecord& record, const CStationZone* zone) {
    if (zone == nullptr) {
        return {};
    }
    const std::optional<CZonedInstant> instant = zone->ToUtc(StationTimeOf(record));
    return instant ? ListTimeText(StationTimeAt(instant->utcMicros)) : std::string();
}

CUtcTexts::CUtcTexts(const CEventList& rows, const CStationZone* zone)
    : m_texts(rows.RowCount() * kUtcWidth, ' ') {
    if (zone == nullptr) {
        return;
    }
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        const std::string text = UtcText(rows.RecordAt(row), zone);
        // Old and new part have the same length, so later rows stay in place: row 2 starts at 38.
        m_texts.replace(row * kUtcWidth, std::min(text.size(), kUtcWidth), text, 0, kUtcWidth);
    }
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

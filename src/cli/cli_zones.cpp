#include "cli/cli_zones.h"

#include <algorithm>

#include "core/events/station_time.h"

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
        m_texts.replace(row * kUtcWidth, std::min(text.size(), kUtcWidth), text, 0, kUtcWidth);
    }
}

#pragma once
// The station clock's zone in what show and export print of one or several
// histories: each history's zone (--zone for all of them, or each archived
// station's own), the order of several (by their instants in UTC where
// every one has a zone, by station time otherwise), and the first column
// UTC of show ("2013/09/17 15:10:45", as the list shows a date and a time;
// empty for a time the station stored that is no valid time).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_history.h"
#include "cli/cli_merged.h"
#include "cli/cli_table.h"
#include "core/events/event_record.h"
#include "core/events/merged_lists.h"
#include "core/events/station_zone.h"

inline constexpr const char* kUtcHeader = "UTC";

// The zone of each history: --zone where it is given, else its own.
std::vector<const CStationZone*> ZonesOf(const CShownHistory& prepared,
                                         const std::vector<CLoadedFile>& loaded);
bool AnyZone(const std::vector<const CStationZone*>& zones);

// The rows of the lists in the order they are printed, newest first.
std::vector<CMergedRow> MergedOrder(const std::vector<const CEventList*>& lists,
                                    const std::vector<const CStationZone*>& zones);

// The column UTC before the table's other lead columns.
void AddUtcLead(CTableLayout& layout);
std::string UtcText(const CEventRecord& record, const CStationZone* zone);

// The texts of the column UTC for every row of a list, made before the
// table's lines are (which are made on several threads at once, that may
// only read): one text of kUtcWidth characters a row, blanks for a time
// that is none or a list without a zone.
class CUtcTexts {
  public:
    static constexpr size_t kUtcWidth = 19;  // "2013/09/17 15:10:45"
    CUtcTexts(const CEventList& rows, const CStationZone* zone);
    std::string_view Of(size_t row) const {
        return std::string_view(m_texts).substr(row * kUtcWidth, kUtcWidth);
    }

  private:
    std::string m_texts;
};

// The zone an archive keeps for a station: nothing (and a warning on
// standard error naming the station) for a text this machine's time-zone
// database does not know (another program's, or a machine with another
// tzdata, may have written it).
std::optional<CStationZone> ArchivedZone(const std::string& station, const std::string& text);

#pragma once
// The refresh: turns the bytes of the last good load into the info lines, the
// window title and the rows of the event list, under the current filter. Every
// load and every change of the filter runs it anew from the unchanged bytes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/address_selection.h"
#include "core/events/event_history.h"
#include "core/events/event_list.h"
#include "core/events/filter.h"
#include "core/events/list_columns.h"
#include "core/events/progress.h"
#include "core/text/status.h"

inline constexpr int kSupportedVersion = 2;

struct CRefreshResult {
    std::vector<std::string> infoLines;
    std::string title = kMainTitle;
    CEventList rows;
    // Per column the length of its longest text in this refresh, header included.
    CColumnWidths widths{};
    // As the progress window shows them; "--" where the refresh did not get there.
    std::string dbSize = "--";
    std::string records = "--";
    // A failure to show once the refresh has ended: the header is short or
    // of another version (kHeaderInvalid).
    CStatus status;
    // Number of events shown and how many of them are new.
    int32_t eventCount = 0;
    int32_t newCount = 0;
};

// Sees the texts of every row the refresh makes, in file order: a front end
// that measures the texts (the desktop program's column widths) does so
// without decoding every record a second time.
using CRowTextsObserver = std::function<void(const CRowTexts& texts)>;

// Reads the address filter from the selection, checks the header, walks the
// ring of record slots and asks the filter about each entry. Updates the
// history as the header says (file code, remote path, station address) and
// its new-event mark.
CRefreshResult RefreshEventList(CEventHistory& history, CFilterState& filter,
                                const CAddressSelection& address, const CEventTextCatalog& catalog,
                                IProgressSink& progress, const CRowTextsObserver& observeRow = {});

// The title of a loaded history.
std::string HistoryTitle(const CEventSource& loadedSource);

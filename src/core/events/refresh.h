#pragma once
// The refresh: turns the bytes of the last good load into the info lines, the
// window title and the rows of the event list, under the current filter. Every
// load and every change of the filter runs it anew from the unchanged bytes.
// It is made of steps that can run on their own: the header read into a value
// (event_file_header.h), the walk over the ring (ring_walk.h), the info lines
// (info_lines.h), and the one step that writes back into the history.
#include <cstdint>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_file_header.h"
#include "core/events/event_history.h"
#include "core/events/event_list.h"
#include "core/events/filter.h"
#include "core/events/list_columns.h"
#include "core/events/progress.h"
#include "core/events/query.h"
#include "core/events/ring_walk.h"
#include "core/text/status.h"

struct CRefreshResult {
    std::vector<std::string> infoLines;
    std::string title = kMainTitle;
    CEventList rows;
    // Per column the length of its longest text in this refresh, header included.
    CColumnWidths widths = HeaderTextWidths();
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

// What a refresh writes back into the history, and the only step that does:
// the station file the header names (for the loaded source, and for what
// Update fetches next unless the header names no station file of a CPU
// source); with a walk done, the station's address and the new-event mark.
void ApplyRefreshToHistory(CEventHistory& history, const CEventFileHeader& header,
                           const CRingWalk* walk);

// Checks the header, walks the ring of record slots and asks the filter about
// each entry, then updates the history (ApplyRefreshToHistory). The caller
// has read the address filter into the filter state (ReadAddressFilter).
CRefreshResult RefreshEventList(CEventHistory& history, const CFilterState& filter,
                                const CEventTextCatalog& catalog, IProgressSink& progress,
                                const CWalkObservers& observers = {});
// The same for a query: the rows, counters and the events' line are those of
// what the query shows.
CRefreshResult RefreshEventList(CEventHistory& history, const CQuery& query,
                                const CEventTextCatalog& catalog, IProgressSink& progress,
                                const CWalkObservers& observers = {});

// The title of a loaded history.
std::string HistoryTitle(const CEventSource& loadedSource);

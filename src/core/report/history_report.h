#pragma once
// A report made now: its header (when, by which program, with which
// catalogue, under which query), and the whole report of one loaded history
// as a window shows it, walked once under the window's query.
#include <optional>
#include <string>

#include "core/config/event_text_catalog.h"
#include "core/events/event_history.h"
#include "core/events/query.h"
#include "core/report/service_report.h"
#include "core/text/status.h"

// program: the program and its version, UTF-8. newest: the newest event of
// the one history (none for several), for a bound counted back from it.
CReportHeader MakeReportHeader(std::string program, const CEventTextCatalog& catalog,
                               const CQuery& query, const CEventTextSnapshot& texts,
                               const std::optional<CStationTime>& newest);

// Where a loaded history came from: the file opened, or the station and
// file fetched, and when.
CReportSource SourceOfHistory(const CEventHistory& history);

// An earlier history of the station to tell what is new since.
struct CEarlierHistory {
    std::string name;  // UTF-8: what the page calls it (a file's name)
    CEventBufferPtr buffer;
};

struct CHistoryReportInput {
    const CEventHistory& history;  // loaded; it is not changed
    const CQuery& query;
    const CEventTextCatalog& catalog;
    std::string program;
    std::optional<CEarlierHistory> earlier = {};
    CReportLimits limits = {};
    CAdviceLookup advice = {};
};

// The failure a refresh of the history would show (a header of another
// version, say).
CResult<CServiceReport> MakeHistoryReport(const CHistoryReportInput& input);

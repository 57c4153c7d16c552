#pragma once
// A report made now: its header (when, by which program, with which
// catalogue, under which query), and the whole report of one loaded history
// as a window shows it, walked once under the window's query.
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// One of several stations whose events one history holds (an archive's
// stations listed together): its section is made of its slots alone.
struct CReportStationPart {
    std::string station;  // code page 1252: as the list names it
    std::string address;  // code page 1252: its header's address
    std::shared_ptr<const std::vector<bool>> slots;
};

struct CHistoryReportInput {
    const CEventHistory& history;  // loaded; it is not changed
    const CQuery& query;
    const CEventTextCatalog& catalog;
    std::string program;
    std::optional<CEarlierHistory> earlier = {};
    CReportLimits limits = {};
    CAdviceLookup advice = {};
    // The users' annotations of the history's entries by slot; none: null.
    const CSlotAnnotations* annotations = nullptr;
    // Several stations in the history, each a section of its own (and a
    // plant summary on top); empty: the history is one station's.
    std::vector<CReportStationPart> stations = {};
};

// The failure a refresh of the history would show (a header of another
// version, say).
CResult<CServiceReport> MakeHistoryReport(const CHistoryReportInput& input);

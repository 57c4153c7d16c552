/*
 * Turns a loaded history into a service report: the refresh walks the history under the query, the
 * gatherer's observers collect along the way, and MakeStationReport joins what they gathered with
 * the rows shown. A history of two or more stations goes through that once per station and gets a
 * plant summary; any other gets a single section and, if an earlier buffer is given, a comparison
 * with it. The header comes last, as it needs the texts a refresh used. A failed refresh ends the
 * whole report with its status.
 */
#include "core/report/history_report.h"

#include <utility>

#include "core/config/path.h"
#include "core/events/progress.h"
#include "core/events/refresh.h"
#include "core/report/catalogue_identity.h"
#include "core/report/report_baseline.h"
#include "core/report/report_gatherer.h"
#include "core/report/report_query_text.h"
#include "core/text/cp1252.h"
#include "core/text/time_text.h"

namespace {

constexpr const char* kMadeAtPattern = "%Y-%m-%d %H:%M";

}  // namespace

CReportHeader MakeReportHeader(std::string program, const CEventTextCatalog& catalog,
                               const CQuery& query, const CEventTextSnapshot& texts,
                               const std::optional<CStationTime>& newest) {
    CReportHeader header;
    header.madeAt = FormatLocalTime(CurrentCalendarTime(), kMadeAtPattern);
    header.program = std::move(program);
    header.catalogue = CatalogueIdentity(catalog.GetSearchPath());
    header.filter = DescribeQuery(query, texts, newest);
    return header;
}

// The kind stays at its default for a source that is neither a fetch nor an archive, and loadedAt
// stays as constructed when loadTime is 0.
CReportSource SourceOfHistory(const CEventHistory& history) {
    const CEventSource& source = history.loadedSource;
    CReportSource report;
    if (source.sourceFlag == kSourceCpu) {
        report.kind = EReportSourceKind::kFetch;
        report.where = source.cpuAddress + " (" + source.remotePath + ")";
    } else if (source.sourceFlag == kSourceArchive) {
        report.kind = EReportSourceKind::kArchive;
        report.where = source.localPath;
    } else {
        report.where = source.localPath;
    }
    if (history.loadTime != 0) {
        report.loadedAt = FormatLocalTime(history.loadTime, "%Y-%m-%d %H:%M:%S");
    }
    return report;
}

namespace {

// Several stations' sections of one history, each walked with its own
// slots, and the plant summary over them.
CResult<CServiceReport> MakeStationsReport(const CHistoryReportInput& input) {
    CServiceReport report;
    report.limits = input.limits;
    const CEventTextSnapshot* texts = nullptr;
    std::vector<CRefreshResult> results;
    // texts points into an element of results beyond its pass of the loop: the reserve keeps
    // push_back from moving the elements, which would leave that pointer dangling.
    results.reserve(input.stations.size());
    for (const CReportStationPart& part : input.stations) {
        // A fresh copy for each part, since the refresh writes into its history; the query is
        // copied too, because slots narrows it to this station alone.
        CEventHistory history = input.history;
        CQuery query = input.query;
        query.slots = part.slots;
        CReportGatherer gatherer;
        CNoProgress progress;
        results.push_back(
            RefreshEventList(history, query, input.catalog, progress, gatherer.Observers()));
        CRefreshResult& result = results.back();
        if (!result.status) {
            return std::move(result.status);
        }
        CStationReportInput station;
        station.station = part.address;
        station.name = Cp1252ToUtf8(part.station);
        station.stationFile = CPath::GetFileName(history.loadedSource.remotePath);
        station.source = SourceOfHistory(input.history);
        station.limits = input.limits;
        station.advice = input.advice;
        station.annotations = input.annotations;
        report.stations.push_back(MakeStationReport(std::move(gatherer), result.rows, station));
        texts = &result.rows.Texts();
    }
    // texts is set by now: the caller comes here with at least two stations, and each pass sets it
    // or returns. The texts of the last station's refresh serve the plant summary and the header.
    report.plant = MakePlantSummary(report.stations, *texts, input.advice, report.limits);
    report.header =
        MakeReportHeader(input.program, input.catalog, input.query, *texts, std::nullopt);
    return report;
}

}  // namespace

CResult<CServiceReport> MakeHistoryReport(const CHistoryReportInput& input) {
    if (input.stations.size() > 1) {
        return MakeStationsReport(input);
    }
    // The refresh writes into the history it walks: a copy shares the bytes.
    CEventHistory history = input.history;
    CReportGatherer gatherer;
    CNoProgress progress;
    CRefreshResult result =
        RefreshEventList(history, input.query, input.catalog, progress, gatherer.Observers());
    if (!result.status) {
        return std::move(result.status);
    }
    CStationReportInput station;
    station.station = history.stationAddress;
    if (input.stations.size() == 1) {
        station.name = Cp1252ToUtf8(input.stations.front().station);
    }
    station.stationFile = CPath::GetFileName(history.loadedSource.remotePath);
    station.source = SourceOfHistory(input.history);
    station.limits = input.limits;
    station.advice = input.advice;
    station.annotations = input.annotations;
    CServiceReport report;
    report.limits = input.limits;
    report.stations.push_back(MakeStationReport(std::move(gatherer), result.rows, station));
    // A reference into report.stations, good as long as no further section is added. The section
    // must be made first: its oldest entry goes into the comparison and its newest into the
    // header.
    CStationReport& made = report.stations.back();
    if (input.earlier && input.earlier->buffer) {
        made.baseline = CompareWithEarlier(*input.earlier->buffer, *history.buffer, result.rows,
                                           made.oldestEntry, input.earlier->name);
    }
    report.header = MakeReportHeader(input.program, input.catalog, input.query, result.rows.Texts(),
                                     made.newestEntry);
    return report;
}

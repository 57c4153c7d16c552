#include "core/report/history_report.h"

#include <utility>

#include "core/config/path.h"
#include "core/events/progress.h"
#include "core/events/refresh.h"
#include "core/report/catalogue_identity.h"
#include "core/report/report_baseline.h"
#include "core/report/report_gatherer.h"
#include "core/report/report_query_text.h"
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

CResult<CServiceReport> MakeHistoryReport(const CHistoryReportInput& input) {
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
    station.stationFile = CPath::GetFileName(history.loadedSource.remotePath);
    station.source = SourceOfHistory(input.history);
    station.limits = input.limits;
    station.advice = input.advice;
    CServiceReport report;
    report.limits = input.limits;
    report.stations.push_back(MakeStationReport(std::move(gatherer), result.rows, station));
    CStationReport& made = report.stations.back();
    if (input.earlier && input.earlier->buffer) {
        made.baseline = CompareWithEarlier(*input.earlier->buffer, *history.buffer, result.rows,
                                           made.oldestEntry, input.earlier->name);
    }
    report.header = MakeReportHeader(input.program, input.catalog, input.query, result.rows.Texts(),
                                     made.newestEntry);
    return report;
}

#include "cli/cli_stats.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_terminal.h"
#include "core/config/path.h"
#include "core/events/event_stats.h"
#include "core/files/atomic_file.h"
#include "core/view/export.h"
#include "core/view/stats_report.h"

int RunStats(const CHistoryOptions& options, const std::string& usage) {
    if (options.eventFiles.size() > 1) {
        return RunStatsSeveral(options, usage);
    }
    CShownHistory shown;
    if (const CStatus prepared = PrepareView(options, shown); !prepared) {
        return Usage(prepared, usage);
    }
    const CCliFile input = InputFileOf(options.eventFile);
    const std::string& out = options.jsonlOut;
    const bool toStdout = out.empty() || out == kStandardStreamArgument;
    const std::vector<std::string> named = NamedFiles(input, toStdout ? "" : out);
    const CStatus target =
        CheckOutputTarget(input, toStdout ? std::string(kStandardStreamArgument) : out);
    if (!target) {
        return ReportFailure(target, input, named);
    }

    CWalkObservers observers;
    // The statistics pad nothing to the columns' widths: the walk makes no
    // texts, and the rows are counted afterwards on several threads.
    observers.measureWidths = false;
    if (const CStatus loaded = LoadAndRefresh(input, shown, observers); !loaded) {
        return ReportFailure(loaded, input, named);
    }
    const CEventStats stats = StatsOfRows(shown.result.rows);
    const CStatsReportInput report{stats, shown.result.rows.Texts(), shown.history.stationAddress,
                                   CPath::GetFileName(shown.history.loadedSource.remotePath),
                                   options.topCodes};
    // The text is the terminal's, the texts from outside with their control
    // characters visible; JSON Lines are UTF-8 and escape them already.
    const std::string bytes =
        out.empty() ? TerminalLines(StatsText(report)) : StatsJsonLines(report);
    if (toStdout) {
        return WriteToStdout(bytes) && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
    }
    const CStatus status = WriteFileAtomically(out, bytes);
    return status ? 0 : ReportFailure(status, input, named);
}

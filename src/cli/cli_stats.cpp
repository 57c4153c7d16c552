/*
 * Counts the events that a query shows and writes the result as text or JSON Lines.
 * AddStatsCommand registers the subcommand and hands its runners to RunHistoryCommand. For one
 * file, RunStats prepares the view, checks the output target, loads and filters the events, counts
 * the rows and writes the report once it is complete in memory. Each step that fails ends the run
 * with a CCliStatus, which carries the failure to whoever tells it.
 */
#include "cli/cli_stats.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_annotations.h"
#include "cli/cli_archived_history.h"
#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_terminal.h"
#include "core/config/path.h"
#include "core/events/event_stats.h"
#include "core/files/atomic_file.h"
#include "core/view/export.h"
#include "core/view/stats_report.h"

namespace {

// One event file.
CCliStatus RunStats(const CHistoryOptions& options) {
    CShownHistory shown;
    // A view that cannot be prepared is bad usage (exit status 2); the failures of the target, the
    // load and the file written below concern a file (exit status 1).
    if (CStatus prepared = PrepareView(options, shown); !prepared) {
        return CCliStatus::BadUsage(std::move(prepared));
    }
    const CCliFile input = InputFileOf(options.eventFiles.front());
    const std::string& out = options.statsJsonlOut;
    // Three cases: no --jsonl gives the text on standard output, "-" gives JSON Lines there, and
    // another name gives JSON Lines in that file. So the format further down depends on
    // out.empty(), not on toStdout.
    const bool toStdout = out.empty() || out == kStandardStreamArgument;
    const std::vector<std::string> named = NamedFiles(input, toStdout ? "" : out);
    // Checked before the load, so that a refused target is told without reading and walking the
    // events first.
    if (CStatus target =
            CheckOutputTarget(input, toStdout ? std::string(kStandardStreamArgument) : out);
        !target) {
        return CCliStatus::FileFailure(std::move(target), input, named);
    }

    CWalkObservers observers;
    // The statistics pad nothing to the columns' widths: the walk makes no
    // texts, and the rows are counted afterwards on several threads.
    observers.measureWidths = false;
    if (CStatus loaded = LoadAndRefresh(input, shown, observers); !loaded) {
        return CCliStatus::FileFailure(std::move(loaded), input, named);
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
        return StdoutWritten(WriteToStdout(bytes));
    }
    CStatus status = WriteFileAtomically(out, bytes);
    return status ? CCliStatus::Ok() : CCliStatus::FileFailure(std::move(status), input, named);
}

}  // namespace

CCliCommand AddStatsCommand(CLI::App& program) {
    // The parser's options refer to fields of this object, and parsing happens after this function
    // has returned. The shared pointer copied into the lambda below keeps it alive until the
    // command has run.
    auto options = std::make_shared<CHistoryOptions>();
    CLI::App* stats = program.add_subcommand(
        "stats",
        "Count the events shown: first and last time stamp, per priority, address, "
        "task and event code, and a histogram over time");
    AddEventFileArgument(*stats, *options);
    stats->add_option("--jsonl", options->statsJsonlOut,
                      "Write the counts as JSON Lines to OUT ('-': standard output), one object "
                      "per table row with a key \"table\"; e.g. --jsonl counts.jsonl");
    stats->add_option("--top", options->topCodes,
                      "How many event codes the list of the most frequent ones holds (default "
                      "10), e.g. --top 20");
    AddColumnsOption(*stats, options->columns);
    AddQueryOptions(*stats, options->query);
    AddAnnotationOptions(*stats, options->query);
    AddCatalogOption(*stats, *options);
    stats->footer(std::string(kQueryFooter) +
                  " --columns chooses the columns --grep and --regex search unless --in names "
                  "them.");
    // RunStats reads only the first of the event files, so it is the runner for a single one;
    // RunStatsSeveral is the other choice.
    return {stats, {"stats EVENTFILE..."}, [options] {
                return RunHistoryCommand(*options, {RunStats, RunStatsSeveral});
            }};
}

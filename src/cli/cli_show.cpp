/*
 * Adds the show command and prints one event file as a table. RunShow prepares the view, loads the
 * file while measuring how wide its texts get on screen, builds the column layout from both
 * results and prints. The parsed options are shared between the parser and the action, and
 * RunHistoryCommand is given one handler for a single file and one for several histories.
 */
#include "cli/cli_show.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_annotations.h"
#include "cli/cli_archived_history.h"
#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_table.h"
#include "cli/cli_terminal.h"
#include "cli/cli_zones.h"
#include "core/view/export_lines.h"
#include "core/view/table_lines.h"

namespace {

// The info lines and the heading are built up first as one text, which PrintTable gets together
// with the rows.
bool WriteTable(const CShownHistory& shown, const CTableLayout& layout, const CTableShape& shape,
                bool explain) {
    std::string opening;
    for (const std::string& line : shown.result.infoLines) {
        AppendTableLine(opening, line + kLineEnd, shape);
    }
    AppendTableHeading(opening, layout, shape);
    const std::vector<const CEventList*> lists = {&shown.result.rows};
    if (!shown.zone) {
        return PrintTable(layout, shape, opening, {lists, nullptr, {}, explain});
    }
    // The callback refers to this local, so it must not be kept beyond the PrintTable call.
    // RunShow adds the UTC column to the layout under the same condition on the zone; changing one
    // condition alone would leave heading and rows at odds.
    const CUtcTexts utc(shown.result.rows, shown.Zone());
    return PrintTable(layout, shape, opening,
                      {lists, nullptr,
                       [&utc](const CMergedRow& row, size_t) { return utc.Of(row.row); }, explain});
}

// One event file, listed alone.
CCliStatus RunShow(const CHistoryOptions& options) {
    CShownHistory shown;
    if (CStatus prepared = PrepareView(options, shown); !prepared) {
        return CCliStatus::BadUsage(std::move(prepared));
    }
    const CCliFile input = InputFileOf(options.eventFiles.front());
    // Checked before the load: a table printed into the file it is read from would damage that
    // file.
    if (StdoutIsTheInput(input)) {
        return CCliStatus::FileFailure(StdoutOverwritesInput(), input, NamedFiles(input));
    }
    CVisibleWidths visible;
    if (CStatus loaded = LoadAndRefresh(input, shown, TableWalkObservers(visible)); !loaded) {
        return CCliStatus::FileFailure(std::move(loaded), input, NamedFiles(input));
    }
    // The layout waits for the load, since the column widths come out of it. They are then widened
    // for texts with control characters: ESC shown as \x1B takes four columns.
    CTableLayout layout = TableLayoutFor(shown, options.separator);
    layout.widths = shown.result.widths;
    layout.Widen(visible.Widths());
    if (shown.zone) {
        AddUtcLead(layout);
    }
    return StdoutWritten(
        WriteTable(shown, layout, TerminalShapeFor(options.color), options.explain));
}

}  // namespace

CCliCommand AddShowCommand(CLI::App& program) {
    auto options = std::make_shared<CHistoryOptions>();
    CLI::App* show = program.add_subcommand(
        "show",
        "Print the info lines and the event table (on a terminal: Fatal, Error and Warn "
        "rows in colour, no blanks at the line ends); control characters of the texts show as "
        "\\xHH, e.g. ESC as \\x1B");
    AddEventFileArgument(*show, *options);
    AddTableOptions(*show, *options);
    AddZoneOption(*show, options->zone,
                  "The time zone the station's clock was set to (default: with --archive each "
                  "station's as the archive keeps it): a first column UTC gives each event's "
                  "time in UTC; several histories are merged by UTC when every one has a zone");
    show->add_flag("--explain", options->explain,
                   "Under each row whose event the catalogue explains, a line with its cause "
                   "and one with its remedy (control characters shown as in the table), e.g. "
                   "show events.bin --explain --priority Error,Fatal");
    AddAnnotationOptions(*show, options->query);
    show->footer(kQueryFooter);
    return {show, {"show EVENTFILE..."}, [options] {
                return RunHistoryCommand(*options, {RunShow, RunShowSeveral});
            }};
}

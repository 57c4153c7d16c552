#include "cli/cli_show.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_table.h"
#include "cli/cli_terminal.h"
#include "cli/cli_zones.h"
#include "core/view/export_lines.h"
#include "core/view/table_lines.h"

namespace {

bool WriteTable(const CShownHistory& shown, const CTableLayout& layout, const CTableShape& shape) {
    std::string opening;
    for (const std::string& line : shown.result.infoLines) {
        AppendTableLine(opening, line + kLineEnd, shape);
    }
    AppendTableHeading(opening, layout, shape);
    const std::vector<const CEventList*> lists = {&shown.result.rows};
    if (!shown.zone) {
        return PrintTable(layout, shape, opening, {lists, nullptr, {}});
    }
    const CUtcTexts utc(shown.result.rows, shown.Zone());
    return PrintTable(
        layout, shape, opening,
        {lists, nullptr, [&utc](const CMergedRow& row, size_t) { return utc.Of(row.row); }});
}

}  // namespace

int RunShow(const CHistoryOptions& options, const std::string& usage) {
    if (options.eventFiles.size() > 1) {
        return RunShowSeveral(options, usage);
    }
    CShownHistory shown;
    if (const CStatus prepared = PrepareView(options, shown); !prepared) {
        return Usage(prepared, usage);
    }
    const CCliFile input = InputFileOf(options.eventFile);
    if (StdoutIsTheInput(input)) {
        return ReportFailure(StdoutOverwritesInput(), input, NamedFiles(input));
    }
    CVisibleWidths visible;
    if (const CStatus loaded = LoadAndRefresh(input, shown, TableWalkObservers(visible)); !loaded) {
        return ReportFailure(loaded, input, NamedFiles(input));
    }
    CTableLayout layout = TableLayoutFor(shown, options.separator);
    layout.widths = shown.result.widths;
    layout.Widen(visible.Widths());
    if (shown.zone) {
        AddUtcLead(layout);
    }
    const bool written = WriteTable(shown, layout, TerminalShapeFor(options.color));
    return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
}

#include "cli/cli_show.h"

#include <cstdio>
#include <string>

#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_table.h"
#include "cli/cli_terminal.h"
#include "cli/cli_zones.h"
#include "core/events/priority.h"
#include "core/text/cp1252.h"
#include "core/view/export.h"
#include "core/view/export_lines.h"

namespace {

// The table's chunks: large enough for fast writes, small enough to stream.
constexpr size_t kChunkSize = 1 << 20;

bool WriteTable(const CShownHistory& shown, const CTableLayout& layout,
                const CTerminalShape& shape) {
    const CEventList& rows = shown.result.rows;
    std::string chunk;
    chunk.reserve(kChunkSize + 4096);
    for (const std::string& line : shown.result.infoLines) {
        AppendTerminalLine(chunk, line + kLineEnd, shape, {});
    }
    AppendTerminalLine(chunk, TableHeaderLine(layout), shape, {});
    AppendTerminalLine(chunk, TableRulerLine(layout), shape, {});
    CRowTexts texts;
    std::string line, utc;
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        rows.GetRowTexts(row, texts);
        line.clear();
        if (shown.zone) {
            utc = UtcText(rows.RecordAt(row), shown.Zone());
        }
        AppendTableRow(
            line, layout,
            shown.zone ? std::vector<std::string_view>{utc} : std::vector<std::string_view>{},
            texts);
        const EPriorityLevel level = PriorityLevelOfCode(rows.RecordAt(row).PriorityCode());
        AppendTerminalLine(chunk, line, shape, ColorOfLevel(level));
        if (chunk.size() >= kChunkSize) {
            if (!WriteToStdout(chunk)) {
                return false;
            }
            chunk.clear();
        }
    }
    return WriteToStdout(chunk);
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
    CTableLayout layout;
    layout.columns = shown.columns;
    layout.separator =
        options.separator ? Utf8ToCp1252(*options.separator) : shown.settings.diag.GetSepAscii();
    layout.widths = shown.result.widths;
    layout.Widen(visible.Widths());
    if (shown.zone) {
        AddUtcLead(layout);
    }
    const bool written = WriteTable(shown, layout, TerminalShapeFor(options.color));
    return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
}

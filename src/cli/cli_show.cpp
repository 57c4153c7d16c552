/*
 * Prints one event file as a table on standard output; more than one file is handed to
 * RunShowSeveral. RunShow prepares the view, makes sure that standard output is not the input
 * file, loads, and only then lets WriteTable write. WriteTable gathers lines into chunks and
 * passes a write failure back, which decides the exit status.
 */
#include "cli/cli_show.h"

#include <cstdio>
#include <string>

#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_terminal.h"
#include "core/events/priority.h"
#include "core/text/cp1252.h"
#include "core/view/export.h"
#include "core/view/export_lines.h"

namespace {

// The table's chunks: large enough for fast writes, small enough to stream.
constexpr size_t kChunkSize = 1 << 20;

bool WriteTable(const CShownHistory& shown, const std::string& separator,
                const CTerminalShape& shape) {
    const CEventList& rows = shown.result.rows;
    const CColumnWidths& widths = shown.result.widths;
    std::string chunk;
    // The size is tested only after a row is added, so a chunk can run past kChunkSize by that
    // row; the extra 4096 bytes leave room for it without a new allocation.
    chunk.reserve(kChunkSize + 4096);
    for (const std::string& line : shown.result.infoLines) {
        AppendTerminalLine(chunk, line + kLineEnd, shape, {});
    }
    AppendTerminalLine(chunk, BuildHeaderLine(shown.columns, separator, &widths), shape, {});
    AppendTerminalLine(chunk, BuildRulerLine(shown.columns, widths), shape, {});
    CRowTexts texts;
    std::string line;
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        rows.GetRowTexts(row, texts);
        line.clear();
        AppendRowLine(line, texts, shown.columns, separator, &widths);
        const EPriorityLevel level = PriorityLevelOfCode(rows.RecordAt(row).PriorityCode());
        AppendTerminalLine(chunk, line, shape, ColorOfLevel(level));
        if (chunk.size() >= kChunkSize) {
            if (!WriteToStdout(chunk)) {
                return false;
            }
            chunk.clear();
        }
    }
    // Writes what the last full chunk left over; with no rows this is the info lines, the header
    // and the ruler.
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
    if (const CStatus loaded = LoadAndRefresh(input, shown); !loaded) {
        return ReportFailure(loaded, input, NamedFiles(input));
    }
    const std::string separator =
        options.separator ? Utf8ToCp1252(*options.separator) : shown.settings.diag.GetSepAscii();
    const bool written = WriteTable(shown, separator, TerminalShapeFor(options.color));
    // Buffered output may fail only when it is flushed, so the flush counts as part of the write.
    return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
}

#include "cli/cli_show.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/cli_report.h"
#include "core/events/priority.h"
#include "core/text/cp1252.h"
#include "core/view/export.h"
#include "core/view/export_lines.h"

namespace {

// The table's chunks: large enough for fast writes, small enough to stream.
constexpr size_t kChunkSize = 1 << 20;

// How the lines reach a terminal: colours for the rows that need attention,
// no padding blanks at the line ends. Anything else gets the lines unchanged.
struct CTerminalShape {
    bool color = false;
    bool trim = false;
};

CTerminalShape ShapeFor(const std::string& colorChoice) {
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    const bool colorWanted = (noColor == nullptr || *noColor == '\0') &&
                             !(term != nullptr && std::string_view(term) == "dumb");
    CTerminalShape shape;
    shape.trim = terminal;
    shape.color = colorChoice == "always" || (colorChoice == "auto" && terminal && colorWanted);
    return shape;
}

// The escape sequence that starts a row of the level; empty for none.
std::string_view ColorOf(EPriorityLevel level) {
    switch (level) {
        case kPrioFatal:
            return "\x1b[1;97;41m";  // bold white on red
        case kPrioError:
            return "\x1b[1;31m";  // bold red
        case kPrioWarn:
            return "\x1b[33m";  // yellow
        default:
            return {};
    }
}

// Appends one line of the export (code page 1252, CR LF) as the terminal
// reads it: UTF-8, LF.
void AppendTerminalLine(std::string& out, std::string_view line, const CTerminalShape& shape,
                        std::string_view color) {
    const std::string text = Cp1252ToUtf8(line);
    size_t end = text.size();
    // Every CR before a LF goes, as in the lines of the whole table.
    std::string body;
    body.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        if (!(text[i] == '\r' && i + 1 < end && text[i + 1] == '\n')) {
            body.push_back(text[i]);
        }
    }
    if (!body.empty() && body.back() == '\n') {
        body.pop_back();
    }
    if (shape.trim) {
        while (!body.empty() && body.back() == ' ') {
            body.pop_back();
        }
    }
    if (shape.color && !color.empty()) {
        out += color;
        out += body;
        out += "\x1b[0m";
    } else {
        out += body;
    }
    out += '\n';
}

bool WriteTable(const CShownHistory& shown, const std::string& separator,
                const CTerminalShape& shape) {
    const CEventList& rows = shown.result.rows;
    const CColumnWidths& widths = shown.result.widths;
    std::string chunk;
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
        AppendTerminalLine(chunk, line, shape, ColorOf(level));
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
    const bool written = WriteTable(shown, separator, ShapeFor(options.color));
    return written && std::fflush(stdout) == 0 ? 0 : StdoutWriteFailed(input);
}

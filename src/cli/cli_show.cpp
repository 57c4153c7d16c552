#include "cli/cli_show.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/cli_console.h"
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

bool StdoutIsATerminal() {
#if defined(_WIN32)
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

// Windows consoles show escape sequences only once a program has switched
// them on; there colours come only when asked for with --color=always.
#if defined(_WIN32)
constexpr bool kTerminalColorsByDefault = false;
constexpr std::string_view kTerminalLineEnd = "\r\n";
#else
constexpr bool kTerminalColorsByDefault = true;
constexpr std::string_view kTerminalLineEnd = "\n";
#endif

CTerminalShape ShapeFor(const std::string& colorChoice) {
    const bool terminal = StdoutIsATerminal();
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    const bool colorWanted = (noColor == nullptr || *noColor == '\0') &&
                             !(term != nullptr && std::string_view(term) == "dumb");
    CTerminalShape shape;
    shape.trim = terminal;
    shape.color = colorChoice == "always" ||
                  (colorChoice == "auto" && terminal && colorWanted && kTerminalColorsByDefault);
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
// reads it (TerminalText: UTF-8 where the console takes it, the system's line
// ends), without its padding blanks on a terminal, in its level's colour.
void AppendTerminalLine(std::string& out, std::string_view line, const CTerminalShape& shape,
                        std::string_view color) {
    std::string body = TerminalText(line);
    if (std::string_view(body).ends_with(kTerminalLineEnd)) {
        body.resize(body.size() - kTerminalLineEnd.size());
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
    out += kTerminalLineEnd;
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

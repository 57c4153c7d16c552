#include "cli/cli_terminal.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cli/cli_console.h"
#include "core/view/export_lines.h"

namespace {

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

}  // namespace

CTerminalShape TerminalShapeFor(const std::string& colorChoice) {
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

size_t StdoutTerminalColumns() {
    if (!StdoutIsATerminal()) {
        return 0;
    }
#if defined(_WIN32)
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info) == 0) {
        return 0;
    }
    return static_cast<size_t>(std::max(0, info.srWindow.Right - info.srWindow.Left + 1));
#else
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
#endif
}

std::string_view ColorOfLevel(EPriorityLevel level) {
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

EVisibleEncoding TerminalEncoding() {
    return ConsoleTakesUtf8() ? EVisibleEncoding::kUtf8 : EVisibleEncoding::kCp1252;
}

void AppendTerminalLine(std::string& out, std::string_view line, const CTerminalShape& shape,
                        std::string_view color) {
    // The table's line end becomes the system's.
    if (line.ends_with(kLineEnd)) {
        line.remove_suffix(std::string_view(kLineEnd).size());
    } else if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    if (shape.trim) {
        while (!line.empty() && line.back() == ' ') {
            line.remove_suffix(1);
        }
    }
    const bool colored = shape.color && !color.empty();
    if (colored) {
        out += color;
    }
    AppendVisible(out, line, TerminalEncoding());
    if (colored) {
        out += "\x1b[0m";
    }
    out += kTerminalLineEnd;
}

std::string TerminalLines(std::string_view cp1252Lines) {
    std::string out;
    out.reserve(cp1252Lines.size());
    while (!cp1252Lines.empty()) {
        const size_t end = std::min(cp1252Lines.find('\n'), cp1252Lines.size());
        AppendVisible(out, cp1252Lines.substr(0, end), TerminalEncoding());
        if (end < cp1252Lines.size()) {
            out += '\n';
        }
        cp1252Lines.remove_prefix(std::min(end + 1, cp1252Lines.size()));
    }
    return out;
}

#include "cli/cli_terminal.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>

#include "cli/cli_console.h"
#include "core/text/hex_digits.h"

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

// TerminalText gives UTF-8 where the console takes it and the system's line
// ends.
void AppendTerminalLine(std::string& out, std::string_view line, const CTerminalShape& shape,
                        std::string_view color) {
    // The texts of event files and catalogues come from outside: where the
    // line is meant for a terminal their control bytes are shown, not sent.
    // Into a file or a pipe the bytes stay those of the ASCII export.
    std::string shown(line);
    if (shape.trim || shape.color) {
        const size_t end = line.ends_with("\r\n") ? line.size() - 2
                           : line.ends_with('\n') ? line.size() - 1
                                                  : line.size();
        shown = VisibleText(line.substr(0, end));
        shown += line.substr(end);
    }
    std::string body = TerminalText(shown);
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

std::string VisibleText(std::string_view text) {
    std::string visible;
    visible.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                             byte == 0x8F || byte == 0x90 || byte == 0x9D;
        if (!control) {
            visible += c;
            continue;
        }
        visible += "\\x";
        visible += kHexDigits[byte >> 4];
        visible += kHexDigits[byte & 0xF];
    }
    return visible;
}

/*
 * Fits output to what standard output is: a terminal, or a file or pipe. The table shapes, the
 * export sink and TerminalLines share one choice of encoding, made by TerminalEncoding, while the
 * terminal test decides on trimming, automatic colours, the width and whether exports are escaped.
 * Nothing is cached between calls except the one flag that an export sink carries from chunk to
 * chunk.
 */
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
#include <memory>

#include "cli/cli_console.h"
#include "cli/cli_history.h"

namespace {

bool StdoutIsATerminal() {
#if defined(_WIN32)
    // _isatty promises only a nonzero value for a terminal, not 1, hence the comparison with 0.
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

// Windows consoles show escape sequences only once a program has switched
// them on; there colours come only when asked for with --color=always.
#if defined(_WIN32)
constexpr bool kC1OfRawBytes = false;  // a console shows the code page's letters
constexpr bool kTerminalColorsByDefault = false;
constexpr std::string_view kTerminalLineEnd = "\r\n";
#else
constexpr bool kC1OfRawBytes = true;
constexpr bool kTerminalColorsByDefault = true;
constexpr std::string_view kTerminalLineEnd = "\n";
#endif

}  // namespace

CTableShape TerminalShapeFor(const std::string& colorChoice) {
    const bool terminal = StdoutIsATerminal();
    const char* noColor = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    // NO_COLOR set to empty text counts as not set. Neither variable matters for "always", which
    // also colours a pipe or a file.
    const bool colorWanted = (noColor == nullptr || *noColor == '\0') &&
                             !(term != nullptr && std::string_view(term) == "dumb");
    CTableShape shape = TerminalLineShape();
    // Into a pipe or a file the padding stays, so that the rows keep their full width.
    shape.trimBlanks = terminal;
    if (colorChoice == "always" ||
        (colorChoice == "auto" && terminal && colorWanted && kTerminalColorsByDefault)) {
        for (size_t level = 0; level < kPriorityLevelCount; ++level) {
            shape.levelColor[level] = ColorOfLevel(static_cast<EPriorityLevel>(level));
        }
        shape.colorEnd = "\x1b[0m";
    }
    return shape;
}

CTableShape TerminalLineShape() {
    CTableShape shape;
    shape.encoding = TerminalEncoding();
    shape.lineEnd = kTerminalLineEnd;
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
    // Both edges of the window are inclusive, hence the + 1: Left 0 and Right 119 are 120 columns.
    // It is the visible window that counts, not the wider buffer it may scroll over.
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

CByteSink StdoutExportSink(EVisibleEncoding encoding) {
    if (!StdoutIsATerminal()) {
        return WriteToStdout;
    }
    // A C1 control in UTF-8 is 0xC2 and its number; a chunk may end between.
    auto leadPending = std::make_shared<bool>(false);
    // The flag is shared, so copies of this sink continue the same stream and must not serve two
    // exports at once.
    return [encoding, leadPending](std::string_view bytes) {
        const auto escaped = [encoding](unsigned char byte) {
            // In UTF-8 these bytes also continue longer characters: an en dash is 0xE2 0x80 0x93
            // and must pass whole. The C1 controls themselves are caught below by their lead byte
            // 0xC2.
            const bool high = byte >= 0x80 && byte <= 0x9F;
            if (encoding == EVisibleEncoding::kUtf8 && high) {
                return false;  // the middle of a character
            }
            // Raw, the code page's letters of 0x80 to 0x9F are C1 controls
            // (0x9B starts a sequence) to a terminal not set to UTF-8.
            return (kC1OfRawBytes && high) ||
                   (byte != '\t' && byte != '\n' && byte != '\r' && IsControlByte(byte));
        };
        std::string out;
        out.reserve(bytes.size() + 64);
        // Exactly the four characters of \xHH, without a terminating zero; the length comes from
        // the pointer PutHexEscape returns.
        char escape[4];
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (*leadPending) {
                *leadPending = false;
                // The lead byte held back is dropped here: 0xC2 0x9B becomes the text \x9B, even
                // when the two came in different chunks.
                if (byte >= 0x80 && byte <= 0x9F) {
                    out.append(escape, static_cast<size_t>(PutHexEscape(escape, byte) - escape));
                    continue;
                }
                // It was an ordinary character after all, such as 0xC2 0xB0 (the degree sign), so
                // the lead byte is written late and this byte goes through the usual tests.
                out += '\xC2';
            }
            if (encoding == EVisibleEncoding::kUtf8 && byte == 0xC2) {
                *leadPending = true;
            } else if (escaped(byte)) {
                out.append(escape, static_cast<size_t>(PutHexEscape(escape, byte) - escape));
            } else {
                out += c;
            }
        }
        return WriteToStdout(out);
    };
}

std::string TerminalLines(std::string_view cp1252Lines) {
    std::string out;
    out.reserve(cp1252Lines.size());
    while (!cp1252Lines.empty()) {
        // Each line is converted without its '\n', which would otherwise be made visible like any
        // other control character. Without a further '\n' the rest of the text is the last line.
        const size_t end = std::min(cp1252Lines.find('\n'), cp1252Lines.size());
        AppendVisible(out, cp1252Lines.substr(0, end), TerminalEncoding());
        if (end < cp1252Lines.size()) {
            out += '\n';
        }
        // For "a\nb" the first round removes two characters and the second only one, as no '\n'
        // follows; the limit keeps the count within the text.
        cp1252Lines.remove_prefix(std::min(end + 1, cp1252Lines.size()));
    }
    return out;
}

/*
 * Turns command-line arguments into pairs of a path to open and a name to show, and prints
 * failures and warnings on standard error. A message is cut into trimmed lines, joined with
 * blanks, has its control characters made visible and is converted from code page 1252 to UTF-8
 * last. ReportFailure works on the separate lines first, because it may have to take a file name
 * off the end before they are joined.
 */
#include "cli/cli_report.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <utility>

#include "core/text/cp1252.h"
#include "core/text/path_text.h"
#include "core/text/visible_text.h"

#if defined(_WIN32)
#include "cli/cli_standard_streams_win32.h"
#endif

namespace {

// The message's lines, without the blanks at their ends; empty lines dropped.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        // The last line may lack its line break: end is then text.size(), start moves one past it
        // and the loop stops, also for an empty text.
        const size_t end = std::min(text.find('\n', start), text.size());
        const size_t first = text.find_first_not_of(" \t\r", start);
        // The search skips blanks but stops at a line break, so a blank line gives first == end
        // and is dropped. In " a b \r\n" first is 1, last is 3 and the line kept is "a b".
        if (first != std::string::npos && first < end) {
            const size_t last = text.find_last_not_of(" \t\r", end - 1);
            lines.push_back(text.substr(first, last + 1 - first));
        }
        start = end + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += text.empty() ? line : " " + line;
    }
    return text;
}

// The file among those given whose name is this line of a message, as the
// user wrote it.
std::optional<std::string> FileNamedBy(const std::string& line, const CCliFile& concerned,
                                       const std::vector<std::string>& namedFiles) {
    // The line is compared with each path in the form PathToText gives, but what is returned is
    // the name to show, which for a standard stream differs from the path opened.
    if (line == PathToText(concerned.path) || line == PathToText(concerned.shown)) {
        return concerned.shown;
    }
    for (const std::string& file : namedFiles) {
        if (line == PathToText(file)) {
            return file;
        }
    }
    return std::nullopt;
}

}  // namespace

// Messages carry texts from outside (the station's replies, names from an
// event file's header): their control characters are shown, never sent raw.
std::string OneLineText(const std::string& text) {
    return Cp1252ToUtf8(VisibleText(Joined(LinesOf(text))));
}

std::string OneLineText(const CStatus& failure) {
    std::string line = OneLineText(failure.Message().text);
    if (!failure.Diagnosis().empty()) {
        line += "; " + OneLineText(failure.Diagnosis());
    }
    return line;
}

CCliFile InputFileOf(const std::string& argument) {
    if (argument == kStandardStreamArgument) {
#if defined(_WIN32)
        // Standard input is copied to a scratch file on the first call; later calls get the same
        // path.
        return {StandardInputCopy(), kStandardInputName};
#else
        return {kStandardInputPath, kStandardInputName};
#endif
    }
    return {argument, argument};
}

CCliFile OutputFileOf(const std::string& argument) {
    if (argument == kStandardStreamArgument) {
        return {kStandardOutputPath, kStandardOutputName};
    }
    return {argument, argument};
}

void ReportFailure(const CStatus& failure, const CCliFile& concerned,
                   const std::vector<std::string>& namedFiles) {
    std::vector<std::string> lines = LinesOf(failure.Message().text);
    std::string name = concerned.shown;
    // "Error writing file:\n<path>" becomes "<path>: Error writing file".
    if (lines.size() > 1) {
        if (std::optional<std::string> file = FileNamedBy(lines.back(), concerned, namedFiles)) {
            name = std::move(*file);
            lines.pop_back();
            std::string& before = lines.back();
            // LinesOf keeps no empty line and at least one is left after the pop, so back() has a
            // character to read.
            if (before.back() == ':') {
                before.pop_back();
            }
        }
    }
    const std::string lead = std::string(kProgramName) + ": " + name + ": ";
    std::cerr << lead << Cp1252ToUtf8(VisibleText(Joined(lines))) << '\n';
    if (!failure.Diagnosis().empty()) {
        std::cerr << lead << OneLineText(failure.Diagnosis()) << '\n';
    }
    std::cerr.flush();
}

void ReportWarning(const std::string& text) {
    std::cerr << kProgramName << ": warning: " << text << std::endl;
}

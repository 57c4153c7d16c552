/*
 * Maps command line arguments to files and prints failures and warnings on standard error. A
 * CCliFile keeps the path that is opened apart from the name the user reads, and ReportFailure
 * uses the pair to swap one for the other in a message. A file name is recognised only as the last
 * line of a message, which is what the two helpers test.
 */
#include "cli/cli_report.h"

#include <iostream>

#include "core/text/cp1252.h"
#include "core/text/path_text.h"

#if defined(_WIN32)
#include "cli/cli_standard_streams_win32.h"
#endif

namespace {

// The newline keeps a name from matching the tail of a longer one: "b.bin" is not found in a text
// whose last line is "ab.bin".
std::string Ending(const std::string& file) {
    return "\n" + PathToText(file);
}

bool EndsWithName(const std::string& text, const std::string& file) {
    const std::string ending = Ending(file);
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

CCliFile InputFileOf(const std::string& argument) {
    if (argument == kStandardStreamArgument) {
#if defined(_WIN32)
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

int ReportFailure(const CStatus& failure, const CCliFile& concerned,
                  const std::vector<std::string>& namedFiles) {
    std::string text = failure.Message().text;
    bool named = false;
    for (const std::string& file : namedFiles) {
        // Settled before the text is edited, since the replacement below removes the opened path
        // this looks for.
        named = named || EndsWithName(text, file);
    }
    if (concerned.path != concerned.shown && EndsWithName(text, concerned.path)) {
        text.replace(text.size() - Ending(concerned.path).size(), std::string::npos,
                     Ending(concerned.shown));
    }
    if (!named) {
        std::cerr << kProgramName << ": " << concerned.shown << ": ";
    }
    std::cerr << Cp1252ToUtf8(text) << std::endl;
    if (!failure.Diagnosis().empty()) {
        std::cerr << kProgramName << ": " << Cp1252ToUtf8(failure.Diagnosis()) << std::endl;
    }
    return kExitFailure;
}

void ReportWarning(const std::string& text) {
    std::cerr << kProgramName << ": warning: " << text << std::endl;
}

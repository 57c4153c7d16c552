#pragma once
// quellon-cli show and export: an event file loaded and listed as the
// desktop program's Open File does it, printed or written as its exports.
#include <optional>
#include <string>

#include "cli/cli_options.h"

struct CHistoryOptions {
    std::string eventFile;  // "-": standard input
    std::string columns;
    std::optional<std::string> separator;
    CCliFilter filter;
    std::string csvOut, asciiOut;  // "-": standard output
};

// The exit status of each command; usage errors print usage.
int RunShow(const CHistoryOptions& options, const std::string& usage);
int RunExport(const CHistoryOptions& options, const std::string& usage);

#pragma once
// quellon-cli export: the CSV or ASCII export the desktop program writes
// right after Open File, or the rows as JSON Lines, TSV or a spreadsheet CSV,
// to a file or to standard output.
#include <string>

#include "cli/cli_history.h"

// The exit status; usage errors print usage.
int RunExport(const CHistoryOptions& options, const std::string& usage);

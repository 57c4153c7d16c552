#pragma once
// quellon-cli show: the info lines and the event table on standard output, as
// the ASCII export lays them out, in UTF-8 lines for the terminal.
#include <string>

#include "cli/cli_history.h"

// The exit status; usage errors print usage.
int RunShow(const CHistoryOptions& options, const std::string& usage);

#pragma once
// quellon-cli show: the info lines and the event table on standard output, as
// the ASCII export lays them out, in UTF-8 lines for the terminal; on a
// terminal the rows of Fatal, Error and Warn events in colour and the line
// ends without padding blanks.
#include <string>

#include "cli/cli_history.h"

// The exit status; usage errors print usage.
int RunShow(const CHistoryOptions& options, const std::string& usage);

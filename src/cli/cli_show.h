#pragma once
// quellon-cli show: the info lines and the event table on standard output, as
// the ASCII export lays them out, in UTF-8 lines for the terminal; on a
// terminal the rows of Fatal, Error and Warn events in colour and the line
// ends without padding blanks. With --explain the catalogue's cause and
// remedy stand under each row whose event it explains.
#include "cli/cli_command.h"

CCliCommand AddShowCommand(CLI::App& program);

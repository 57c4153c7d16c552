#pragma once
// quellon-cli export: the CSV or ASCII export the desktop program writes
// right after Open File, or the rows as JSON Lines, TSV or a spreadsheet CSV,
// to a file or to standard output.
#include "cli/cli_command.h"

CCliCommand AddExportCommand(CLI::App& program);

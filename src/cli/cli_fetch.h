#pragma once
// quellon-cli fetch: one of the station's event files, saved byte for byte;
// or with --hosts the same file of every station of a list (cli_fleet.h).
#include "cli/cli_command.h"

CCliCommand AddFetchCommand(CLI::App& program);

#pragma once
// A subcommand as the program's table knows it (main.cpp). Each subcommand's
// own file (cli_show.cpp, ...) adds it to the parser with its arguments and
// options, next to the code that runs it, and hands back how it runs and how
// the usage line names it; main parses the command line, runs the one
// chosen and tells how it ended (CCliStatus::Tell).
#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_status.h"

struct CCliCommand {
    CLI::App* parser = nullptr;  // the subcommand in the program's parser
    // Its forms in the usage line, e.g. "diff OLD NEW".
    std::vector<std::string> usage;
    // Runs it once the command line is parsed; its options live in the
    // function, filled in by the parse.
    std::function<CCliStatus()> run;
};

// Adds a subcommand to the program's parser.
using CAddCommand = CCliCommand (*)(CLI::App& program);

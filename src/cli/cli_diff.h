#pragma once
// quellon-cli diff: two saved histories of one station side by side, "what
// happened since the last visit". The events are matched by their records,
// not by slots or counters, so a ring that wrapped in between or a station
// that was cleared is told right: new events are those only the newer file
// holds, vanished ones those only the older file holds (overwritten or
// cleared). The filters choose among them as they choose the rows of show.
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_history.h"

struct CDiffOptions {
    CHistoryOptions view;  // columns, separator, filters, catalogue, colour, outputs
    std::string oldFile, newFile;
    bool vanished = false;  // the vanished events instead of the new ones
    bool all = false;       // every event of both, each with its change
    bool exitCode = false;  // 3 when there are differences
};

// Exit status 3 of --exit-code: the files differ in what the filters show.
inline constexpr int kExitDifferences = 3;

CCliCommand AddDiffCommand(CLI::App& program);

#pragma once
// quellon-cli watch: a station's events as they arrive, like journalctl -f.
// The station file is fetched every interval and the events that are new
// since the previous good fetch are printed, newest last (the first fetch
// prints what the station holds). A failed fetch is one line on standard
// error, with the time and the reason, and the next is tried at the next
// interval; Ctrl+C ends the watch with exit status 0.
#include <chrono>
#include <optional>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_forward.h"
#include "cli/cli_history.h"
#include "cli/cli_station.h"

struct CWatchOptions {
    CFetchOptions station;  // host, port, user and file (no output)
    CHistoryOptions view;   // columns, separator, filters, catalogue, colour
    std::string interval = "30s";
    std::string keepDirectory;  // empty: the fetched files are not kept
    std::optional<int> count;   // none: until Ctrl+C
    bool jsonl = false;
    CForwardOptions forward;  // receivers, queue limit, metrics
    std::string archive;      // each good fetch is added to it (empty: none)
};

// "30s", "0.5s", "500ms", "2min", "1h", or seconds without a unit; from
// 100 ms on. Nothing for another text.
std::optional<std::chrono::milliseconds> ParseInterval(const std::string& text);

// The exit status of the watch: 0 after Ctrl+C; with --count, 1 when the
// last fetch failed or a fetched file could not be kept, 0 otherwise.
CCliCommand AddWatchCommand(CLI::App& program);

#pragma once
// quellon-cli archive: the plant's memory beyond the ring. "archive add"
// adds event files to an archive (an SQLite file, or a PostgreSQL database
// named by a postgresql:// address), one line per file; "archive stations"
// lists what it holds, "archive gaps" where a station's ring turned between
// two adds, "archive check" the engine's integrity and the archive's rules,
// "archive station" sets a station's time zone (or shows the station).
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

struct CArchiveOptions {
    std::string archive;                // DB: a file path or a postgresql:// address
    std::vector<std::string> files;     // add: the event files
    std::string station;                // add: the station's name instead of its address;
                                        // station: the station named
    std::string zone;                   // station: its time zone (--zone)
    bool noZone = false;                // station: its zone cleared (--no-zone)
    std::vector<std::string> stations;  // gaps: only these
    bool jsonl = false;                 // stations: JSON Lines instead of the table
};

// The subcommand and its own subcommands.
CLI::App* AddArchiveCommand(CLI::App& app, CArchiveOptions& options);
// The exit status: 0, 1 a failure (check: something is wrong), 2 bad usage
// or a build without the archive.
int RunArchive(CLI::App& command, const CArchiveOptions& options, const std::string& usage);

#pragma once
// The options of the commands that list event histories (show, export,
// stats, report, diff, watch, catalog check), and the groups of them that
// several commands share, each added by one call. A subcommand adds the
// groups it takes in the order its help lists them; the columns and the
// query are in cli_options.h, a station's options in cli_station.h, the
// output formats in cli_output_formats.h.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_output_formats.h"

struct CHistoryOptions {
    // The event files named ("-": standard input); show, export and stats
    // merge several by time.
    std::vector<std::string> eventFiles;
    std::string columns;
    std::optional<std::string> separator;
    CCliQuery query;
    // export and diff: the OUT of each output format ("-": standard output).
    COutputTargets outputs;
    std::string statsJsonlOut;   // stats --jsonl: the counts
    std::string color = "auto";  // show: auto, always or never
    bool explain = false;        // show: the catalogue's cause and remedy under each row
    size_t topCodes = 10;        // stats
    std::string catalog;         // --catalog; empty: QUELLON_CATALOG or the layout's
    std::string zone;            // --zone: the station clock's time zone; empty: none
    // Instead of the event files: an archive's stations (all, or those named).
    std::string archive;
    std::vector<std::string> stations;
};

// EVENTFILE... ("BIN" in the help), or instead --archive DB and --station S.
void AddEventFileArgument(CLI::App& command, CHistoryOptions& options);
// --archive DB and --station S instead of the command's event files (made
// optional).
void AddArchiveSourceOptions(CLI::App& command, CHistoryOptions& options, CLI::Option* eventFiles);
// --sep: the separator of the station's CSV and ASCII tables.
void AddSeparatorOption(CLI::App& command, CHistoryOptions& options);
// --catalog DIR.
void AddCatalogOption(CLI::App& command, CHistoryOptions& options);
// --zone: the station clock's time zone, for the station time in UTC; lead
// says what it gives the command.
void AddZoneOption(CLI::App& command, std::string& zone, const std::string& lead);
// The options of a command that prints the events as show does: the
// columns, the separator, the query, the catalogue and the colours.
void AddTableOptions(CLI::App& command, CHistoryOptions& options);

#pragma once
// quellon-cli report: the service report of one or several event files, or
// of an archive's stations, as one HTML page (report_html.h), under the same
// query options as show and stats; with --since-file, what is new since an
// earlier file of each station and whether events may have been lost in
// between; of an archive, what each station's last add brought and the gaps
// the archive recorded. Several stations (a plant's files, or an archive's)
// get one section each and a plant summary on top. With the zone of the
// stations' clocks (--zone, or the zones an archive keeps) the page's times
// are UTC.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/cli_history.h"

struct CServiceReportOptions {
    CHistoryOptions history;
    // Earlier files of the stations: with one event file the one earlier
    // file; with several, each is matched to the file of its station and
    // station file (the addresses and file codes of their headers).
    std::vector<std::string> sinceFiles;
    std::string htmlOut;  // "-": standard output
};

// --archive DB, --station S and --zone ZONE; EVENTFILE is then not
// required. After --since-file, which --archive excludes.
void AddReportSourceOptions(CLI::App& command, CServiceReportOptions& options,
                            CLI::Option* eventFiles);

// The exit status; usage errors print usage.
int RunServiceReport(const CServiceReportOptions& options, const std::string& usage);

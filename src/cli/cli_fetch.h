#pragma once
// quellon-cli fetch: one of the station's event files, saved byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_forward.h"
#include "core/device/ftp_client.h"
#include "core/device/station_list.h"
#include "core/device/transfer_rate.h"
#include "core/text/status.h"

struct CFetchOptions {
    std::string host;
    uint16_t port = nsFTP::kDefaultPort;
    std::string user;  // empty: "anonymous"
    std::string file;  // a tag of the table of file codes: AR, CR, SR, CF or SF
    std::string output;
    // How long a transfer may stay below the rate floor.
    std::string timeout = "30s";
    // Many stations at once instead of --host and --output.
    std::string hostsFile;  // "-": standard input
    std::string outputDirectory;
    size_t parallel = 8;
    std::string archive;  // each fetched file is added to it (empty: none)
    // With --hosts and --archive: the receivers each station's new events go to.
    CForwardOptions forward;
    std::string zone;  // --zone: the stations' clocks' time zone, for forwarding
};

// Runs the session Open CPU runs and saves what it fetched, or with a list
// of stations the fleet's fetch (cli_fleet.h); the exit status; usage errors
// print usage.
int RunFetch(const CFetchOptions& options, const std::string& usage);

// The password the desktop program would log on with: the settings' own, or
// the deployment's default; QUELLON_FTP_PASSWORD instead when it is set.
std::string LogonPassword();

// The rate floor that --timeout sets: 1 KiB/s, for the time it gives; a
// usage error naming --timeout for a text that is no such time.
CResult<nsFTP::CRateFloor> RateFloorOf(const CFetchOptions& options);

// The station as a failure line names it: "192.168.0.10", or
// "192.168.0.10:2121" for another port than 21.
std::string StationName(const CFetchOptions& options);

// A failure on one line (its line breaks become blanks, its diagnosis
// follows after "; "), in UTF-8: a row of the fleet's table, a line of a watch.
std::string OneLine(const CStatus& status);

// The file code of a tag of the table of file codes; -1 for another text.
int FileCodeOfTag(const std::string& tag);
// The tags of the table of file codes, in its order: what --file takes.
std::vector<std::string> FileTags();

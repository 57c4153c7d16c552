#pragma once
// A station as fetch, fetch --hosts and watch ask it for a file: its
// options (the address, port, user, station file and transfer time-out),
// the password the desktop program would log on with, and the one request
// every fetch of the options is made from.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_forward.h"
#include "core/device/fetch_event_file.h"
#include "core/device/ftp_client.h"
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

// --host, --port, --user, --file (required) and --timeout; gives --host.
CLI::Option* AddStationOptions(CLI::App& command, CFetchOptions& fetch);

// What a fetch of the options asks: the logon (host, port, user and the
// password LogonPassword gives), the rate floor of --timeout and the file
// code of --file; a usage error naming --timeout for a time that is none.
// The target and the progress are the caller's.
CResult<CFetchRequest> FetchRequestOf(const CFetchOptions& options);

// The password the desktop program would log on with: the settings' own, or
// the deployment's default; QUELLON_FTP_PASSWORD instead when it is set.
std::string LogonPassword();

// The station as a failure line names it: "192.168.0.10", or
// "192.168.0.10:2121" for another port than 21.
std::string StationName(const CFetchOptions& options);

// The file code of a tag of the table of file codes; -1 for another text.
int FileCodeOfTag(const std::string& tag);
// The tags of the table of file codes, in its order: what --file takes.
std::vector<std::string> FileTags();

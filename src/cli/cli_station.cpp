/*
 * Turns the station options of the command line into a request that the core can carry out. The
 * parser fills a CFetchOptions through AddStationOptions; FetchRequestOf then checks the time-out,
 * finds the password and translates the file tag. The table kFileCodes serves both ends, giving
 * the parser its permitted tags and the request its numeric code.
 */
#include "cli/cli_station.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "cli/cli_duration.h"
#include "cli/cli_options.h"
#include "core/config/ini_file.h"
#include "core/device/station_list.h"
#include "core/events/file_codes.h"
#include "core/session/file_layout.h"
#include "core/session/settings.h"

namespace {

// The rate floor that --timeout sets: 1 KiB/s, for the time it gives.
CResult<nsFTP::CRateFloor> RateFloorOf(const CFetchOptions& options) {
    const std::optional<std::chrono::milliseconds> window =
        ParseDuration(options.timeout, std::chrono::seconds(1), std::chrono::hours(24));
    if (!window) {
        return UsageError("--timeout: '" + options.timeout +
                          "' is no time from 1 s to a day (e.g. 30s, 2min, 1h)");
    }
    // Only the window comes from the option; the rate itself stays at CRateFloor's default.
    nsFTP::CRateFloor floor;
    floor.window = *window;
    return floor;
}

}  // namespace

// Parsing writes straight into fetch, so fetch must live until the command line has been parsed.
// --host is not required here; the caller gets the option back and can set its own condition on
// it.
CLI::Option* AddStationOptions(CLI::App& command, CFetchOptions& fetch) {
    CLI::Option* host = command.add_option("--host", fetch.host,
                                           "The station's IPv4 address, e.g. --host 192.168.0.10");
    command.add_option("--port", fetch.port, "FTP port (default 21), e.g. --port 2121");
    command.add_option(
        "--user", fetch.user,
        std::string("FTP user name (default ") + nsFTP::kAnonymousUser + "), e.g. --user service");
    command
        .add_option("--file", fetch.file,
                    "The station file: AR (complete history, RAM), CR (CPU, RAM), SR (socket, "
                    "RAM), CF (CPU, Flash), SF (socket, Flash); e.g. --file AR")
        ->required()
        ->check(CLI::IsMember(FileTags(), CLI::ignore_case));
    command.add_option("--timeout", fetch.timeout,
                       "Break off a transfer that stays below 1 KiB/s for this long (default "
                       "30s; each single wait for the station ends after 10 s): s, min or h, "
                       "from 1 s to a day; e.g. --timeout 2min");
    return host;
}

CResult<CFetchRequest> FetchRequestOf(const CFetchOptions& options) {
    CResult<nsFTP::CRateFloor> floor = RateFloorOf(options);
    // A bad time ends here, before the password lookup reads any settings.
    if (!floor) {
        return floor.Status();
    }
    CFetchRequest request;
    request.logon.host = options.host;
    request.logon.port = options.port;
    request.logon.user = options.user;
    request.logon.password = LogonPassword();
    request.rateFloor = floor.Value();
    request.fileCode = FileCodeOfTag(options.file);
    return request;
}

// The environment may give another password, so that it never has to stand
// on a command line.
std::string LogonPassword() {
    // A variable that is set but empty still counts and gives an empty password; the settings are
    // then not read at all.
    if (const char* fromEnvironment = std::getenv("QUELLON_FTP_PASSWORD")) {
        return fromEnvironment;
    }
    // The layout comes first because it tells where both the settings file and the deployment's
    // default password lie.
    const CFileLayout layout = CFileLayout::Decide(ProcessLayoutInputs());
    const CSettings settings =
        LoadSettings(CIniFile::At(layout.SettingsFile()),
                     ReadDeploymentDefaultPassword(layout.DeploymentDirectory()));
    return settings.diag.GetPassword();
}

std::string StationName(const CFetchOptions& options) {
    return CStationAddress{options.host, options.port}.Text();
}

// The check of --file ignores case, so "ar" can arrive here; it is raised to "AR" to match the
// table.
int FileCodeOfTag(const std::string& tag) {
    std::string upper;
    for (char c : tag) {
        // std::toupper is undefined for negative values, which a plain char above 0x7F can have,
        // hence the cast.
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const CFileCodeInfo& info : kFileCodes) {
        if (upper == info.tag) {
            return info.code;
        }
    }
    return -1;
}

std::vector<std::string> FileTags() {
    std::vector<std::string> tags;
    for (const CFileCodeInfo& info : kFileCodes) {
        tags.emplace_back(info.tag);
    }
    return tags;
}

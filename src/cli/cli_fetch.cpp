/*
 * Fetches event files from stations over FTP and holds the helpers that other commands share for
 * passwords, rate floors, file tags and failure lines. RunFetch sorts out which options go
 * together, then hands a list of stations to RunFleetFetch or handles a single station itself. For
 * one station it checks the output and opens the archive before it connects, downloads into a
 * copy, adds that copy to the archive and only then commits it to the output's name.
 */
#include "cli/cli_fetch.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "cli/cli_archived_history.h"
#include "cli/cli_duration.h"
#include "cli/cli_fleet.h"
#include "cli/cli_history.h"
#include "cli/cli_report.h"
#include "cli/cli_transfer_progress.h"
#if defined(_WIN32)
#include "cli/cli_standard_streams_win32.h"
#endif
#include "core/device/fetch_event_file.h"
#include "core/device/station_list.h"
#include "core/events/file_codes.h"
#include "core/files/atomic_file.h"
#include "core/session/file_layout.h"
#include "core/session/settings.h"
#include "core/session/settings_keys.h"
#include "core/text/cp1252.h"
#include "core/text/time_text.h"

// The environment may give another password, so that it never has to stand
// on a command line.
std::string LogonPassword() {
    // A variable that is set but empty counts as well: the empty password is returned and the
    // settings are not read.
    if (const char* fromEnvironment = std::getenv("QUELLON_FTP_PASSWORD")) {
        return fromEnvironment;
    }
    const CFileLayout layout = CFileLayout::Decide(ProcessLayoutInputs());
    const CSettings settings =
        LoadSettings(CIniFile::At(layout.SettingsFile()),
                     ReadDeploymentDefaultPassword(layout.DeploymentDirectory()));
    return settings.diag.GetPassword();
}

CResult<nsFTP::CRateFloor> RateFloorOf(const CFetchOptions& options) {
    // Both bounds are included: 1440min is exactly 24 hours and passes, while 500ms is a valid
    // duration but too short here.
    const std::optional<std::chrono::milliseconds> window =
        ParseDuration(options.timeout, std::chrono::seconds(1), std::chrono::hours(24));
    if (!window) {
        return UsageError("--timeout: '" + options.timeout +
                          "' is no time from 1 s to a day (e.g. 30s, 2min, 1h)");
    }
    // Only the window is set; the rate itself keeps the default of its type.
    nsFTP::CRateFloor floor;
    floor.window = *window;
    return floor;
}

std::string StationName(const CFetchOptions& options) {
    return CStationAddress{options.host, options.port}.Text();
}

std::string OneLine(const CStatus& status) {
    std::string line;
    // A run of line breaks becomes one blank, and breaks at the start vanish because the line is
    // still empty. "Timeout", CR, LF, "no reply", CR, LF gives "Timeout no reply" once the
    // trailing blank is cut below.
    for (const char c : status.Message().text) {
        if (c != '\n' && c != '\r') {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    // Added after the trimming, so the semicolon follows the message directly.
    if (!status.Diagnosis().empty()) {
        line += "; " + status.Diagnosis();
    }
    // Converted last, since the loop above works on single bytes, one per character in CP1252.
    return Cp1252ToUtf8(line);
}

// Compares without regard to case by raising the tag to capitals first, so "ar" finds AR. The
// table's own tags are compared as they stand and must be in capitals to match.
int FileCodeOfTag(const std::string& tag) {
    std::string upper;
    for (char c : tag) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a char above 127 may have.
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

int RunFetch(const CFetchOptions& options, const std::string& usage) {
    const bool several = !options.hostsFile.empty();
    // Equal means both or neither: with --hosts and --host the two sides are true, with none of
    // them both are false. Past this point exactly one is given.
    if (several == !options.host.empty()) {
        return Usage(UsageError("fetch needs one of --host (one station) and --hosts (a list)"),
                     usage);
    }
    const bool forwards = !options.forward.receivers.empty() ||
                          !options.forward.queueLimit.empty() || !options.forward.caFile.empty() ||
                          !options.zone.empty();
    // The message names one option even when more are given, in the order --forward, --zone,
    // --ca-file, --queue-limit.
    if (forwards && (!several || options.archive.empty())) {
        return Usage(UsageError(std::string(!options.forward.receivers.empty() ? "--forward"
                                            : !options.zone.empty()            ? "--zone"
                                            : !options.forward.caFile.empty()  ? "--ca-file"
                                                                               : "--queue-limit") +
                                ": fetch forwards the new events of --hosts from the archive: "
                                "give --hosts and --archive"),
                     usage);
    }
    if (several) {
        if (!options.output.empty() || options.outputDirectory.empty()) {
            return Usage(UsageError("--hosts: the files go into --output-dir DIR, not --output"),
                         usage);
        }
        return RunFleetFetch(options, usage);
    }
    if (options.output.empty() || !options.outputDirectory.empty()) {
        return Usage(
            UsageError("--host: the file goes to --output OUT; --output-dir is for --hosts"),
            usage);
    }
#if defined(_WIN32)
    // On Windows standard output is served through a scratch file: the fetch writes and commits it
    // like any output, and its bytes are copied to the stream at the end.
    const bool toStdout = options.output == kStandardStreamArgument;
    const CCliFile output = toStdout ? CCliFile{StandardOutputScratch(), kStandardOutputName}
                                     : OutputFileOf(options.output);
#else
    const CCliFile output = OutputFileOf(options.output);
#endif
    const auto failed = [&](const CStatus& status) {
        return ReportFailure(status, output, {output.shown});
    };
    const CResult<nsFTP::CRateFloor> floor = RateFloorOf(options);
    if (!floor) {
        return Usage(floor.Status(), usage);
    }
    // Before the station is asked for its file: an output that can never be
    // written would only be found out after the whole download.
    if (const CStatus writable = CheckWriteTarget(output.path); !writable) {
        return failed(WriteFileError(output.shown, writable.Diagnosis()));
    }
    // Opened before the download, so an archive that cannot be used is reported before the station
    // is contacted. The pointer may still be null afterwards; then no archive is kept.
    std::unique_ptr<CFetchArchive> archive;
    if (const int unopened = CFetchArchive::Open(options.archive, usage, archive); unopened != 0) {
        return unopened;
    }
    // Taken before the transfer, so the archive gets the time the load began, however long it
    // takes.
    const int64_t loadTime = CurrentCalendarTime();

    CFetchRequest request;
    request.logon.host = options.host;
    request.logon.port = options.port;
    request.logon.user = options.user;
    request.logon.password = LogonPassword();
    request.rateFloor = floor.Value();
    request.fileCode = FileCodeOfTag(options.file);
    request.targetPath = output.path;

    CTerminalProgress progress;
    // Holds a reference to progress, which therefore has to outlive the fetch.
    request.onData = [&progress](int64_t received, int64_t expected) {
        progress.OnData(received, expected);
    };
    CResult<CFetchedEventFile> fetched = FetchEventFile(request, progress);
    if (!fetched) {
        // A copy that could not be made beside the output is the output's
        // failure; every other is the station's, and names it.
        if (fetched.Kind() == EStatusKind::kWriteFailed) {
            return failed(WriteFileError(output.shown).WithDiagnosis(fetched.Status().Diagnosis()));
        }
        const std::string station = StationName(options);
        return ReportFailure(fetched.Status(), {station, station}, {});
    }
    // The fetched copy, before it is renamed to the output.
    const bool archived =
        archive == nullptr ||
        archive->AddFile(fetched->file.Path(), CStationAddress{options.host, options.port}.Text(),
                         fetched->remotePath, loadTime);
    // Runs even when the archive did not take the file: the user still gets the output, and only
    // the exit status tells of the archive.
    if (const CStatus committed = fetched->file.Commit(); !committed) {
        return failed(WriteFileError(output.shown, committed.Diagnosis()));
    }
#if defined(_WIN32)
    // Must follow the commit, as the scratch file has its final name only then.
    if (toStdout && !CopyToStandardOutput(output.path)) {
        return failed(WriteFileError(output.shown));
    }
#endif
    return archived ? 0 : kExitFailure;
}

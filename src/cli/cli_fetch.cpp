#include "cli/cli_fetch.h"

#include <memory>

#include "cli/cli_archived_history.h"
#include "cli/cli_fleet.h"
#include "cli/cli_forward.h"
#include "cli/cli_history.h"
#include "cli/cli_history_options.h"
#include "cli/cli_report.h"
#include "cli/cli_station.h"
#include "cli/cli_transfer_progress.h"
#if defined(_WIN32)
#include "cli/cli_standard_streams_win32.h"
#endif
#include "core/device/fetch_event_file.h"
#include "core/device/station_list.h"
#include "core/files/atomic_file.h"
#include "core/files/file_messages.h"
#include "core/text/time_text.h"

namespace {

// One station, its file saved as --output.
CCliStatus RunStationFetch(const CFetchOptions& options) {
    if (options.output.empty() || !options.outputDirectory.empty()) {
        return CCliStatus::BadUsage(
            UsageError("--host: the file goes to --output OUT; --output-dir is for --hosts"));
    }
#if defined(_WIN32)
    const bool toStdout = options.output == kStandardStreamArgument;
    const CCliFile output = toStdout ? CCliFile{StandardOutputScratch(), kStandardOutputName}
                                     : OutputFileOf(options.output);
#else
    const CCliFile output = OutputFileOf(options.output);
#endif
    const auto failed = [&](CStatus status) {
        return CCliStatus::FileFailure(std::move(status), output, {output.shown});
    };
    CResult<CFetchRequest> request = FetchRequestOf(options);
    if (!request) {
        return CCliStatus::BadUsage(request.Status());
    }
    // Before the station is asked for its file: an output that can never be
    // written would only be found out after the whole download.
    if (const CStatus writable = CheckWriteTarget(output.path); !writable) {
        return failed(WriteFileError(output.shown, writable.Diagnosis()));
    }
    std::unique_ptr<CFetchArchive> archive;
    if (CCliStatus opened = CFetchArchive::Open(options.archive, archive); !opened) {
        return opened;
    }
    const int64_t loadTime = CurrentCalendarTime();
    request->targetPath = output.path;

    CTerminalProgress progress;
    request->onData = [&progress](int64_t received, int64_t expected) {
        progress.OnData(received, expected);
    };
    CResult<CFetchedEventFile> fetched = FetchEventFile(request.Value(), progress);
    if (!fetched) {
        // A copy that could not be made beside the output is the output's
        // failure; every other is the station's, and names it.
        if (fetched.Kind() == EStatusKind::kWriteFailed) {
            return failed(WriteFileError(output.shown).WithDiagnosis(fetched.Status().Diagnosis()));
        }
        const std::string station = StationName(options);
        return CCliStatus::FileFailure(fetched.Status(), {station, station}, {});
    }
    // The fetched copy, before it is renamed to the output.
    const bool archived =
        archive == nullptr ||
        archive->AddFile(fetched->file.Path(), CStationAddress{options.host, options.port}.Text(),
                         fetched->remotePath, loadTime);
    if (const CStatus committed = fetched->file.Commit(); !committed) {
        return failed(WriteFileError(output.shown, committed.Diagnosis()));
    }
#if defined(_WIN32)
    if (toStdout && !CopyToStandardOutput(output.path)) {
        return failed(WriteFileError(output.shown));
    }
#endif
    return archived ? CCliStatus::Ok() : CCliStatus::Exit(kExitFailure);
}

CCliStatus RunFetch(const CFetchOptions& options) {
    const bool several = !options.hostsFile.empty();
    if (several == !options.host.empty()) {
        return CCliStatus::BadUsage(
            UsageError("fetch needs one of --host (one station) and --hosts (a list)"));
    }
    const bool forwards = !options.forward.receivers.empty() ||
                          !options.forward.queueLimit.empty() || !options.forward.caFile.empty() ||
                          !options.zone.empty();
    if (forwards && (!several || options.archive.empty())) {
        return CCliStatus::BadUsage(
            UsageError(std::string(!options.forward.receivers.empty() ? "--forward"
                                   : !options.zone.empty()            ? "--zone"
                                   : !options.forward.caFile.empty()  ? "--ca-file"
                                                                      : "--queue-limit") +
                       ": fetch forwards the new events of --hosts from the archive: "
                       "give --hosts and --archive"));
    }
    if (several) {
        if (!options.output.empty() || options.outputDirectory.empty()) {
            return CCliStatus::BadUsage(
                UsageError("--hosts: the files go into --output-dir DIR, not --output"));
        }
        return RunFleetFetch(options);
    }
    return RunStationFetch(options);
}

}  // namespace

CCliCommand AddFetchCommand(CLI::App& program) {
    auto options = std::make_shared<CFetchOptions>();
    CLI::App* fetch = program.add_subcommand(
        "fetch",
        "Fetch an event file from the station by FTP, as Open CPU does, and save it; or from "
        "every station of a list at once");
    CLI::Option* host = AddStationOptions(*fetch, *options);
    AddFetchArchiveOption(*fetch, options->archive);
    fetch->add_option("--output", options->output,
                      "File to save the event file as ('-': standard output, written once the "
                      "whole file has arrived), e.g. --output station.bin");
    CLI::Option* hosts = fetch->add_option(
        "--hosts", options->hostsFile,
        "Instead of --host: a list of stations, one IPv4 address (or ADDRESS:PORT) a line, "
        "'#' for comments ('-': standard input), e.g. --hosts plant.txt");
    hosts->excludes(host);
    fetch->add_option(
        "--output-dir", options->outputDirectory,
        "With --hosts: the directory (made when missing) that gets each station's file under the "
        "name Save As proposes (ADDRESS_TAG_yymmdd_HHMM.bin, with -PORT after the address for "
        "another port than 21), e.g. --output-dir fetched");
    fetch
        ->add_option("--parallel", options->parallel,
                     "With --hosts: how many stations are asked at once, 1 to 32 (default 8), "
                     "e.g. --parallel 16")
        ->needs(hosts);
    AddForwardOptions(*fetch, options->forward,
                      "With --hosts and --archive: hand each station's new events (those the "
                      "archive's add calls new, Debug too) to a receiver (may be given several "
                      "times), through the archive's outbox, queued in the add's own transaction; "
                      "at the end the receivers get what they can within 5 s, the rest waits "
                      "in the outbox for the next run: ");
    AddZoneOption(*fetch, options->zone,
                  "With --forward: the time zone the stations' clocks were set to (default: "
                  "each station's as the archive keeps it, archive station --zone)");
    fetch->footer(
        "The password is the settings' FtpPswd (or the deployment's default password), or "
        "the environment variable QUELLON_FTP_PASSWORD when it is set. With --hosts a table "
        "tells each station's bytes, time and result, in the list's order; the exit status is 1 "
        "when any station failed, and the others are fetched all the same.");
    return {fetch,
            {"fetch --host ADDR --file TAG --output OUT",
             "fetch --hosts FILE --file TAG --output-dir DIR"},
            [options] { return RunFetch(*options); }};
}

#include "cli/cli_service_report.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "core/config/path.h"
#include "core/events/event_file_header.h"
#include "core/files/atomic_file.h"
#include "core/files/file_messages.h"
#include "core/report/history_report.h"
#include "core/report/report_baseline.h"
#include "core/report/report_gatherer.h"
#include "core/report/report_html.h"
#include "core/report/service_report.h"
#include "core/text/program_version.h"

namespace {

struct CEarlierFile {
    CLoadedFile loaded;
    std::string argument;  // as the command line named it
    std::string name;      // as the page names it: the file's name alone
};

bool SameStationFile(const CEventBuffer& a, const CEventBuffer& b) {
    const std::optional<CEventFileHeader> first = ReadEventFileHeader(a);
    const std::optional<CEventFileHeader> second = ReadEventFileHeader(b);
    return first && second && first->stationIp == second->stationIp &&
           first->fileCode == second->fileCode;
}

// For each event file the earlier file of its station, if one was named.
// One of each: paired whatever their stations (the page says when they
// differ). Several: by station and station file; an earlier file that
// pairs with none, or a station named twice, is a usage error.
CResult<std::vector<const CEarlierFile*>> PairEarlierFiles(
    const std::vector<CLoadedFile>& loaded, const std::vector<CEarlierFile>& earlier) {
    std::vector<const CEarlierFile*> pairs(loaded.size(), nullptr);
    if (loaded.size() == 1 && earlier.size() == 1) {
        pairs[0] = earlier.data();
        return pairs;
    }
    for (const CEarlierFile& file : earlier) {
        bool paired = false;
        for (size_t i = 0; i < loaded.size(); ++i) {
            if (!SameStationFile(*file.loaded.history.buffer, *loaded[i].history.buffer)) {
                continue;
            }
            if (pairs[i] != nullptr) {
                return UsageError("--since-file: '" + pairs[i]->argument + "' and '" +
                                  file.argument + "' are both of the station of '" +
                                  loaded[i].input.shown + "'");
            }
            pairs[i] = &file;
            paired = true;
            break;
        }
        if (!paired) {
            return UsageError("--since-file: '" + file.argument +
                              "' is of none of the stations and station files named");
        }
    }
    return pairs;
}

// The earlier files, read before the walks: a wrong one stops the report
// before the work. Standard input is read once, by an event file or by an
// earlier one. Done, or what was wrong.
CCliStatus LoadEarlierFiles(const CServiceReportOptions& options,
                            std::vector<CEarlierFile>& earlier) {
    std::vector<std::string> named = options.history.eventFiles;
    named.insert(named.end(), options.sinceFiles.begin(), options.sinceFiles.end());
    const CResult<std::vector<CCliFile>> all = InputFilesOf(named);
    if (!all) {
        return CCliStatus::BadUsage(all.Status());
    }
    const size_t first = options.history.eventFiles.size();
    earlier.resize(options.sinceFiles.size());
    for (size_t i = 0; i < earlier.size(); ++i) {
        const CCliFile& input = all.Value()[first + i];
        if (CStatus target = CheckOutputTarget(input, options.htmlOut); !target) {
            return CCliStatus::FileFailure(std::move(target), input,
                                           NamedFiles(input, options.htmlOut));
        }
        if (CCliStatus loaded = LoadWithoutList(input, earlier[i].loaded); !loaded) {
            return loaded;
        }
        earlier[i].argument = options.sinceFiles[i];
        earlier[i].name = CPath::GetFileName(input.shown);
    }
    return CCliStatus::Ok();
}

CCliStatus WriteReport(const std::string& out, const std::string& html) {
    if (out == kStandardStreamArgument) {
        return StdoutWritten(WriteToStdout(html));
    }
    CStatus status = WriteFileAtomically(out, html);
    return status ? CCliStatus::Ok()
                  : CCliStatus::FileFailure(std::move(status), {out, out}, {out});
}

CCliStatus RunServiceReport(const CServiceReportOptions& options) {
    const std::string& out = options.htmlOut;
    CShownHistory prepared;
    std::vector<CCliFile> inputs;
    if (CCliStatus ready = PrepareSeveral(options.history, out, prepared, inputs); !ready) {
        return ready;
    }
    std::vector<CEarlierFile> earlier;
    if (CCliStatus read = LoadEarlierFiles(options, earlier); !read) {
        return read;
    }

    std::vector<CReportGatherer> gathered(inputs.size());
    std::vector<CLoadedFile> loaded;
    if (CCliStatus listed =
            LoadEachFile(inputs, prepared, loaded,
                         [&gathered](size_t file) { return gathered[file].Observers(); });
        !listed) {
        return listed;
    }
    CResult<std::vector<const CEarlierFile*>> pairs = PairEarlierFiles(loaded, earlier);
    if (!pairs) {
        return CCliStatus::BadUsage(pairs.Status());
    }

    CServiceReport report;
    report.limits.topCodes = options.history.topCodes;
    for (size_t i = 0; i < loaded.size(); ++i) {
        const CLoadedFile& file = loaded[i];
        CStationReportInput input;
        input.station = file.history.stationAddress;
        input.stationFile = CPath::GetFileName(file.history.loadedSource.remotePath);
        input.source = {EReportSourceKind::kFile, file.input.shown, {}};
        input.limits = report.limits;
        CStationReport station =
            MakeStationReport(std::move(gathered[i]), file.result.rows, std::move(input));
        if (const CEarlierFile* pair = pairs.Value()[i]) {
            station.baseline =
                CompareWithEarlier(*pair->loaded.history.buffer, *file.history.buffer,
                                   file.result.rows, station.oldestEntry, pair->name);
        }
        report.stations.push_back(std::move(station));
    }
    const CEventTextSnapshot& texts = loaded.front().result.rows.Texts();
    if (report.stations.size() > 1) {
        report.plant = MakePlantSummary(report.stations, texts, {}, report.limits);
    }
    // A bound counted back is told as the time it stands for where there is
    // one newest event to count from.
    report.header = MakeReportHeader(
        std::string(kProgramName) + " " + kProjectVersion + " (" + kProjectName + ")",
        prepared.catalog, prepared.query, texts,
        loaded.size() == 1 ? report.stations.front().newestEntry : std::nullopt);
    return WriteReport(out, ServiceReportHtml(report));
}

}  // namespace

CCliCommand AddReportCommand(CLI::App& program) {
    auto options = std::make_shared<CServiceReportOptions>();
    CLI::App* report = program.add_subcommand(
        "report",
        "Write the service report: one HTML page (it needs nothing else and prints on A4) with "
        "the events by priority, a timeline, the most frequent codes, the addresses with the "
        "most Fatal and Error events, the tasks and the newest Fatal and Error events in full");
    report
        ->add_option("EVENTFILE", options->history.eventFiles,
                     "Event file (.bin; '-': standard input); several files, one station's "
                     "each, get a section each and a plant summary on top")
        ->required()
        ->type_name("BIN");
    report
        ->add_option("--html", options->htmlOut,
                     "Write the page to OUT ('-': standard output), e.g. --html visit.html")
        ->required()
        ->type_name("OUT");
    report
        ->add_option("--since-file", options->sinceFiles,
                     "An earlier file of the station: the page tells what is new since then and "
                     "whether events may have been lost in between; with several event files "
                     "once per station, each matched by its header's station and file; e.g. "
                     "--since-file last_visit.bin")
        ->allow_extra_args(false)
        ->type_name("BIN");
    report->add_option("--top", options->history.topCodes,
                       "How many event codes the list of the most frequent ones holds "
                       "(default 10), e.g. --top 15");
    AddColumnsOption(*report, options->history.columns);
    AddQueryOptions(*report, options->history.query);
    AddCatalogOption(*report, options->history);
    report->footer(std::string(kQueryFooter) +
                   " Several event files, a plant's stations, get a section each and a "
                   "plant summary on top.");
    return {report, {"report EVENTFILE... --html OUT"}, [options] {
                return RunServiceReport(*options);
            }};
}

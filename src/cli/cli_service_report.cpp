#include "cli/cli_service_report.h"

#include <cstdio>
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
        pairs[0] = &earlier[0];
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
// earlier one. 0, or the exit status of what was wrong.
int LoadEarlierFiles(const CServiceReportOptions& options, const std::string& usage,
                     std::vector<CEarlierFile>& earlier) {
    std::vector<std::string> named = options.history.eventFiles;
    named.insert(named.end(), options.sinceFiles.begin(), options.sinceFiles.end());
    const CResult<std::vector<CCliFile>> all = InputFilesOf(named);
    if (!all) {
        return Usage(all.Status(), usage);
    }
    const size_t first = options.history.eventFiles.size();
    earlier.resize(options.sinceFiles.size());
    for (size_t i = 0; i < earlier.size(); ++i) {
        const CCliFile& input = all.Value()[first + i];
        if (const CStatus target = CheckOutputTarget(input, options.htmlOut); !target) {
            return ReportFailure(target, input, NamedFiles(input, options.htmlOut));
        }
        if (const int failed = LoadWithoutList(input, earlier[i].loaded); failed != 0) {
            return failed;
        }
        earlier[i].argument = options.sinceFiles[i];
        earlier[i].name = CPath::GetFileName(input.shown);
    }
    return 0;
}

int WriteReport(const std::string& out, const std::string& html) {
    if (out == kStandardStreamArgument) {
        if (WriteToStdout(html) && std::fflush(stdout) == 0) {
            return 0;
        }
        return ReportFailure(WriteFileError(kStandardOutputName),
                             {kStandardOutputPath, kStandardOutputName}, {kStandardOutputName});
    }
    const CStatus status = WriteFileAtomically(out, html);
    return status ? 0 : ReportFailure(status, {out, out}, {out});
}

}  // namespace

int RunServiceReport(const CServiceReportOptions& options, const std::string& usage) {
    const std::string& out = options.htmlOut;
    CShownHistory prepared;
    std::vector<CCliFile> inputs;
    if (const int failed = PrepareSeveral(options.history, usage, out, prepared, inputs);
        failed != 0) {
        return failed;
    }
    std::vector<CEarlierFile> earlier;
    if (const int failed = LoadEarlierFiles(options, usage, earlier); failed != 0) {
        return failed;
    }

    std::vector<CReportGatherer> gathered(inputs.size());
    std::vector<CLoadedFile> loaded;
    const int failed = LoadEachFile(
        inputs, prepared, loaded, [&gathered](size_t file) { return gathered[file].Observers(); });
    if (failed != 0) {
        return failed;
    }
    CResult<std::vector<const CEarlierFile*>> pairs = PairEarlierFiles(loaded, earlier);
    if (!pairs) {
        return Usage(pairs.Status(), usage);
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
        input.annotations = &file.annotations;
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

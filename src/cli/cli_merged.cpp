#include "cli/cli_merged.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "cli/cli_annotations.h"
#include "cli/cli_report.h"
#include "cli/cli_table.h"
#include "cli/cli_terminal.h"
#include "cli/cli_zones.h"
#include "core/config/path.h"
#include "core/events/event_file_header.h"
#include "core/events/event_messages.h"
#include "core/events/event_stats.h"
#include "core/events/info_lines.h"
#include "core/events/merged_lists.h"
#include "core/files/atomic_file.h"
#include "core/files/file_messages.h"
#include "core/view/data_export.h"
#include "core/view/export.h"
#include "core/view/export_lines.h"
#include "core/view/stats_report.h"

namespace {

std::vector<const CEventList*> ListsOf(const std::vector<CLoadedFile>& loaded) {
    std::vector<const CEventList*> lists;
    for (const CLoadedFile& file : loaded) {
        lists.push_back(&file.result.rows);
    }
    return lists;
}

std::vector<std::string> StationsOf(const std::vector<CLoadedFile>& loaded) {
    std::vector<std::string> stations;
    for (const CLoadedFile& file : loaded) {
        stations.push_back(file.history.stationAddress);
    }
    return stations;
}

// Nothing is loaded for an output that could never be written, nor for one
// that would overwrite one of the event files.
int CheckOutput(const std::string& out, const std::vector<CCliFile>& inputs) {
    const bool toStdout = out == kStandardStreamArgument;
    for (const CCliFile& input : inputs) {
        const CStatus target = CheckOutputTarget(input, out);
        if (!target) {
            return ReportFailure(target, input, NamedFiles(input, toStdout ? "" : out));
        }
    }
    return 0;
}

int WriteStdoutOrFail(bool written) {
    if (written && std::fflush(stdout) == 0) {
        return 0;
    }
    return ReportFailure(WriteFileError(kStandardOutputName),
                         {kStandardOutputPath, kStandardOutputName}, {kStandardOutputName});
}

// The texts, each once, in their order, separated by commas.
std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (std::find(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(i), texts[i]) ==
            texts.begin() + static_cast<std::ptrdiff_t>(i)) {
            joined += (joined.empty() ? "" : ", ") + texts[i];
        }
    }
    return joined;
}

}  // namespace

CResult<std::vector<CCliFile>> InputFilesOf(const std::vector<std::string>& arguments) {
    std::vector<CCliFile> inputs;
    bool standardInput = false;
    for (const std::string& argument : arguments) {
        if (argument == kStandardStreamArgument) {
            if (standardInput) {
                return UsageError("standard input ('-') can be read only once");
            }
            standardInput = true;
        }
        inputs.push_back(InputFileOf(argument));
    }
    return inputs;
}

int LoadEachFile(const std::vector<CCliFile>& inputs, const CShownHistory& prepared,
                 std::vector<CLoadedFile>& loaded,
                 const std::function<CWalkObservers(size_t file)>& observersOf) {
    const size_t count = inputs.size();
    loaded.clear();
    loaded.resize(count);
    std::vector<CStatus> statuses(count);
    std::vector<std::exception_ptr> thrown(count);
    // Each file is read and walked on its own; the query, the catalogue and
    // the observers of each file are only read, so the files share threads.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                CLoadedFile& file = loaded[i];
                file.input = inputs[i];
                ChooseLocalFile(file.history, file.input.path);
                CNoProgress progress;
                statuses[i] = LoadEventFile(file.history, progress);
                if (statuses[i]) {
                    file.annotations =
                        FileAnnotations(*file.history.buffer, prepared.annotationsFile);
                    file.result =
                        RefreshEventList(file.history,
                                         AnnotatedQuery(prepared.query, prepared.choice,
                                                        *file.history.buffer, file.annotations),
                                         prepared.catalog, progress,
                                         observersOf ? observersOf(i) : CWalkObservers{});
                    statuses[i] = file.result.status;
                }
            } catch (...) {
                thrown[i] = std::current_exception();
            }
        }
    };
    const size_t workers =
        std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The first failure in the command line's order, as one file after the
    // other would have met it.
    for (size_t i = 0; i < count; ++i) {
        if (thrown[i]) {
            std::rethrow_exception(thrown[i]);
        }
        if (!statuses[i]) {
            return ReportFailure(statuses[i], loaded[i].input, NamedFiles(loaded[i].input));
        }
    }
    return 0;
}

int LoadWithoutList(const CCliFile& input, CLoadedFile& loaded) {
    loaded.input = input;
    ChooseLocalFile(loaded.history, input.path);
    CNoProgress progress;
    CStatus status = LoadEventFile(loaded.history, progress);
    if (status) {
        const std::optional<CEventFileHeader> header = ReadEventFileHeader(*loaded.history.buffer);
        if (!header) {
            status = WrongHeaderSize();
        } else if (!header->IsSupportedVersion()) {
            status = VersionNotCompatible(header->version, kSupportedVersion);
        } else {
            ApplyRefreshToHistory(loaded.history, *header, nullptr);
            loaded.history.stationAddress =
                StationAddressText(loaded.history.loadedSource, *header);
        }
    }
    return status ? 0 : ReportFailure(status, input, NamedFiles(input));
}

int PrepareSeveral(const CHistoryOptions& options, const std::string& usage, const std::string& out,
                   CShownHistory& prepared, std::vector<CCliFile>& inputs) {
    if (const CStatus status = PrepareView(options, prepared); !status) {
        return Usage(status, usage);
    }
    CResult<std::vector<CCliFile>> named = InputFilesOf(options.eventFiles);
    if (!named) {
        return Usage(named.Status(), usage);
    }
    inputs = std::move(named).Value();
    return CheckOutput(out, inputs);
}

// The query, then the histories: of the files named (their output checked
// before any is read), or of the source.
int LoadSeveral(const CHistoryOptions& options, const std::string& usage, const std::string& out,
                const CHistoriesSource& source, CShownHistory& prepared,
                std::vector<CLoadedFile>& loaded,
                const std::function<CWalkObservers(size_t file)>& observersOf = {}) {
    if (source) {
        if (const CStatus status = PrepareView(options, prepared); !status) {
            return Usage(status, usage);
        }
        return source(prepared, out, loaded, observersOf);
    }
    std::vector<CCliFile> inputs;
    if (const int failed = PrepareSeveral(options, usage, out, prepared, inputs); failed != 0) {
        return failed;
    }
    return LoadEachFile(inputs, prepared, loaded, observersOf);
}

int RunShowSeveral(const CHistoryOptions& options, const std::string& usage,
                   const CHistoriesSource& source) {
    CShownHistory prepared;
    std::vector<CLoadedFile> loaded;
    // Each history's texts measured in their visible form as its walk goes;
    // the files are walked on threads of their own, an archive's stations
    // one after the other, and how many there are is known only then.
    std::map<size_t, CVisibleWidths> visible;
    std::mutex visibleMutex;
    const auto measured = [&](size_t history) {
        const std::lock_guard<std::mutex> lock(visibleMutex);
        return TableWalkObservers(visible[history]);
    };
    if (const int failed = LoadSeveral(options, usage, kStandardStreamArgument, source, prepared,
                                       loaded, measured);
        failed != 0) {
        return failed;
    }

    CTableLayout layout = TableLayoutFor(prepared, options.separator);
    const std::vector<std::string> stations = StationsOf(loaded);
    const std::vector<const CStationZone*> zones = ZonesOf(prepared, loaded);
    const bool utc = AnyZone(zones);
    if (utc) {
        AddUtcLead(layout);
    }
    layout.AddLead(kStationHeader, stations);
    for (size_t i = 0; i < loaded.size(); ++i) {
        layout.Widen(loaded[i].result.widths);
        layout.Widen(visible[i].Widths());
    }

    const CTableShape shape = TerminalShapeFor(options.color);
    std::string opening;
    // Each file's own info lines first: its station, version, rollover and
    // counts, which the merged table no longer tells.
    for (const CLoadedFile& file : loaded) {
        for (const std::string& line : file.result.infoLines) {
            AppendTableLine(opening, line + kLineEnd, shape);
        }
        AppendTableLine(opening, kLineEnd, shape);
    }
    AppendTableHeading(opening, layout, shape);
    const std::vector<const CEventList*> lists = ListsOf(loaded);
    const std::vector<CMergedRow> order = MergedOrder(lists, zones);
    std::vector<CUtcTexts> utcTexts;
    if (utc) {
        for (size_t i = 0; i < lists.size(); ++i) {
            utcTexts.emplace_back(*lists[i], zones[i]);
        }
    }
    // The station is the last lead column, after UTC where there is one.
    const CTableLeadOf leadOf = [&](const CMergedRow& row, size_t column) {
        return utc && column == 0 ? utcTexts[row.list].Of(row.row)
                                  : std::string_view(stations[row.list]);
    };
    return WriteStdoutOrFail(PrintTable(layout, shape, opening, {lists, &order, leadOf}));
}

int RunExportSeveral(const CHistoryOptions& options, const std::string& usage,
                     const CHistoriesSource& source) {
    if (!options.csvOut.empty() || !options.asciiOut.empty()) {
        return Usage(UsageError(std::string(options.csvOut.empty() ? "--ascii" : "--csv") +
                                ": the station's export describes one event file; for several "
                                "use --jsonl, --tsv or --sheet (with a Station field)"),
                     usage);
    }
    const struct {
        const std::string* out;
        EDataFormat format;
    } choices[] = {{&options.jsonlOut, EDataFormat::kJsonLines},
                   {&options.tsvOut, EDataFormat::kTsv},
                   {&options.sheetOut, EDataFormat::kSheet}};
    int count = 0;
    EDataFormat format = EDataFormat::kJsonLines;
    std::string out;
    for (const auto& choice : choices) {
        if (!choice.out->empty()) {
            ++count;
            format = choice.format;
            out = *choice.out;
        }
    }
    if (count != 1) {
        return Usage(UsageError("export needs exactly one of --csv, --ascii, --jsonl, --tsv and "
                                "--sheet, each with OUT"),
                     usage);
    }
    if (options.separator) {
        return Usage(UsageError("--sep: applies to --csv and --ascii of one event file"), usage);
    }
    if (!options.zone.empty() && format != EDataFormat::kJsonLines) {
        return Usage(UsageError("--zone: gives JSON Lines their time_utc; --tsv and --sheet have "
                                "no field for it"),
                     usage);
    }
    CShownHistory prepared;
    std::vector<CLoadedFile> loaded;
    // These formats pad nothing to the columns' widths: the walk makes no
    // texts, the export makes each row's once.
    const auto unmeasured = [](size_t) {
        CWalkObservers observers;
        observers.measureWidths = false;
        return observers;
    };
    if (const int failed = LoadSeveral(options, usage, out, source, prepared, loaded, unmeasured);
        failed != 0) {
        return failed;
    }
    const std::vector<const CEventList*> lists = ListsOf(loaded);
    const std::vector<const CStationZone*> zones = ZonesOf(prepared, loaded);
    const std::vector<CMergedRow> order = MergedOrder(lists, zones);
    const std::vector<std::string> stations = StationsOf(loaded);
    const CLeadFields lead{true, false};
    const CLeadOf leadOf = [&stations](const CMergedRow& row) {
        return CLeadValues{stations[row.list], {}};
    };
    const CMergedDataView view{
        lists, order, lead, leadOf, zones, [&](const CMergedRow& row) {
            return loaded[row.list].annotations.Find(lists[row.list]->Row(row.row).slot);
        }};
    if (out == kStandardStreamArgument) {
        return WriteStdoutOrFail(WriteMergedDataExport(format, view, prepared.columns,
                                                       StdoutExportSink(EVisibleEncoding::kUtf8)));
    }
    const CStatus status = MergedDataExportToFile(format, view, prepared.columns, out);
    return status ? 0 : ReportFailure(status, {out, out}, {out});
}

int RunStatsSeveral(const CHistoryOptions& options, const std::string& usage,
                    const CHistoriesSource& source) {
    const std::string& out = options.jsonlOut;
    const bool toStdout = out.empty() || out == kStandardStreamArgument;
    CShownHistory prepared;
    // One set of counts per history, made as its walk begins.
    std::deque<CEventStats> perFile;
    std::mutex made;
    std::vector<CLoadedFile> loaded;
    const int failed = LoadSeveral(options, usage, toStdout ? kStandardStreamArgument : out, source,
                                   prepared, loaded, [&perFile, &made](size_t file) {
                                       std::lock_guard<std::mutex> lock(made);
                                       if (perFile.size() <= file) {
                                           perFile.resize(file + 1);
                                       }
                                       CWalkObservers observers;
                                       observers.records = [&stats = perFile[file]](
                                                               const CEventRecord& record,
                                                               uint32_t) { stats.Add(record); };
                                       // The statistics pad nothing either.
                                       observers.measureWidths = false;
                                       return observers;
                                   });
    if (failed != 0) {
        return failed;
    }
    perFile.resize(loaded.size());
    CEventStats stats;
    std::vector<CStationEvents> perStation;
    std::vector<std::string> stations, files;
    for (size_t i = 0; i < loaded.size(); ++i) {
        stats.Merge(perFile[i]);
        const std::string file = CPath::GetFileName(loaded[i].history.loadedSource.remotePath);
        perStation.push_back({loaded[i].history.stationAddress, file, perFile[i].events});
        stations.push_back(loaded[i].history.stationAddress);
        files.push_back(file);
    }
    const CStatsReportInput report{stats,
                                   loaded.front().result.rows.Texts(),
                                   Joined(stations),
                                   Joined(files),
                                   options.topCodes,
                                   perStation};
    const std::string bytes =
        out.empty() ? TerminalLines(StatsText(report)) : StatsJsonLines(report);
    if (toStdout) {
        return WriteStdoutOrFail(WriteToStdout(bytes));
    }
    const CStatus status = WriteFileAtomically(out, bytes);
    return status ? 0 : ReportFailure(status, {out, out}, {out});
}

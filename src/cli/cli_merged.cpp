/*
 * Runs show, export and stats over several event histories, read from files or supplied by a
 * CHistoriesSource. Each command prepares one view, loads the histories into a vector of
 * CLoadedFile and then merges: show and export through an order of rows, stats by adding up
 * counts. The position in that vector ties everything together, as lists, stations, zones and the
 * observers' results are looked up by the same index. Files are loaded on several threads, so the
 * functions that hand out observers lock what they share.
 */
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

// The pointers lead into loaded, which must not be resized or destroyed while they are in use.
// List i belongs to history i, the number a merged row carries in its list member.
std::vector<const CEventList*> ListsOf(const std::vector<CLoadedFile>& loaded) {
    std::vector<const CEventList*> lists;
    for (const CLoadedFile& file : loaded) {
        lists.push_back(&file.result.rows);
    }
    return lists;
}

// Two files of one station give its address twice: the entries must stay in step with loaded,
// since rows look up their station by list number.
std::vector<std::string> StationsOf(const std::vector<CLoadedFile>& loaded) {
    std::vector<std::string> stations;
    for (const CLoadedFile& file : loaded) {
        stations.push_back(file.history.stationAddress);
    }
    return stations;
}

// Nothing is loaded for an output that could never be written, nor for one
// that would overwrite one of the event files.
CCliStatus CheckOutput(const std::string& out, const std::vector<CCliFile>& inputs) {
    const bool toStdout = out == kStandardStreamArgument;
    for (const CCliFile& input : inputs) {
        CStatus target = CheckOutputTarget(input, out);
        if (!target) {
            // NamedFiles includes standard output's name already, so for "-" it gets an empty text
            // and adds nothing further.
            return CCliStatus::FileFailure(std::move(target), input,
                                           NamedFiles(input, toStdout ? "" : out));
        }
    }
    return CCliStatus::Ok();
}

// What a data format or the statistics wrote to a file.
CCliStatus WrittenToFile(CStatus status, const std::string& out) {
    return status ? CCliStatus::Ok()
                  : CCliStatus::FileFailure(std::move(status), {out, out}, {out});
}

// The texts, each once, in their order, separated by commas.
std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Only the texts before position i are searched, and finding none yields the end of that
        // range. "A", "B", "A" gives "A, B": the third finds the first and is left out.
        if (std::find(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(i), texts[i]) ==
            texts.begin() + static_cast<std::ptrdiff_t>(i)) {
            joined += (joined.empty() ? "" : ", ") + texts[i];
        }
    }
    return joined;
}

// The zone of each history: --zone where it is given, else its own.
std::vector<const CStationZone*> ZonesOf(const CShownHistory& prepared,
                                         const std::vector<CLoadedFile>& loaded) {
    std::vector<const CStationZone*> zones;
    for (const CLoadedFile& file : loaded) {
        // The pointers lead into prepared and loaded, so both must outlive the result. A history
        // without either zone gets a null pointer, which keeps the indexes in step.
        zones.push_back(prepared.zone ? &*prepared.zone : file.zone ? &*file.zone : nullptr);
    }
    return zones;
}

}  // namespace

// Keeps the order of the command line, which later decides the numbering of the histories and
// which failure is reported. A second "-" is refused because the first would already have consumed
// the stream.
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

// The workers draw file numbers from a common counter and put each outcome in the slot of that
// number; failures are looked at only after all threads have been joined. observersOf may be
// called from several threads at once and must do its own locking; an empty one means default
// observers.
CCliStatus LoadEachFile(const std::vector<CCliFile>& inputs, const CShownHistory& prepared,
                        std::vector<CLoadedFile>& loaded,
                        const std::function<CWalkObservers(size_t file)>& observersOf) {
    const size_t count = inputs.size();
    loaded.clear();
    // The three vectors get their full size before a thread starts and do not grow afterwards.
    // Each worker touches only the elements of the numbers it drew, so they need no lock.
    loaded.resize(count);
    std::vector<CStatus> statuses(count);
    std::vector<std::exception_ptr> thrown(count);
    // Each file is read and walked on its own; the query, the catalogue and
    // the observers of each file are only read, so the files share threads.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // fetch_add gives each number to one worker only. With 3 files and 2 workers the numbers
        // 0, 1 and 2 are loaded, and the draws of 3 and 4 end the two loops.
        for (size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                CLoadedFile& file = loaded[i];
                file.input = inputs[i];
                ChooseLocalFile(file.history, file.input.path);
                CNoProgress progress;
                statuses[i] = LoadEventFile(file.history, progress);
                // The buffer is dereferenced only after a successful load; a failed file keeps its
                // status and the worker goes on to the next.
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
                // An exception leaving a thread's function would end the program through
                // std::terminate, so it is kept for the calling thread.
                thrown[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, hence at least 1. Five files
    // on 8 hardware threads take 5 workers, twenty take 8.
    const size_t workers =
        std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is a worker too: 4 workers are 3 new threads and the
    // call of work() below.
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
        // The exception is looked at first, as a status may still read as success when its file
        // threw.
        if (thrown[i]) {
            std::rethrow_exception(thrown[i]);
        }
        if (!statuses[i]) {
            return CCliStatus::FileFailure(statuses[i], loaded[i].input,
                                           NamedFiles(loaded[i].input));
        }
    }
    return CCliStatus::Ok();
}

// Loads one file and takes the station's address from its header without walking the events, so
// result keeps no rows. The header's presence and version are therefore checked here, before
// anything is taken from it.
CCliStatus LoadWithoutList(const CCliFile& input, CLoadedFile& loaded) {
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
    return status ? CCliStatus::Ok() : CCliStatus::FileFailure(status, input, NamedFiles(input));
}

// The options and the file names fail as bad usage, an unsuitable output as a file failure. On
// success inputs holds the files in the order they were named.
CCliStatus PrepareSeveral(const CHistoryOptions& options, const std::string& out,
                          CShownHistory& prepared, std::vector<CCliFile>& inputs) {
    if (CStatus status = PrepareView(options, prepared); !status) {
        return CCliStatus::BadUsage(std::move(status));
    }
    CResult<std::vector<CCliFile>> named = InputFilesOf(options.eventFiles);
    if (!named) {
        return CCliStatus::BadUsage(named.Status());
    }
    inputs = std::move(named).Value();
    return CheckOutput(out, inputs);
}

// The query, then the histories: of the files named (their output checked
// before any is read), or of the source.
CCliStatus LoadSeveral(const CHistoryOptions& options, const std::string& out,
                       const CHistoriesSource& source, CShownHistory& prepared,
                       std::vector<CLoadedFile>& loaded,
                       const std::function<CWalkObservers(size_t file)>& observersOf = {}) {
    // With a source there are no input files to compare the output with here; the source receives
    // out along with the prepared view.
    if (source) {
        if (CStatus status = PrepareView(options, prepared); !status) {
            return CCliStatus::BadUsage(std::move(status));
        }
        return source(prepared, out, loaded, observersOf);
    }
    std::vector<CCliFile> inputs;
    if (CCliStatus ready = PrepareSeveral(options, out, prepared, inputs); !ready) {
        return ready;
    }
    return LoadEachFile(inputs, prepared, loaded, observersOf);
}

CCliStatus RunShowSeveral(const CHistoryOptions& options, const CHistoriesSource& source) {
    CShownHistory prepared;
    std::vector<CLoadedFile> loaded;
    // Each history's texts measured in their visible form as its walk goes;
    // the files are walked on threads of their own, an archive's stations
    // one after the other, and how many there are is known only then.
    std::map<size_t, CVisibleWidths> visible;
    std::mutex visibleMutex;
    const auto measured = [&](size_t history) {
        // The lock covers the insertion into the map. A std::map leaves its other elements in
        // place when one is added, so a walk already measuring into its entry is not disturbed.
        const std::lock_guard<std::mutex> lock(visibleMutex);
        return TableWalkObservers(visible[history]);
    };
    // The output is given as "-", so a standard output that leads to one of the event files is
    // refused before loading.
    if (CCliStatus listed =
            LoadSeveral(options, kStandardStreamArgument, source, prepared, loaded, measured);
        !listed) {
        return listed;
    }

    CTableLayout layout = TableLayoutFor(prepared, options.separator);
    const std::vector<std::string> stations = StationsOf(loaded);
    const std::vector<const CStationZone*> zones = ZonesOf(prepared, loaded);
    // One history with a zone is enough to give the whole table the UTC column.
    const bool utc = AnyZone(zones);
    if (utc) {
        AddUtcLead(layout);
    }
    // Must follow AddUtcLead: leadOf below counts on UTC being column 0 and the station column 1,
    // or the station being column 0 without UTC.
    layout.AddLead(kStationHeader, stations);
    // One table holds the rows of all histories, so its columns take in the widths of each. A
    // history whose observers were never asked for gets an empty entry from visible[i].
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
    // Made for histories without a zone as well, so that utcTexts[row.list] fits the list's
    // number.
    if (utc) {
        for (size_t i = 0; i < lists.size(); ++i) {
            utcTexts.emplace_back(*lists[i], zones[i]);
        }
    }
    // The station is the last lead column, after UTC where there is one.
    const CTableLeadOf leadOf = [&](const CMergedRow& row, size_t column) {
        // Station texts are returned as views into stations, which lives until PrintTable is done.
        return utc && column == 0 ? utcTexts[row.list].Of(row.row)
                                  : std::string_view(stations[row.list]);
    };
    return StdoutWritten(
        PrintTable(layout, shape, opening, {lists, &order, leadOf, options.explain}));
}

CCliStatus RunExportSeveral(const CHistoryOptions& options, const CHistoriesSource& source) {
    // The checks from here to the load depend on the options alone, so a wrong combination is
    // reported before a file is opened.
    const std::vector<CChosenOutput> stationExports =
        GivenOutputs(options.outputs, IsStationExport);
    if (!stationExports.empty()) {
        return CCliStatus::BadUsage(
            UsageError(std::string(stationExports.front().format->option) +
                       ": the station's export describes one event file; for several use " +
                       OutputOptionNames(IsDataFormat, "or") + " (with a Station field)"));
    }
    const std::vector<CChosenOutput> given = GivenOutputs(options.outputs, IsDataFormat);
    // Neither none nor two will do: the code below writes a single format to a single target.
    if (given.size() != 1) {
        return CCliStatus::BadUsage(ExportNeedsOneOutput());
    }
    const EDataFormat format = given.front().format->dataFormat;
    const std::string& out = given.front().out;
    if (options.separator) {
        return CCliStatus::BadUsage(UsageError("--sep: applies to " +
                                               OutputOptionNames(IsStationExport, "and") +
                                               " of one event file"));
    }
    // A zone is refused rather than ignored where the chosen format has no UTC field to put it in.
    if (!options.zone.empty() && !given.front().format->utcTimes) {
        return CCliStatus::BadUsage(UsageError(
            "--zone: gives JSON Lines their time_utc; " +
            OutputOptionNames([](const COutputFormat& f) { return IsDataFormat(f) && !f.utcTimes; },
                              "and") +
            " have no field for it"));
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
    if (CCliStatus listed = LoadSeveral(options, out, source, prepared, loaded, unmeasured);
        !listed) {
        return listed;
    }
    const std::vector<const CEventList*> lists = ListsOf(loaded);
    const std::vector<const CStationZone*> zones = ZonesOf(prepared, loaded);
    const std::vector<CMergedRow> order = MergedOrder(lists, zones);
    const std::vector<std::string> stations = StationsOf(loaded);
    // The two flags go with the two values leadOf returns: the station is on, the other is off and
    // stays empty.
    const CLeadFields lead{true, false};
    const CLeadOf leadOf = [&stations](const CMergedRow& row) {
        return CLeadValues{stations[row.list], {}};
    };
    const CMergedDataView view{
        lists, order, lead, leadOf, zones, [&](const CMergedRow& row) {
            // Annotations are kept by slot in the history's own file, not by merged position. Row
            // 5 of list 1 is looked up in loaded[1].annotations under the slot which that row
            // names.
            return loaded[row.list].annotations.Find(lists[row.list]->Row(row.row).slot);
        }};
    if (out == kStandardStreamArgument) {
        return StdoutWritten(WriteMergedDataExport(format, view, prepared.columns,
                                                   StdoutExportSink(EVisibleEncoding::kUtf8)));
    }
    return WrittenToFile(MergedDataExportToFile(format, view, prepared.columns, out), out);
}

CCliStatus RunStatsSeveral(const CHistoryOptions& options, const CHistoriesSource& source) {
    const std::string& out = options.statsJsonlOut;
    // An empty out and "-" both go to standard output, but differ in form: the first gives the
    // text report, the second JSON Lines.
    const bool toStdout = out.empty() || out == kStandardStreamArgument;
    CShownHistory prepared;
    // One set of counts per history, made as its walk begins.
    std::deque<CEventStats> perFile;
    std::mutex made;
    std::vector<CLoadedFile> loaded;
    CCliStatus listed = LoadSeveral(options, toStdout ? kStandardStreamArgument : out, source,
                                    prepared, loaded, [&perFile, &made](size_t file) {
                                        std::lock_guard<std::mutex> lock(made);
                                        // Walks may begin in any order: if file 2 comes first, the
                                        // deque grows to 3 and files 0 and 1 find their places
                                        // ready. Growing a deque at its end leaves references to
                                        // its elements valid, which the observers already handed
                                        // out need; a vector could move them.
                                        if (perFile.size() <= file) {
                                            perFile.resize(file + 1);
                                        }
                                        CWalkObservers observers;
                                        // Runs for the walk's records without the lock, as each
                                        // walk adds only to its own counts.
                                        observers.records = [&stats = perFile[file]](
                                                                const CEventRecord& record,
                                                                uint32_t) { stats.Add(record); };
                                        // The statistics pad nothing either.
                                        observers.measureWidths = false;
                                        return observers;
                                    });
    if (!listed) {
        return listed;
    }
    // Histories at the end whose observers were never asked for have no counts yet; they get empty
    // ones, so that perFile[i] exists for each loaded history.
    perFile.resize(loaded.size());
    CEventStats stats;
    std::vector<CStationEvents> perStation;
    std::vector<std::string> stations, files;
    for (size_t i = 0; i < loaded.size(); ++i) {
        // The total is built from the counts per history, while perStation keeps one entry for
        // each history, even when two have the same station.
        stats.Merge(perFile[i]);
        const std::string file = CPath::GetFileName(loaded[i].history.loadedSource.remotePath);
        perStation.push_back({loaded[i].history.stationAddress, file, perFile[i].events});
        stations.push_back(loaded[i].history.stationAddress);
        files.push_back(file);
    }
    // At least one history must be loaded, as the texts come from the first one's rows. Joined
    // names a repeated station or file once.
    const CStatsReportInput report{stats,
                                   loaded.front().result.rows.Texts(),
                                   Joined(stations),
                                   Joined(files),
                                   options.topCodes,
                                   perStation};
    const std::string bytes =
        out.empty() ? TerminalLines(StatsText(report)) : StatsJsonLines(report);
    if (toStdout) {
        return StdoutWritten(WriteToStdout(bytes));
    }
    return WrittenToFile(WriteFileAtomically(out, bytes), out);
}

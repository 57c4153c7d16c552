#include "cli/cli_diff.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "cli/cli_table.h"
#include "cli/cli_terminal.h"
#include "core/events/event_file_header.h"
#include "core/events/history_comparison.h"
#include "core/events/merged_lists.h"
#include "core/events/query.h"
#include "core/events/ring_walk.h"
#include "core/events/station_time.h"
#include "core/files/file_messages.h"
#include "core/text/cp1252.h"
#include "core/text/path_text.h"
#include "core/view/data_export.h"
#include "core/view/export.h"
#include "core/view/export_lines.h"

namespace {

// The files in the command line's order; in the merge the newer comes first.
constexpr size_t kOlder = 0;
constexpr size_t kNewer = 1;
constexpr uint32_t kOlderInMerge = 1;
constexpr const char* kNewWord = "new";
constexpr const char* kVanishedWord = "vanished";
constexpr const char* kBothWord = "both";

// Which of the rows each file contributes, in its list order.
struct CDiffRows {
    std::vector<std::vector<uint32_t>> ofList{2};
    size_t fresh = 0, vanished = 0, both = 0;
};

CDiffRows ChooseRows(const CDiffOptions& options, const std::vector<CLoadedFile>& loaded,
                     const CHistoryComparison& comparison) {
    CDiffRows rows;
    const CEventList& newer = loaded[kNewer].result.rows;
    if (options.all) {
        // Every row of the newer file: one allocation, no slack of growth.
        rows.ofList[kNewer].reserve(newer.RowCount());
    }
    for (uint32_t row = 0; row < newer.RowCount(); ++row) {
        const bool isNew = comparison.IsNew(newer.Row(row).slot);
        (isNew ? rows.fresh : rows.both) += 1;
        if ((isNew && !options.vanished) || options.all) {
            rows.ofList[kNewer].push_back(row);
        }
    }
    const CEventList& older = loaded[kOlder].result.rows;
    for (uint32_t row = 0; row < older.RowCount(); ++row) {
        if (comparison.IsVanished(older.Row(row).slot)) {
            ++rows.vanished;
            if (options.vanished || options.all) {
                rows.ofList[kOlder].push_back(row);
            }
        }
    }
    return rows;
}

// The chosen rows in the merge's order (the newer file's first), moved out
// of rows: with --all they are every row of the newer file, and nothing
// needs them after the merge, so they are neither copied nor kept.
std::vector<std::vector<uint32_t>> NewerFirst(CDiffRows& rows) {
    std::vector<std::vector<uint32_t>> chosen(2);
    chosen[0] = std::move(rows.ofList[kNewer]);
    chosen[1] = std::move(rows.ofList[kOlder]);
    return chosen;
}

// The vanished events the query shows, when the older file is not listed:
// each matched as its walk would match it, a bound counted back going from
// its newest event.
size_t VanishedShown(const CEventBuffer& older, const CHistoryComparison& comparison,
                     const CShownHistory& prepared) {
    std::optional<CStationTime> newest;
    if (prepared.query.NeedsNewestTime()) {
        const std::optional<CEventFileHeader> header = ReadEventFileHeader(older);
        VisitRingEntries(older, header && header->IsWrapped(),
                         [&newest](const CEventRecord& record) { newest = StationTimeOf(record); });
    }
    const CQueryMatcher matcher(prepared.query, newest);
    const CEventTextSnapshot texts = prepared.catalog.TakeSnapshot();
    size_t shown = 0;
    for (const uint32_t slot : comparison.VanishedSlots()) {
        CEventRecord record(older);
        record.Seek(uint64_t{slot} * kSlotSize);
        record.ReadNext();
        shown += matcher.Matches(record, texts) ? 1 : 0;
    }
    return shown;
}

// A comparison of two stations' files is rarely what was meant.
void WarnOfDifferentSources(const std::vector<CLoadedFile>& loaded) {
    const CEventHistory& older = loaded[kOlder].history;
    const CEventHistory& newer = loaded[kNewer].history;
    if (older.stationAddress != newer.stationAddress ||
        older.loadedSource.fileCode != newer.loadedSource.fileCode) {
        ReportWarning("the two files are of different stations or station files (" +
                      Cp1252ToUtf8(older.stationAddress + " " + older.loadedSource.remotePath +
                                   ", " + newer.stationAddress + " " +
                                   newer.loadedSource.remotePath) +
                      ")");
    }
}

bool WriteTable(const CDiffOptions& options, const CShownHistory& prepared,
                const std::vector<const CEventList*>& lists, const std::vector<CLoadedFile>& loaded,
                const std::vector<CVisibleWidths>& visible, const std::vector<CMergedRow>& order,
                const CLeadOf& leadOf) {
    CTableLayout layout = TableLayoutFor(prepared, options.view.separator);
    if (options.all) {
        layout.AddLead(kChangeHeader, {kNewWord, kVanishedWord, kBothWord});
    }
    for (size_t file = 0; file < loaded.size(); ++file) {
        layout.Widen(loaded[file].result.widths);
        layout.Widen(visible[file].Widths());
    }
    const CTableShape shape = TerminalShapeFor(options.view.color);
    std::string opening;
    AppendTableHeading(opening, layout, shape);
    const CTableLeadOf changeOf = [&leadOf](const CMergedRow& row, size_t) {
        return leadOf(row).change;
    };
    return PrintTable(layout, shape, opening, {lists, &order, changeOf});
}

CCliStatus RunDiff(const CDiffOptions& options) {
    const CHistoryOptions& view = options.view;
    if (options.vanished && options.all) {
        return CCliStatus::BadUsage(UsageError("choose one of --vanished and --all"));
    }
    const std::vector<CChosenOutput> given = GivenOutputs(view.outputs);
    if (given.size() > 1) {
        return CCliStatus::BadUsage(
            UsageError("choose one of " + OutputOptionNames(IsOfferedByComparison, "and")));
    }
    const std::string* out = given.empty() ? nullptr : &given.front().out;
    const EDataFormat format =
        given.empty() ? EDataFormat::kJsonLines : given.front().format->dataFormat;
    if (out != nullptr && view.separator) {
        return CCliStatus::BadUsage(UsageError("--sep: applies to the table diff prints; " +
                                               OutputOptionNames(IsOfferedByComparison, "and") +
                                               " have a separator of their own"));
    }
    CShownHistory prepared;
    if (CStatus status = PrepareView(view, prepared); !status) {
        return CCliStatus::BadUsage(std::move(status));
    }
    const CResult<std::vector<CCliFile>> inputs = InputFilesOf({options.oldFile, options.newFile});
    if (!inputs) {
        return CCliStatus::BadUsage(inputs.Status());
    }
    const std::string target = out != nullptr ? *out : std::string(kStandardStreamArgument);
    const bool toStdout = target == kStandardStreamArgument;
    for (const CCliFile& input : inputs.Value()) {
        CStatus checked = CheckOutputTarget(input, target);
        if (!checked) {
            return CCliStatus::FileFailure(std::move(checked), input,
                                           NamedFiles(input, toStdout ? "" : target));
        }
    }
    // The older file's events are listed only when some of them are shown:
    // for the new events alone its bytes are enough.
    std::vector<CLoadedFile> loaded;
    // The table's widths of the texts from outside, measured in the walks.
    // The data formats pad nothing, so their walks make no texts.
    std::vector<CVisibleWidths> visible(2);
    const auto observersOf = [&visible, out](size_t file) {
        if (out == nullptr) {
            return TableWalkObservers(visible[file]);
        }
        CWalkObservers observers;
        observers.measureWidths = false;
        return observers;
    };
    if (options.vanished || options.all) {
        if (CCliStatus both = LoadEachFile(inputs.Value(), prepared, loaded, observersOf); !both) {
            return both;
        }
    } else {
        loaded.resize(1);
        if (CCliStatus older = LoadWithoutList(inputs.Value()[kOlder], loaded[kOlder]); !older) {
            return older;
        }
        std::vector<CLoadedFile> newer;
        if (CCliStatus listed =
                LoadEachFile({inputs.Value()[kNewer]}, prepared, newer,
                             [&observersOf](size_t) { return observersOf(kNewer); });
            !listed) {
            return listed;
        }
        loaded.push_back(std::move(newer.front()));
    }
    WarnOfDifferentSources(loaded);

    const CHistoryComparison comparison =
        CompareHistories(*loaded[kOlder].history.buffer, *loaded[kNewer].history.buffer);
    CDiffRows rows = ChooseRows(options, loaded, comparison);
    if (!options.vanished && !options.all) {
        rows.vanished = VanishedShown(*loaded[kOlder].history.buffer, comparison, prepared);
    }
    // Newest first, as show lists them; vanished events among the others by
    // their time stamps. The newer file's rows come first in the merge.
    const std::vector<const CEventList*> lists = {&loaded[kNewer].result.rows,
                                                  &loaded[kOlder].result.rows};
    const std::vector<CMergedRow> order = MergeByTime(lists, NewerFirst(rows));
    const CLeadOf leadOf = [&](const CMergedRow& row) {
        if (row.list == kOlderInMerge) {
            return CLeadValues{{}, kVanishedWord};
        }
        const bool isNew = comparison.IsNew(lists[row.list]->Row(row.row).slot);
        return CLeadValues{{}, isNew ? kNewWord : kBothWord};
    };

    std::cerr << kProgramName << ": " << rows.fresh << " new, " << rows.vanished << " vanished, "
              << rows.both << " in both" << std::endl;
    CCliStatus written;
    if (out == nullptr) {
        written =
            StdoutWritten(WriteTable(options, prepared, lists, loaded, visible, order, leadOf));
    } else {
        const CLeadFields lead{false, options.all};
        const CMergedDataView dataView{lists, order, lead, leadOf};
        if (toStdout) {
            written = StdoutWritten(WriteMergedDataExport(
                format, dataView, prepared.columns, StdoutExportSink(EVisibleEncoding::kUtf8)));
        } else if (CStatus status =
                       MergedDataExportToFile(format, dataView, prepared.columns, target);
                   !status) {
            written = CCliStatus::FileFailure(std::move(status), {target, target}, {target});
        }
    }
    if (!written) {
        return written;
    }
    const bool differs = rows.fresh + rows.vanished > 0;
    return options.exitCode && differs ? CCliStatus::Exit(kExitDifferences) : CCliStatus::Ok();
}

}  // namespace

CCliCommand AddDiffCommand(CLI::App& program) {
    auto options = std::make_shared<CDiffOptions>();
    CLI::App* diff = program.add_subcommand(
        "diff",
        "Compare two saved histories of one station: the events that are new in NEW (default), "
        "those that vanished from OLD, or all with their change");
    diff->add_option("OLD", options->oldFile, "The older event file ('-': standard input)")
        ->required();
    diff->add_option("NEW", options->newFile, "The newer event file ('-': standard input)")
        ->required();
    diff->add_flag("--vanished", options->vanished,
                   "The events OLD holds and NEW no longer does (the ring overwrote them, or the "
                   "station was cleared), e.g. diff old.bin new.bin --vanished");
    diff->add_flag("--all", options->all,
                   "Every event of both files, each with its change (new, vanished or both) in "
                   "a first column, e.g. diff old.bin new.bin --all");
    diff->add_flag("--exit-code", options->exitCode,
                   "Exit with 3 when the files differ in what the filters show (new or vanished "
                   "events), as git diff --exit-code; e.g. --exit-code");
    AddOutputOptions(*diff, options->view.outputs, EOutputOffer::kComparison);
    AddTableOptions(*diff, options->view);
    diff->footer(
        std::string(kQueryFooter) +
        " Events are matched by their records (time stamp, task, address, priority, code, "
        "repeat count and additional information), not by their slots or counters, so a ring "
        "that wrapped or a station that was cleared in between is told right. Without " +
        OutputOptionNames(IsOfferedByComparison, "or") +
        " the events are printed as show prints them, newest first; a line on standard error "
        "counts the new, vanished and both. Exit status: 0, or 3 with --exit-code when there "
        "are differences.");
    return {diff, {"diff OLD NEW"}, [options] { return RunDiff(*options); }};
}

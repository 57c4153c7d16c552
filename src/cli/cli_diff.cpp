/*
 * Compares two saved event files and writes the events that only one of them holds, or the events
 * of both, as a table, JSON Lines, TSV or a sheet. RunDiff settles the options first, then loads
 * both files, has their records matched, lets ChooseRows pick row numbers per file and merges
 * those into one order for the writer. The older file gets a row list only when its events are
 * shown; otherwise VanishedShown counts them from its bytes. Two index orders meet here: the
 * loaded files stand older first, the lists given to the merge newer first. The counts go to
 * standard error, apart from the data.
 */
#include "cli/cli_diff.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string_view>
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
// A merged row's list number follows the merge's order, so the older file is 1 there although it
// is loaded[0]. Swapping the two lists without this constant would label new events as vanished.
constexpr uint32_t kOlderInMerge = 1;
constexpr const char* kNewWord = "new";
constexpr const char* kVanishedWord = "vanished";
constexpr const char* kBothWord = "both";

// Which of the rows each file contributes, in its list order.
struct CDiffRows {
    // The brace holds a size, as 2 does not convert implicitly to an inner vector: two empty
    // lists, indexed by kOlder and kNewer. Each is filled with ascending row numbers.
    std::vector<std::vector<uint32_t>> ofList{2};
    // Counted whether or not the row is chosen, so the summary has its three numbers in each mode.
    size_t fresh = 0, vanished = 0, both = 0;
};

// Walks the newer list, then the older one, asking the comparison about each row's slot. If the
// newer file's rows are new, common, new, then fresh is 2 and both is 1; its chosen rows are 0 and
// 2 by default, none with --vanished, and 0, 1, 2 with --all.
CDiffRows ChooseRows(const CDiffOptions& options, const std::vector<CLoadedFile>& loaded,
                     const CHistoryComparison& comparison) {
    CDiffRows rows;
    const CEventList& newer = loaded[kNewer].result.rows;
    for (uint32_t row = 0; row < newer.RowCount(); ++row) {
        const bool isNew = comparison.IsNew(newer.Row(row).slot);
        (isNew ? rows.fresh : rows.both) += 1;
        if ((isNew && !options.vanished) || options.all) {
            rows.ofList[kNewer].push_back(row);
        }
    }
    // A common event is counted and listed from the newer file alone, so the older one adds just
    // its vanished rows and --all does not show the pair twice.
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

// The vanished events the query shows, when the older file is not listed:
// each matched as its walk would match it, a bound counted back going from
// its newest event.
size_t VanishedShown(const CEventBuffer& older, const CHistoryComparison& comparison,
                     const CShownHistory& prepared) {
    // Stays empty when the query has no bound that counts back; the walk over the whole ring is
    // then spared.
    std::optional<CStationTime> newest;
    if (prepared.query.NeedsNewestTime()) {
        const std::optional<CEventFileHeader> header = ReadEventFileHeader(older);
        // Each record overwrites the time of the one before, so what remains is the time of the
        // last record visited. A header that cannot be read counts as not wrapped.
        VisitRingEntries(older, header && header->IsWrapped(),
                         [&newest](const CEventRecord& record) { newest = StationTimeOf(record); });
    }
    const CQueryMatcher matcher(prepared.query, newest);
    // Taken once before the loop, so each vanished event is matched against the same texts.
    const CEventTextSnapshot texts = prepared.catalog.TakeSnapshot();
    size_t shown = 0;
    for (const uint32_t slot : comparison.VanishedSlots()) {
        CEventRecord record(older);
        // The slot is widened first, so the byte offset is computed in 64 bits. Seek only sets the
        // position; ReadNext has to follow before the record can be matched.
        record.Seek(uint64_t{slot} * kSlotSize);
        record.ReadNext();
        shown += matcher.Matches(record, texts) ? 1 : 0;
    }
    return shown;
}

// A comparison of two stations' files is rarely what was meant.
void WarnOfDifferentSources(const std::vector<CLoadedFile>& loaded) {
    // Either difference is enough, another address or another file code at the same address. It
    // only warns: RunDiff goes on to compare the files.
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

// Turns a writer's result into an exit status. The flush is part of the check, because buffered
// output to a full disk may fail only when it is flushed; after a failed write it is not tried.
int WriteStdout(bool written) {
    if (written && std::fflush(stdout) == 0) {
        return 0;
    }
    return ReportFailure(WriteFileError(kStandardOutputName),
                         {kStandardOutputPath, kStandardOutputName}, {kStandardOutputName});
}

bool WriteTable(const CDiffOptions& options, const CShownHistory& prepared,
                const std::vector<const CEventList*>& lists, const std::vector<CLoadedFile>& loaded,
                const std::vector<CVisibleWidths>& visible, const std::vector<CMergedRow>& order,
                const CLeadOf& leadOf) {
    // The layout has to be complete before the heading is made, since heading and rows are printed
    // from the same column widths.
    CTableLayout layout = TableLayoutFor(prepared, options.view.separator);
    // Without --all the rows shown are of one kind, so the column would repeat a single word.
    if (options.all) {
        layout.AddLead(kChangeHeader, {kNewWord, kVanishedWord, kBothWord});
    }
    // Needs an entry per loaded file in visible; RunDiff makes both vectors two long, also when
    // the older file has no list.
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

}  // namespace

int RunDiff(const CDiffOptions& options, const std::string& usage) {
    const CHistoryOptions& view = options.view;
    if (options.vanished && options.all) {
        return Usage(UsageError("choose one of --vanished and --all"), usage);
    }
    const struct {
        const std::string* out;
        EDataFormat format;
    } choices[] = {{&view.jsonlOut, EDataFormat::kJsonLines},
                   {&view.tsvOut, EDataFormat::kTsv},
                   {&view.sheetOut, EDataFormat::kSheet}};
    // Null means that the table is printed. This pointer later decides on the width measuring and
    // the writer, and format is read only when it is set.
    const std::string* out = nullptr;
    EDataFormat format = EDataFormat::kJsonLines;
    for (const auto& choice : choices) {
        if (!choice.out->empty()) {
            // With --jsonl and --tsv both given, the first sets out and the second finds it taken
            // and ends the run.
            if (out != nullptr) {
                return Usage(UsageError("choose one of --jsonl, --tsv and --sheet"), usage);
            }
            out = choice.out;
            format = choice.format;
        }
    }
    if (out != nullptr && view.separator) {
        return Usage(UsageError("--sep: applies to the table diff prints; --jsonl, --tsv and "
                                "--sheet have a separator of their own"),
                     usage);
    }
    // Prepared once and used for both files, so the same filters and catalogue apply to each side.
    CShownHistory prepared;
    if (const CStatus status = PrepareView(view, prepared); !status) {
        return Usage(status, usage);
    }
    const CResult<std::vector<CCliFile>> inputs = InputFilesOf({options.oldFile, options.newFile});
    if (!inputs) {
        return Usage(inputs.Status(), usage);
    }
    const std::string target = out != nullptr ? *out : std::string(kStandardStreamArgument);
    const bool toStdout = target == kStandardStreamArgument;
    // Both inputs are checked against the target before either is loaded, so a refused target
    // leaves nothing half done.
    for (const CCliFile& input : inputs.Value()) {
        const CStatus checked = CheckOutputTarget(input, target);
        if (!checked) {
            return ReportFailure(checked, input, NamedFiles(input, toStdout ? "" : target));
        }
    }
    // The older file's events are listed only when some of them are shown:
    // for the new events alone its bytes are enough.
    std::vector<CLoadedFile> loaded;
    // The table's widths of the texts from outside, measured in the walks.
    std::vector<CVisibleWidths> visible(2);
    // The observers refer to elements of visible, which must therefore keep its size while the
    // files load. An export gets default observers, as the widths serve only the table.
    const auto observersOf = [&visible, out](size_t file) {
        return out == nullptr ? TableWalkObservers(visible[file]) : CWalkObservers{};
    };
    if (options.vanished || options.all) {
        if (const int failed = LoadEachFile(inputs.Value(), prepared, loaded, observersOf);
            failed != 0) {
            return failed;
        }
    } else {
        // The older file takes index 0 now and the newer is appended below, which gives the
        // positions kOlder and kNewer stand for.
        loaded.resize(1);
        if (const int failed = LoadWithoutList(inputs.Value()[kOlder], loaded[kOlder]);
            failed != 0) {
            return failed;
        }
        std::vector<CLoadedFile> newer;
        // This load has a single file, so the index it passes is ignored: the widths have to land
        // in the newer file's entry.
        if (const int failed = LoadEachFile({inputs.Value()[kNewer]}, prepared, newer,
                                            [&observersOf](size_t) { return observersOf(kNewer); });
            failed != 0) {
            return failed;
        }
        loaded.push_back(std::move(newer.front()));
    }
    WarnOfDifferentSources(loaded);

    const CHistoryComparison comparison =
        CompareHistories(*loaded[kOlder].history.buffer, *loaded[kNewer].history.buffer);
    CDiffRows rows = ChooseRows(options, loaded, comparison);
    // The older file has no row list in this mode, so the count from ChooseRows is replaced by one
    // taken from the bytes with the same query.
    if (!options.vanished && !options.all) {
        rows.vanished = VanishedShown(*loaded[kOlder].history.buffer, comparison, prepared);
    }
    // Newest first, as show lists them; vanished events among the others by
    // their time stamps. The newer file's rows come first in the merge.
    const std::vector<const CEventList*> lists = {&loaded[kNewer].result.rows,
                                                  &loaded[kOlder].result.rows};
    // The row numbers must be given in the order of lists, newer first, because each number is
    // looked up in the list at the same position.
    const std::vector<CMergedRow> order =
        MergeByTime(lists, {rows.ofList[kNewer], rows.ofList[kOlder]});
    const CLeadOf leadOf = [&](const CMergedRow& row) {
        // ChooseRows takes only vanished rows from the older file, so its rows need no lookup.
        if (row.list == kOlderInMerge) {
            return CLeadValues{{}, kVanishedWord};
        }
        const bool isNew = comparison.IsNew(lists[row.list]->Row(row.row).slot);
        return CLeadValues{{}, isNew ? kNewWord : kBothWord};
    };

    std::cerr << kProgramName << ": " << rows.fresh << " new, " << rows.vanished << " vanished, "
              << rows.both << " in both" << std::endl;
    int status = 0;
    if (out == nullptr) {
        status = WriteStdout(WriteTable(options, prepared, lists, loaded, visible, order, leadOf));
    } else {
        // The change becomes a field of the export only with --all, as in the table.
        const CLeadFields lead{false, options.all};
        const CMergedDataView dataView{lists, order, lead, leadOf};
        if (toStdout) {
            status = WriteStdout(WriteMergedDataExport(format, dataView, prepared.columns,
                                                       StdoutExportSink(EVisibleEncoding::kUtf8)));
        } else {
            const CStatus written =
                MergedDataExportToFile(format, dataView, prepared.columns, target);
            status = written ? 0 : ReportFailure(written, {target, target}, {target});
        }
    }
    // A failed output keeps its own status and is not covered by the one for differences.
    if (status != 0) {
        return status;
    }
    // The counts decide, not the rows listed: with 0 new and 2 vanished the default listing is
    // empty, yet --exit-code gives 3.
    const bool differs = rows.fresh + rows.vanished > 0;
    return options.exitCode && differs ? kExitDifferences : 0;
}

// Arbitrary bytes as an event file: the refresh with the ring read both ways
// and every filter mode, then every row's texts and export lines; a query of
// criteria together, a time range back from the newest event and a text
// search, then the machine-readable lines of its rows; the statistics and
// the timeline's buckets counted in the walk, and the comparison with the
// same file after a slot of it changed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/address_selection.h"
#include "core/events/event_history.h"
#include "core/events/event_stats.h"
#include "core/events/history_comparison.h"
#include "core/events/refresh.h"
#include "core/events/timeline_counts.h"
#include "core/view/data_export.h"
#include "core/view/export.h"
#include "core/view/stats_report.h"

namespace {

// A directory without catalogue files: every text falls back to its default.
const CEventTextCatalog& Catalog() {
    static const CEventTextCatalog catalog("/nonexistent-quellon-fuzz-catalog");
    return catalog;
}

void RefreshAndExport(CEventHistory& history, CFilterState& filter,
                      const CAddressSelection& address) {
    CNoProgress progress;
    ReadAddressFilter(filter, address, history.IsFileKnown());
    const CRefreshResult result = RefreshEventList(history, filter, Catalog(), progress);
    const CColumnFlags all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::string separator = "|";
    const CExportView view{result.infoLines, result.rows, result.widths, all, separator};
    size_t bytes = 0;
    WriteExport(EExportFormat::kAscii, view, [&bytes](std::string_view chunk) {
        bytes += chunk.size();
        return true;
    });
    // Every row lies on a record slot inside the buffer.
    for (size_t row = 0; row < result.rows.RowCount(); ++row) {
        if ((uint64_t{result.rows.Row(row).slot} + 1) * 16 > history.buffer->GetLength()) {
            __builtin_trap();
        }
    }
}

void QueryAndExport(CEventHistory& history, uint8_t choice, uint8_t value) {
    CQuery query;
    if ((choice & 1) != 0) {
        query.combined.Add({.mode = kFilterEventCode, .eventCode = (value << 4) | (choice >> 4)});
    }
    if ((choice & 2) != 0) {
        query.combined.Add({.mode = kFilterPriority, .priorityFlags = {1, 0, 1, 0, 1, value & 1}});
    }
    if ((choice & 4) != 0) {
        query.combined.Add({.mode = kFilterTaskId, .taskId = value});
    }
    query.since = ParseTimeBound((choice & 8) != 0 ? "-1min" : "2000-01-01", EBoundSide::kFrom);
    query.until = ParseTimeBound("2255-12-31", EBoundSide::kTo);
    const char pattern[] = {static_cast<char>(value), '\0'};
    CResult<CTextSearch> search =
        CTextSearch::Make((choice & 16) != 0 ? "[0-9A-F] " : pattern,
                          (choice & 16) != 0 ? ESearchKind::kRegex : ESearchKind::kSubstring,
                          (choice & 32) != 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    if (search.IsOk()) {
        query.search = std::move(search).Value();
    }
    CNoProgress progress;
    const CRefreshResult result = RefreshEventList(history, query, Catalog(), progress);
    const CColumnFlags all = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (const EDataFormat format :
         {EDataFormat::kJsonLines, EDataFormat::kTsv, EDataFormat::kSheet}) {
        size_t bytes = 0;
        WriteDataExport(format, result.rows, all, [&bytes](std::string_view chunk) {
            bytes += chunk.size();
            return true;
        });
    }
}

// Statistics and timeline of every entry, whatever its clock says: both
// choose readable buckets over any span. Then the history against itself
// with one slot changed: every event is in one of new, vanished and both.
void CountAndCompare(CEventHistory& history, const std::vector<uint8_t>& bytes, uint8_t value) {
    CEventStats stats;
    CTimelineCounter timeline;
    CWalkObservers observers;
    observers.records = [&stats](const CEventRecord& record, uint32_t) { stats.Add(record); };
    observers.entries = timeline.Observer();
    CNoProgress progress;
    const CRefreshResult result =
        RefreshEventList(history, CQuery{}, Catalog(), progress, observers);
    const CEventTextSnapshot texts = Catalog().TakeSnapshot();
    StatsText({stats, texts, "", "", 10});
    StatsJsonLines({stats, texts, "", "", 10});
    timeline.Counts().Buckets(200);
    timeline.Counts().Buckets(1);

    std::vector<uint8_t> changed = bytes;
    if (changed.size() >= 32) {
        const size_t slot = 1 + value % (changed.size() / 16 - 1);
        changed[slot * 16 + value % 16] ^= 0x5A;
    }
    const CEventBuffer older(bytes);
    const CEventBuffer newer(changed);
    const CHistoryComparison comparison = CompareHistories(older, newer);
    const CHistoryComparison again = CompareHistories(older, newer);
    if (comparison.NewSlots() != again.NewSlots() ||
        comparison.VanishedSlots() != again.VanishedSlots()) {
        __builtin_trap();
    }
    const CHistoryComparison same = CompareHistories(older, older);
    if (same.HasDifferences()) {
        __builtin_trap();
    }
    (void)result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes choose the filter mode and values; the rest is the file.
    if (size < 2) {
        return 0;
    }
    const uint8_t choice = data[0];
    const uint8_t value = data[1];
    std::vector<uint8_t> bytes(data + 2, data + size);

    for (int wrapped = 0; wrapped < 2; ++wrapped) {
        if (bytes.size() > 1) {
            bytes[1] = static_cast<uint8_t>(wrapped ? (choice | 1) : 0);
        }
        CEventHistory history;
        history.source.localPath = "fuzz.bin";
        history.buffer = std::make_shared<const CEventBuffer>(bytes);
        CFilterState filter;
        filter.mode = choice % 6;  // the five modes and one that does not exist
        filter.eventCode = (value << 4) | (choice >> 4);
        filter.taskId = value;
        for (size_t i = 0; i < kPriorityLevelCount; ++i) {
            filter.priorityFlags[i] = (value >> i) & 1;
        }
        const CAddressSelection address = DefaultAddressSelection((choice / 6) % 6);
        RefreshAndExport(history, filter, address);
        QueryAndExport(history, choice, value);
        CountAndCompare(history, bytes, value);
    }
    return 0;
}

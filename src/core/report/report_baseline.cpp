/*
 * Counts what is new in a history, in all and among the rows shown, and lists the gaps where
 * events may be missing. One way compares two event buffers and works out at most one gap itself;
 * the other takes an archive's last add and its stored gaps as they were read. Both look rows up
 * by slot, so the rows must come from the same events as the current buffer or the station history
 * passed along.
 */
#include "core/report/report_baseline.h"

#include <algorithm>
#include <utility>

#include "core/config/path.h"
#include "core/events/event_file_header.h"
#include "core/events/file_codes.h"
#include "core/events/history_comparison.h"
#include "core/events/ring_walk.h"
#include "core/text/format.h"
#include "core/text/time_text.h"

namespace {

// Each entry visited overwrites the one before, so the last is the result; this needs a walk from
// oldest to newest. A ring without entries gives none.
std::optional<CStationTime> NewestEntryOf(const CEventBuffer& buffer, bool wrapped) {
    std::optional<CStationTime> newest;
    VisitRingEntries(buffer, wrapped,
                     [&newest](const CEventRecord& record) { newest = StationTimeOf(record); });
    return newest;
}

std::string StationOf(const CEventFileHeader& header) {
    return StrFormat("%u.%u.%u.%u ", header.stationIp[0], header.stationIp[1], header.stationIp[2],
                     header.stationIp[3]) +
           RemoteEventFileName(header.fileCode);
}

// A real time (UTC microseconds) as this machine's clock shows it.
std::string LocalTimeText(int64_t micros) {
    return FormatLocalTime(micros / 1'000'000, "%Y-%m-%d %H:%M:%S");
}

// When and from where: a file by its name alone (its folders are the
// machine's, not the station's), a fetch by its station.
std::string AddText(const CAddRecord& add) {
    const CAddSource& source = add.source;
    const std::string from = source.kind == EAddSourceKind::kFetch
                                 ? "fetched from " + source.host
                                 : "file " + CPath::GetFileName(source.file);
    return LocalTimeText(add.source.seenAt) + ", " + from;
}

}  // namespace

CReportBaseline CompareWithEarlier(const CEventBuffer& earlier, const CEventBuffer& current,
                                   const CEventList& rows,
                                   const std::optional<CStationTime>& currentOldest,
                                   std::string against) {
    CReportBaseline baseline;
    baseline.against = std::move(against);
    const CHistoryComparison comparison = CompareHistories(earlier, current);
    baseline.newEvents = comparison.NewSlots().size();
    baseline.vanished = comparison.VanishedSlots().size();
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        baseline.newShown += comparison.IsNew(rows.Row(row).slot) ? 1 : 0;
    }

    const std::optional<CEventFileHeader> earlierHeader = ReadEventFileHeader(earlier);
    const std::optional<CEventFileHeader> currentHeader = ReadEventFileHeader(current);
    // Without both headers neither the stations nor the wrap can be told: the counts stand and the
    // gap test is left out.
    if (!earlierHeader || !currentHeader) {
        return baseline;
    }
    if (earlierHeader->stationIp != currentHeader->stationIp ||
        earlierHeader->fileCode != currentHeader->fileCode) {
        baseline.otherStation = StationOf(*earlierHeader);
    }
    const std::optional<CStationTime> earlierNewest =
        NewestEntryOf(earlier, earlierHeader->IsWrapped());
    // Equal times still make a gap: with no event in common and an earlier newest of 10:00, a
    // current oldest of 10:00 counts, while one of 09:59 does not, as the two histories then
    // overlap in time.
    if (comparison.BothCount() == 0 && earlierNewest && currentOldest &&
        !(*currentOldest < *earlierNewest)) {
        baseline.gaps.push_back(
            {currentHeader->IsWrapped() ? EReportGap::kRingTurned : EReportGap::kStationCleared,
             earlierNewest,
             currentOldest,
             {}});
    }
    return baseline;
}

CReportBaseline CompareWithPreviousAdd(const CStationHistory& history, const CEventList& rows) {
    CReportBaseline baseline;
    baseline.against = "the previous add";
    if (history.lastAdd) {
        // A negative count would wrap to a huge number in the unsigned field, so it is held at 0.
        baseline.newEvents =
            static_cast<uint64_t>(std::max<int64_t>(history.lastAdd->newEvents, 0));
        // Adds that brought nothing are counted on the record before them.
        const bool first = history.station.adds == 1 + history.lastAdd->repeats;
        // With 3 adds and 2 repeats, 3 == 1 + 2: the add on record was the first. With 4 adds and
        // 2 repeats another came before it.
        baseline.brought = std::string(first ? "the station's first add" : "the last add") + " (" +
                           AddText(*history.lastAdd) + ")";
    }
    // A mark per slot: a million rows, each looked up at once.
    const std::vector<uint32_t>& added = history.slotsOfLastAdd;
    // Sized by the last slot, which must be the highest: slots 4 and 9 give ten marks. A row at
    // slot 12 lies past the end and is not new, hence the size test below.
    std::vector<bool> isNew(added.empty() ? 0 : size_t{added.back()} + 1, false);
    for (const uint32_t slot : added) {
        isNew[slot] = true;
    }
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        const uint32_t slot = rows.Row(row).slot;
        baseline.newShown += slot < isNew.size() && isNew[slot] ? 1 : 0;
    }
    for (const CGapPlace& place : history.gaps) {
        // Gaps past the limit are only counted, so those listed are the first in the history's
        // order.
        if (baseline.gaps.size() == kReportGapsListed) {
            ++baseline.gapsLeftOut;
            continue;
        }
        baseline.gaps.push_back({place.gap.kind == EGapKind::kRingTurned
                                     ? EReportGap::kRingTurned
                                     : EReportGap::kStationCleared,
                                 place.before, place.after, LocalTimeText(place.gap.seenAt)});
    }
    return baseline;
}

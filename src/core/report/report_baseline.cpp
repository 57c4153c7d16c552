#include "core/report/report_baseline.h"

#include <utility>

#include "core/events/event_file_header.h"
#include "core/events/file_codes.h"
#include "core/events/history_comparison.h"
#include "core/events/ring_walk.h"
#include "core/text/format.h"

namespace {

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
    if (!earlierHeader || !currentHeader) {
        return baseline;
    }
    if (earlierHeader->stationIp != currentHeader->stationIp ||
        earlierHeader->fileCode != currentHeader->fileCode) {
        baseline.otherStation = StationOf(*earlierHeader);
    }
    const std::optional<CStationTime> earlierNewest =
        NewestEntryOf(earlier, earlierHeader->IsWrapped());
    if (comparison.BothCount() == 0 && earlierNewest && currentOldest &&
        !(*currentOldest < *earlierNewest)) {
        baseline.gap =
            currentHeader->IsWrapped() ? EReportGap::kRingTurned : EReportGap::kStationCleared;
        baseline.gapFrom = earlierNewest;
        baseline.gapTo = currentOldest;
    }
    return baseline;
}

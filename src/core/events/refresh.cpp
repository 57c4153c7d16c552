#include "core/events/refresh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "core/config/path.h"
#include "core/events/event_messages.h"
#include "core/events/file_codes.h"
#include "core/text/format.h"
#include "core/text/path_text.h"
#include "core/text/time_text.h"

namespace {

constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();

// Where the walk starts and ends, found by the two passes over the ring.
struct CWalkPlan {
    uint64_t endOffset = kNoEnd;  // behind this the newest data have ended
    bool wrapPending = false;     // the oldest part is read first, then slot 1 on
    int64_t records = 0;          // "Records"
    uint8_t lastRead = 0;         // bytes of the current record read
};

CWalkPlan PlanWalk(CEventRecord& record, int64_t slotCount, bool wrapped) {
    CWalkPlan plan;
    record.Seek(kSlotSize);

    // The end of the newest data: the first empty slot, entry by entry.
    int64_t m = 0;
    bool foundEmpty = false;
    for (;;) {
        const uint8_t read = record.ReadNext();
        ++m;
        if (read < kSlotSize) {
            break;
        }
        if (record.IsEmpty()) {
            foundEmpty = true;
            break;
        }
        record.SkipInfo();
        m += record.ContinuationSlots();
        if (m >= slotCount) {
            break;
        }
    }

    if (!foundEmpty) {
        // A full ring has no gap to tell old from new: every entry in file
        // order, from slot 1 to the last whole slot.
        plan.records = slotCount;
        record.Seek(kSlotSize);
        plan.lastRead = record.ReadNext();
        return plan;
    }
    plan.endOffset = static_cast<uint64_t>(m) * kSlotSize;

    if (wrapped) {
        // The oldest entry: the first slot behind the gap of empty slots.
        plan.wrapPending = true;
        int64_t skipped = 0;
        for (;;) {
            plan.lastRead = record.ReadNext();
            ++skipped;
            if (plan.lastRead < kSlotSize || !record.IsEmpty()) {
                break;
            }
        }
        plan.records = slotCount - skipped;
    } else {
        record.Seek(kSlotSize);
        plan.lastRead = record.ReadNext();
        plan.records = m;
    }
    return plan;
}

void RaiseWidths(CColumnWidths& widths, const CRowTexts& texts) {
    for (size_t column = 0; column < kColumnCount; ++column) {
        widths[column] = std::max(widths[column], static_cast<int>(texts[column].size()));
    }
}

}  // namespace

std::string HistoryTitle(const CEventSource& loadedSource) {
    if (loadedSource.sourceFlag == kSourceCpu) {
        return StrFormat("%s <IP: %s> <File: %s>", kMainTitle, loadedSource.cpuAddress.c_str(),
                         CPath::GetFileName(loadedSource.remotePath).c_str());
    }
    return StrFormat("%s <local> <File: %s>", kMainTitle,
                     CPath::GetFileName(PathToText(loadedSource.localPath)).c_str());
}

CRefreshResult RefreshEventList(CEventHistory& history, CFilterState& filter,
                                const CAddressSelection& address, const CEventTextCatalog& catalog,
                                IProgressSink& progress, const CRowTextsObserver& observeRow) {
    CRefreshResult result;
    std::vector<std::string>& lines = result.infoLines;
    lines.push_back("Diagnostics File" +
                    FormatLocalTime(history.loadTime, " <%Y/%m/%d, %H:%M:%S>"));
    lines.emplace_back("================");
    for (size_t column = 0; column < kColumnCount; ++column) {
        result.widths[column] = static_cast<int>(std::strlen(kListColumns[column].header));
    }
    ReadAddressFilter(filter, address, history.IsFileKnown());

    const CEventBufferPtr buffer = history.buffer;
    CEventRecord record(*buffer);
    std::array<uint8_t, kSlotSize> header{};
    if (buffer->Read(0, header.data(), header.size()) < kSlotSize) {
        lines.emplace_back("read error data record nr 1");
        lines.emplace_back("----------------");
        result.status = WrongHeaderSize();
        return result;
    }

    // The header names the station file this is (or was fetched as).
    const int fileCode = header[9];
    const std::string headerRemotePath = RemoteEventFileName(fileCode);
    CEventSource& loaded = history.loadedSource;
    const bool keepsChosenFile =
        loaded.sourceFlag == kSourceCpu && FindFileCode(fileCode) == nullptr;
    loaded.fileCode = fileCode;
    loaded.remotePath = headerRemotePath;
    // What Update fetches next follows the header, unless the header names no
    // station file at all: then the file the user chose stays.
    if (history.sourceIsLoaded && !keepsChosenFile) {
        history.source.fileCode = fileCode;
        history.source.remotePath = headerRemotePath;
    }
    result.title = HistoryTitle(loaded);
    lines.push_back(StrFormat("  File : %s", CPath::GetFileName(headerRemotePath).c_str()));
    lines.push_back(StrFormat("  Path : %s", CPath::GetDirectory(headerRemotePath).c_str()));

    const int version = header[0];
    if (version != kSupportedVersion) {
        result.status = VersionNotCompatible(version, kSupportedVersion);
        return result;
    }
    history.stationAddress =
        loaded.sourceFlag == kSourceCpu
            ? loaded.cpuAddress
            : StrFormat("%i.%i.%i.%i", header[5], header[6], header[7], header[8]);
    lines.push_back(StrFormat("  IP Adr: %s", history.stationAddress.c_str()));
    lines.push_back(StrFormat("  Version : %i", version));
    lines.push_back(StrFormat("  Rollover : %i", header[1]));

    // The walk over the ring.
    const int64_t slotCount = static_cast<int64_t>(buffer->GetLength() / kSlotSize) - 1;
    result.dbSize = StrFormat("%lli", static_cast<long long>(slotCount));
    progress.SetDbSize(result.dbSize);
    CWalkPlan plan = PlanWalk(record, slotCount, header[1] != 0);
    result.records = StrFormat("%lli", static_cast<long long>(plan.records));
    progress.SetRecordCount(result.records);
    progress.StartProgress(plan.records);

    auto texts = std::make_shared<const CEventTextSnapshot>(catalog.TakeSnapshot());
    const CRowTextMaker maker(*texts);
    CRowTexts rowTexts;
    std::vector<CEventRow> rows;
    uint32_t counter = 1;
    uint8_t read = plan.lastRead;
    for (;;) {
        const uint64_t position = record.GetPosition();
        if (!plan.wrapPending && (position > plan.endOffset || read == 0)) {
            break;
        }
        // An empty slot is never an event, wherever the walk meets one.
        if (read == kSlotSize && !record.IsEmpty()) {
            if (IsEventVisible(filter, record) == 1) {
                rows.push_back({static_cast<uint32_t>(position / kSlotSize - 1), counter});
                maker.MakeTexts(record, counter, rowTexts);
                RaiseWidths(result.widths, rowTexts);
                if (observeRow) {
                    observeRow(rowTexts);
                }
                ++counter;
            } else {
                record.SkipInfo();
            }
        }
        read = record.ReadNext();
        progress.StepProgress();
        if (read == 0 && plan.wrapPending) {
            record.Seek(kSlotSize);
            read = record.ReadNext();
            progress.StepProgress();
            plan.wrapPending = false;
        }
    }

    // Newest first.
    std::reverse(rows.begin(), rows.end());
    const int32_t previousMark = history.newEventMark;
    const auto counterValue = static_cast<int32_t>(counter);
    result.eventCount = counterValue - 1;
    // Fewer events than before (a stricter filter, say) means nothing new.
    result.newCount = counterValue >= previousMark ? counterValue - previousMark : 0;
    lines.push_back(StrFormat("  Events : %i / new: %i", result.eventCount, result.newCount));
    history.newEventMark = counterValue;
    result.rows = CEventList(buffer, std::move(texts), std::move(rows), previousMark);
    return result;
}

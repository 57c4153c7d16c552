/*
 * Runs one refresh from the header check to the finished rows. A short header or an unsupported
 * version ends it early with a status and no rows. Otherwise the ring is walked against a snapshot
 * of the texts, and the shown events are counted against the mark the previous refresh left. Only
 * then is the history updated, and the title and info lines come last because they read what that
 * update writes.
 */
#include "core/events/refresh.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/config/path.h"
#include "core/events/event_messages.h"
#include "core/events/file_codes.h"
#include "core/events/info_lines.h"
#include "core/text/format.h"
#include "core/text/path_text.h"

std::string HistoryTitle(const CEventSource& loadedSource) {
    if (loadedSource.sourceFlag == kSourceCpu) {
        return StrFormat("%s <IP: %s> <File: %s>", kMainTitle, loadedSource.cpuAddress.c_str(),
                         CPath::GetFileName(loadedSource.remotePath).c_str());
    }
    return StrFormat("%s <local> <File: %s>", kMainTitle,
                     CPath::GetFileName(PathToText(loadedSource.localPath)).c_str());
}

void ApplyRefreshToHistory(CEventHistory& history, const CEventFileHeader& header,
                           const CRingWalk* walk) {
    const std::string headerRemotePath = RemoteEventFileName(header.fileCode);
    CEventSource& loaded = history.loadedSource;
    // True for a CPU source whose header carries an unknown file code: history.source then keeps
    // its file, while the loaded source still takes the header's code and path.
    const bool keepsChosenFile =
        loaded.sourceFlag == kSourceCpu && FindFileCode(header.fileCode) == nullptr;
    loaded.fileCode = header.fileCode;
    loaded.remotePath = headerRemotePath;
    // What Update fetches next follows the header, unless the header names no
    // station file at all: then the file the user chose stays.
    if (history.sourceIsLoaded && !keepsChosenFile) {
        history.source.fileCode = header.fileCode;
        history.source.remotePath = headerRemotePath;
    }
    // Without a walk the address and the mark keep their old values. With 40 events shown
    // nextCounter is 41, and 41 is the mark the next refresh counts from.
    if (walk != nullptr) {
        history.stationAddress = StationAddressText(loaded, header);
        history.newEventMark = static_cast<int32_t>(walk->nextCounter);
    }
}

CRefreshResult RefreshEventList(CEventHistory& history, const CFilterState& filter,
                                const CEventTextCatalog& catalog, IProgressSink& progress,
                                const CWalkObservers& observers) {
    CQuery query;
    query.panel = filter;
    return RefreshEventList(history, query, catalog, progress, observers);
}

CRefreshResult RefreshEventList(CEventHistory& history, const CQuery& query,
                                const CEventTextCatalog& catalog, IProgressSink& progress,
                                const CWalkObservers& observers) {
    CRefreshResult result;
    const CEventBufferPtr buffer = history.buffer;
    const std::optional<CEventFileHeader> header = ReadEventFileHeader(*buffer);
    // Leaves the history untouched, and the title at its default.
    if (!header) {
        result.infoLines = MakeInfoLines(history.loadTime, nullptr, {}, std::nullopt);
        result.status = WrongHeaderSize();
        return result;
    }
    if (!header->IsSupportedVersion()) {
        ApplyRefreshToHistory(history, *header, nullptr);
        result.title = HistoryTitle(history.loadedSource);
        result.infoLines = MakeInfoLines(history.loadTime, &*header, {}, std::nullopt);
        result.status = VersionNotCompatible(header->version, kSupportedVersion);
        return result;
    }

    auto texts = std::make_shared<const CEventTextSnapshot>(catalog.TakeSnapshot());
    CRingWalk walk =
        WalkEventRing(*buffer, header->IsWrapped(), query, *texts, progress, observers);
    // Must be read before ApplyRefreshToHistory overwrites the mark with this walk's nextCounter:
    // both the count of new events and the list need the old value.
    const int32_t previousMark = history.newEventMark;
    const CEventCounts counts = CountEvents(walk.nextCounter, previousMark);
    ApplyRefreshToHistory(history, *header, &walk);

    result.title = HistoryTitle(history.loadedSource);
    result.infoLines = MakeInfoLines(history.loadTime, &*header, history.stationAddress, counts);
    result.widths = walk.widths;
    result.dbSize = StrFormat("%lli", static_cast<long long>(walk.slotCount));
    result.records = StrFormat("%lli", static_cast<long long>(walk.records));
    result.eventCount = counts.shown;
    result.newCount = counts.fresh;
    // A row holds just a slot and a counter, so the list also gets the bytes and the snapshot the
    // walk used.
    result.rows = CEventList(buffer, std::move(texts), std::move(walk.rows), previousMark);
    return result;
}

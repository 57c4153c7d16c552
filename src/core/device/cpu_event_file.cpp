/*
 * Connects the FTP fetch of a station's file with the loading of an event history, in two ways.
 * LoadHistorySource does it in one blocking call, handing the loader a fetch step and a step that
 * keeps the copy. For a load on another thread, HistorySourceRequest builds the request and
 * AcceptFetchedSource later takes the outcome into the history. Both ways build their request in
 * RequestFor.
 */
#include "core/device/cpu_event_file.h"

#include <optional>
#include <utility>

namespace {

CFetchRequest RequestFor(const CEventSource& source, const nsFTP::CLogonInfo& logon,
                         std::chrono::milliseconds timeout, const std::string& programDirectory,
                         const nsFTP::CRateFloor& rateFloor) {
    CFetchRequest request;
    request.logon = logon;
    // The source decides the station, so a host already in the logon is overwritten.
    request.logon.host = source.cpuAddress;
    request.timeout = timeout;
    request.rateFloor = rateFloor;
    request.fileCode = source.fileCode;
    request.directory = programDirectory;
    return request;
}

}  // namespace

CStatus LoadHistorySource(CEventHistory& history, const nsFTP::CLogonInfo& logon,
                          std::chrono::milliseconds timeout, const std::string& programDirectory,
                          IProgressSink& progress, const nsFTP::CRateFloor& rateFloor) {
    // Shared by both callbacks and declared outside them, because a dropped copy is removed: it
    // must still exist while the loader reads it by its path. It stays empty when no fetch
    // succeeded, and then there is nothing to commit.
    std::optional<CFetchedFile> fetchedFile;
    const CCpuFetcher fetch = [&](const CEventSource& source,
                                  IProgressSink& sink) -> CResult<std::string> {
        CResult<CFetchedEventFile> fetched =
            FetchEventFile(RequestFor(source, logon, timeout, programDirectory, rateFloor), sink);
        if (!fetched) {
            return fetched.Status();
        }
        fetchedFile = std::move(fetched->file);
        return fetchedFile->Path();
    };
    // The fetched file keeps the name "diag.tmp" once it has been read.
    const CLoadedHook keep = [&](const std::string&) {
        return fetchedFile ? fetchedFile->Commit() : CStatus::Ok();
    };
    return LoadEventFile(history, progress, fetch, keep);
}

CFetchRequest HistorySourceRequest(const CEventHistory& history, const nsFTP::CLogonInfo& logon,
                                   std::chrono::milliseconds timeout,
                                   const std::string& programDirectory,
                                   const nsFTP::CRateFloor& rateFloor) {
    return RequestFor(history.source, logon, timeout, programDirectory, rateFloor);
}

CStatus AcceptFetchedSource(CEventHistory& history, CFetchOutcome& outcome) {
    if (!outcome.status) {
        return outcome.status;
    }
    if (outcome.file) {
        // The commit comes before the history is touched, so when it fails the earlier bytes and
        // load time remain.
        if (CStatus kept = outcome.file->Commit(); !kept) {
            return kept;
        }
    }
    AcceptLoadedBuffer(history, outcome.buffer, outcome.loadTime);
    return CStatus::Ok();
}

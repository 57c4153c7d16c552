#include "core/device/cpu_event_file.h"

#include <optional>
#include <utility>

CStatus LoadHistorySource(CEventHistory& history, const nsFTP::CLogonInfo& logon,
                          std::chrono::milliseconds timeout, const std::string& programDirectory,
                          IProgressSink& progress) {
    std::optional<CFetchedFile> fetchedFile;
    const CCpuFetcher fetch = [&](const CEventSource& source,
                                  IProgressSink& sink) -> CResult<std::string> {
        CFetchRequest request;
        request.logon = logon;
        request.logon.host = source.cpuAddress;
        request.timeout = timeout;
        request.fileCode = source.fileCode;
        request.directory = programDirectory;
        CResult<CFetchedEventFile> fetched = FetchEventFile(request, sink);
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

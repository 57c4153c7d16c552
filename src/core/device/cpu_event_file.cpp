#include "core/device/cpu_event_file.h"

CStatus LoadHistorySource(CEventHistory& history, const CCpuLogon& logon,
                          const std::string& programDirectory, IProgressSink& progress) {
    CFetchResult fetched;
    const CCpuFetcher fetch = [&](const CEventSource& source, IProgressSink& sink,
                                  std::string& pathToRead) {
        CFetchRequest request;
        request.connection.host = source.cpuAddress;
        request.connection.port = logon.port;
        request.connection.user = logon.user;
        request.connection.password = logon.password;
        request.connection.timeout = logon.timeout;
        request.fileCode = source.fileCode;
        request.directory = programDirectory;
        fetched = FetchEventFile(request, sink);
        pathToRead = fetched.file.Path();
        return fetched.status;
    };
    // The fetched file keeps the name "diag.tmp" once it has been read.
    const CLoadedHook keep = [&](const std::string&) {
        return history.source.sourceFlag == kSourceCpu ? fetched.file.Commit() : CStatus::Ok();
    };
    return LoadEventFile(history, progress, fetch, keep);
}

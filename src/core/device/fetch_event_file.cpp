#include "core/device/fetch_event_file.h"

#include <utility>

#include "core/device/device_messages.h"
#include "core/events/event_messages.h"
#include "core/events/file_codes.h"
#include "core/files/atomic_file.h"
#include "core/text/format.h"

namespace {

constexpr int kAllEventRamCode = 0x10;

// The station's words for the user's eyes: printable characters only (a
// reply may hold anything, a terminal's control sequences too), one line.
std::string PrintableReply(const nsFTP::CFtpReply& reply) {
    constexpr size_t kMaxShown = 200;
    std::string line = StrFormat("%03d", reply.code);
    const std::string_view text = reply.LastLineText();
    if (!text.empty()) {
        line += ' ';
        for (const char c : text.substr(0, kMaxShown)) {
            line += c >= 0x20 && c < 0x7F ? c : '?';
        }
    }
    return line;
}

bool IsSafeLogon(const nsFTP::CLogonInfo& logon) {
    return nsFTP::IsSafeCommandArgument(logon.host) && nsFTP::IsSafeCommandArgument(logon.user) &&
           nsFTP::IsSafeCommandArgument(logon.password) &&
           nsFTP::IsSafeCommandArgument(logon.account);
}

// The station file to fetch, and the size the station reported for it (-1:
// not asked). Empty when the complete history is under neither name.
struct CRemoteChoice {
    std::string path;
    int64_t reportedSize = -1;
};

CRemoteChoice ChooseRemoteFile(nsFTP::CFTPClient& client, int fileCode) {
    if (fileCode != kAllEventRamCode) {
        return {RemoteEventFileName(fileCode), -1};
    }
    // A size of 0 means the station has no such file.
    for (const std::string& path :
         {RemoteEventFileName(fileCode), std::string(kAllEventRamFallbackPath)}) {
        int64_t size = 0;
        client.FileSize(path, size);
        if (size != 0) {
            return {path, size};
        }
    }
    return {};
}

}  // namespace

CResult<CFetchedEventFile> FetchEventFile(const CFetchRequest& request, IProgressSink& progress) {
    progress.SetAccessText("login on RZ5 cpu");

    const nsFTP::CLogonInfo& logon = request.logon;
    if (!IsSafeLogon(logon)) {
        return CpuLoginFailed();
    }
    if (FindFileCode(request.fileCode) == nullptr) {
        return EventFileNotFound();
    }
    const std::string target =
        request.targetPath.empty() ? DiagTempFilePath(request.directory) : request.targetPath;
    // A target that can never take the file (a directory in its place) is
    // refused before the station is asked for hundreds of megabytes.
    if (const CStatus writable = CheckWriteTarget(target); !writable) {
        return TempFileWriteError(target, writable.Diagnosis());
    }
    nsFTP::CFTPClient client(request.timeout);
    client.SetLogonInfo(logon);
    if (!client.Login()) {
        return CpuLoginFailed();
    }

    CFetchedEventFile fetched;
    if (!fetched.file.CreateFor(target)) {
        client.Logout();
        return TempFileWriteError(target, fetched.file.FailureReason());
    }

    const CRemoteChoice remote = ChooseRemoteFile(client, request.fileCode);
    if (remote.path.empty()) {
        client.Logout();
        return EventFileNotFound();
    }
    fetched.remotePath = remote.path;
    // The messages name the file of the table, whichever name was fetched.
    const std::string tablePath = RemoteEventFileName(request.fileCode);
    if (remote.reportedSize > request.maxBytes) {
        client.Logout();
        return EventFileTooLarge(tablePath);
    }

    progress.SetAccessText("transfer diag information");
    bool tooLarge = false;
    bool writeFailed = false;
    int64_t written = 0;
    const nsFTP::CDownloadResult download =
        client.DownloadFile(remote.path, [&](std::string_view block) {
            if (written + static_cast<int64_t>(block.size()) > request.maxBytes) {
                tooLarge = true;
                return false;
            }
            if (!fetched.file.Write(block)) {
                writeFailed = true;
                return false;
            }
            written += static_cast<int64_t>(block.size());
            return true;
        });
    fetched.bytes = download.bytes;

    progress.SetAccessText("logout from cpu");
    client.Logout();

    // Why nothing came, where the station said so: beside the message.
    const auto failed = [&download](CStatus status) {
        if (download.refusedCommand.empty()) {
            return status;
        }
        return std::move(status).WithDiagnosis(
            StationRefusal(download.refusedCommand, PrintableReply(download.refusal)));
    };
    if (writeFailed || !fetched.file.Close()) {
        fetched.file.Discard();
        return failed(TempFileWriteError(target, fetched.file.FailureReason()));
    }
    if (tooLarge) {
        fetched.file.Discard();
        return failed(EventFileTooLarge(tablePath));
    }
    // Nothing received is "no data", also when the station confirmed an empty file.
    const bool shortOfReportedSize = remote.reportedSize >= 0 && written < remote.reportedSize;
    if (!download.IsComplete() || shortOfReportedSize || written == 0) {
        fetched.file.Discard();
        return failed(TransferFailed(logon.host, tablePath, written));
    }

    progress.SetAccessText("done");
    return fetched;
}

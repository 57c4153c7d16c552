#include "core/device/fetch_event_file.h"

#include <utility>

#include "core/events/event_history.h"
#include "core/events/file_codes.h"
#include "core/files/write_target.h"
#include "core/text/format.h"

namespace {

constexpr int kAllEventRamCode = 0x10;

CStatus LoginFailed() {
    return CStatus::Fail("CPU login not possible.");
}

CStatus TransferFailed(const CFetchRequest& request, int64_t bytes) {
    const char* pattern = bytes == 0 ? "No data transfered from \ncpu : %s\nfile:\n%s"
                                     : "Transfer of the event file failed.\ncpu : %s\nfile:\n%s";
    return CStatus::Fail(StrFormat(pattern, request.connection.host.c_str(),
                                   RemoteEventFileName(request.fileCode).c_str()));
}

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

nsFTP::CLogonInfo LogonInfo(const CFtpConnectParams& connection) {
    nsFTP::CLogonInfo logon;
    logon.host = connection.host;
    logon.port = connection.port;
    logon.user = connection.user.empty() ? "anonymous" : connection.user;
    logon.password = connection.password;
    logon.account = connection.account;
    return logon;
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

CFetchResult FetchEventFile(const CFetchRequest& request, IProgressSink& progress) {
    CFetchResult result;
    progress.SetAccessText("login on RZ5 cpu");

    const nsFTP::CLogonInfo logon = LogonInfo(request.connection);
    if (!IsSafeLogon(logon)) {
        result.status = LoginFailed();
        return result;
    }
    if (FindFileCode(request.fileCode) == nullptr) {
        result.status = CStatus::Fail("Event file not found");
        return result;
    }
    const std::string target =
        request.targetPath.empty() ? DiagTempFilePath(request.directory) : request.targetPath;
    // A target that can never take the file (a directory in its place) is
    // refused before the station is asked for hundreds of megabytes.
    if (ResolveWriteTarget(target).kind == EWriteTargetKind::kRefused) {
        result.status = TempFileWriteError(target);
        return result;
    }
    nsFTP::CFTPClient client(request.connection.timeout);
    client.SetLogonInfo(logon);
    if (!client.Login()) {
        result.status = LoginFailed();
        return result;
    }

    CFetchedFile file;
    if (!file.CreateFor(target)) {
        client.Logout();
        result.status = TempFileWriteError(target);
        return result;
    }

    const CRemoteChoice remote = ChooseRemoteFile(client, request.fileCode);
    if (remote.path.empty()) {
        client.Logout();
        result.status = CStatus::Fail("Event file not found");
        return result;
    }
    result.remotePath = remote.path;
    if (remote.reportedSize > request.maxBytes) {
        client.Logout();
        result.status = EventFileTooLarge(RemoteEventFileName(request.fileCode));
        return result;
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
            if (!file.Write(block)) {
                writeFailed = true;
                return false;
            }
            written += static_cast<int64_t>(block.size());
            return true;
        });
    result.bytes = download.bytes;
    if (!download.refusedCommand.empty()) {
        result.refusedCommand = download.refusedCommand;
        result.stationReply = PrintableReply(download.refusal);
    }

    progress.SetAccessText("logout from cpu");
    client.Logout();

    if (writeFailed || !file.Close()) {
        file.Discard();
        result.status = TempFileWriteError(target);
        return result;
    }
    if (tooLarge) {
        file.Discard();
        result.status = EventFileTooLarge(RemoteEventFileName(request.fileCode));
        return result;
    }
    // Nothing received is "no data", also when the station confirmed an empty file.
    const bool shortOfReportedSize = remote.reportedSize >= 0 && written < remote.reportedSize;
    if (!download.IsComplete() || shortOfReportedSize || written == 0) {
        file.Discard();
        result.status = TransferFailed(request, written);
        return result;
    }

    progress.SetAccessText("done");
    result.file = std::move(file);
    return result;
}

/*
 * Runs one session with a station from logon to logoff and leaves the event file in a closed local
 * copy that the caller still has to commit. Checks that need no connection come first, then the
 * logon, the creation of the copy, the choice of the remote file and the transfer, whose blocks go
 * straight from the client into the copy. The verdict falls after the logoff, from the flags the
 * block handler set, the bytes written and the client's own result.
 */
#include "core/device/fetch_event_file.h"

#include <utility>

#include "core/device/device_messages.h"
#include "core/events/event_messages.h"
#include "core/events/file_codes.h"
#include "core/files/atomic_file.h"
#include "core/files/write_target.h"

namespace {

constexpr int kAllEventRamCode = 0x10;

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

// For any code but the complete history the table's name is taken without asking, so a missing
// file shows only when the download fails. For the complete history the first name whose size is
// not 0 wins, and why collects a reason for each name passed over, joined by "; ".
CRemoteChoice ChooseRemoteFile(nsFTP::CFTPClient& client, int fileCode, std::string& why) {
    if (fileCode != kAllEventRamCode) {
        return {RemoteEventFileName(fileCode), -1};
    }
    // A size of 0 means the station has no such file.
    for (const std::string& path :
         {RemoteEventFileName(fileCode), std::string(kAllEventRamFallbackPath)}) {
        // Starts at 0 for each name because FileSize leaves it alone when it fails; a refused
        // "SIZE" and an empty file then both move on to the next name.
        int64_t size = 0;
        const bool answered = client.FileSize(path, size);
        if (size != 0) {
            return {path, size};
        }
        why +=
            (why.empty() ? "" : "; ") + (answered ? path + " has 0 bytes" : client.LastFailure());
    }
    return {};
}

std::string Bytes(int64_t count) {
    return std::to_string(count) + " bytes";
}

}  // namespace

CResult<CFetchedEventFile> FetchEventFile(const CFetchRequest& request, IProgressSink& progress) {
    progress.SetAccessText("login on RZ5 cpu");

    const nsFTP::CLogonInfo& logon = request.logon;
    if (!IsSafeLogon(logon)) {
        return CpuLoginFailed().WithDiagnosis(
            "the station's address, the user name, password or account holds CR, LF or NUL");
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
    client.SetRateFloor(request.rateFloor);
    if (!client.Login()) {
        return CpuLoginFailed().WithDiagnosis(client.LastFailure());
    }

    CFetchedEventFile fetched;
    // Created after the logon, so a refused logon leaves no new file behind.
    if (!fetched.file.CreateFor(target)) {
        client.Logout();
        return TempFileWriteError(target, fetched.file.FailureReason());
    }

    std::string notFound;
    const CRemoteChoice remote = ChooseRemoteFile(client, request.fileCode, notFound);
    if (remote.path.empty()) {
        client.Logout();
        return EventFileNotFound().WithDiagnosis(notFound);
    }
    fetched.remotePath = remote.path;
    // The messages name the file of the table, whichever name was fetched.
    const std::string tablePath = RemoteEventFileName(request.fileCode);
    // A size that was not asked for (-1) passes here, so the block handler below applies the limit
    // again to what really arrives.
    if (remote.reportedSize > request.maxBytes) {
        client.Logout();
        return EventFileTooLarge(tablePath).WithDiagnosis(
            "the station reports " + Bytes(remote.reportedSize) + "; at most " +
            Bytes(request.maxBytes) + " are fetched");
    }

    progress.SetAccessText("transfer diag information");
    bool tooLarge = false;
    bool writeFailed = false;
    int64_t written = 0;
    const nsFTP::CDownloadResult download =
        client.DownloadFile(remote.path, [&](std::string_view block) {
            // Judged before the write, so the copy never grows past the limit: with maxBytes 100
            // and 90 written, a block of 20 gives 110 and stops the transfer, while a block of 10
            // still fits.
            if (written + static_cast<int64_t>(block.size()) > request.maxBytes) {
                tooLarge = true;
                return false;
            }
            if (!fetched.file.Write(block)) {
                writeFailed = true;
                return false;
            }
            written += static_cast<int64_t>(block.size());
            if (request.onData) {
                request.onData(written, remote.reportedSize >= 0 ? remote.reportedSize
                                                                 : client.AnnouncedSize());
            }
            return true;
        });
    // Counts what the client received, including a block the handler turned down; written counts
    // what went into the copy.
    fetched.bytes = download.bytes;
    // Why the transfer failed, before the log off can say anything else.
    std::string why = client.LastFailure();

    progress.SetAccessText("logout from cpu");
    client.Logout();

    // Judged first, since a failed write also ends the download early and would otherwise look
    // like a transfer failure. Close runs only when no write failed.
    if (writeFailed || !fetched.file.Close()) {
        fetched.file.Discard();
        return TempFileWriteError(target, fetched.file.FailureReason());
    }
    if (tooLarge) {
        fetched.file.Discard();
        return EventFileTooLarge(tablePath).WithDiagnosis("more than " + Bytes(request.maxBytes) +
                                                          " arrived");
    }
    // Nothing received is "no data", also when the station confirmed an empty file.
    const bool shortOfReportedSize = remote.reportedSize >= 0 && written < remote.reportedSize;
    // A proper end of the FTP transfer is not enough: with 1000 bytes reported and 600 written,
    // the fetch still fails and the reason names both counts.
    if (download.IsComplete() && shortOfReportedSize) {
        why = Bytes(written) + " of the " + Bytes(remote.reportedSize) +
              " that \"SIZE\" reported arrived";
    } else if (download.IsComplete() && written == 0) {
        why = "the station's file is empty";
    }
    // When the transfer itself broke off, why still holds the client's reason. A count of 0 makes
    // TransferFailed give the no-data status.
    if (!download.IsComplete() || shortOfReportedSize || written == 0) {
        fetched.file.Discard();
        return TransferFailed(logon.host, tablePath, written).WithDiagnosis(why);
    }

    progress.SetAccessText("done");
    return fetched;
}

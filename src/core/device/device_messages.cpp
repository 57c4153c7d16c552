/*
 * Turns the failures around a fetch into statuses that pair a kind for the program with a text for
 * the user; a known reason goes into the diagnosis and not into the text.
 */
#include "core/device/device_messages.h"

#include "core/events/event_messages.h"
#include "core/text/format.h"
#include "core/text/path_text.h"

CStatus EventFileNotFound() {
    return CStatus::Fail(EStatusKind::kNotFound, "Event file not found");
}

CStatus TransferFailed(const std::string& cpuAddress, const std::string& remotePath,
                       int64_t bytesReceived) {
    // Callers can pass their count unchecked: 0 gets the shared no-data status here, while 1
    // already counts as a transfer that broke off.
    if (bytesReceived == 0) {
        return NoDataTransferred(cpuAddress, remotePath);
    }
    return CStatus::Fail(EStatusKind::kTransferFailed,
                         StrFormat("Transfer of the event file failed.\ncpu : %s\nfile:\n%s",
                                   cpuAddress.c_str(), remotePath.c_str()));
}

CStatus TempFileWriteError(const std::string& path, const std::string& reason) {
    return CStatus::Fail(EStatusKind::kWriteFailed,
                         StrFormat("Cannot write temporary file:\n%s", PathToText(path).c_str()))
        .WithDiagnosis(reason);
}

CStatus StationListReadError(const std::string& path) {
    return CStatus::Fail(EStatusKind::kReadFailed,
                         StrFormat("Cannot read the station list:\n%s", PathToText(path).c_str()));
}

/*
 * Builds failed statuses that pair a kind, which code can test, with the finished text for the
 * user.
 */
#include "core/events/event_messages.h"

#include "core/text/format.h"
#include "core/text/path_text.h"

CStatus EventFileReadError() {
    return CStatus::Fail(EStatusKind::kReadFailed, "Error reading diag file.", kMainTitle);
}

// The temporary string from PathToText lives until the whole call ends, so its c_str pointer stays
// valid while StrFormat reads it.
CStatus NoDataInEventFile(const std::string& path) {
    return CStatus::Fail(EStatusKind::kNoData,
                         StrFormat("No data found in event file:\n%s", PathToText(path).c_str()));
}

// Unlike a native path, the remote path goes into the text without PathToText.
CStatus NoDataTransferred(const std::string& cpuAddress, const std::string& remotePath) {
    return CStatus::Fail(EStatusKind::kNoData,
                         StrFormat("No data transfered from \ncpu : %s\nfile:\n%s",
                                   cpuAddress.c_str(), remotePath.c_str()));
}

// LoadEventFile also returns this when it was given no fetcher for a CPU source.
CStatus CpuLoginFailed() {
    return CStatus::Fail(EStatusKind::kLogonRefused, "CPU login not possible.");
}

CStatus EventFileTooLarge(const std::string& path) {
    return CStatus::Fail(EStatusKind::kTooLarge,
                         StrFormat("Event file too large:\n%s", PathToText(path).c_str()));
}

CStatus WrongHeaderSize() {
    return CStatus::Fail(EStatusKind::kHeaderInvalid, "Wrong header size.");
}

// Shares its kind with WrongHeaderSize, so only the text tells them apart.
CStatus VersionNotCompatible(int fileVersion, int programVersion) {
    return CStatus::Fail(EStatusKind::kHeaderInvalid,
                         StrFormat("Version number of event file not compatible.\n File Version: "
                                   "%i\n Program Version: %i",
                                   fileVersion, programVersion));
}

/*
 * Turns each refusal or failure of the archive into a failed CStatus, which carries a kind for the
 * calling code to act on and a text for the user. The functions keep no state and none returns Ok;
 * the caller picks one by what went wrong. Several situations share the kind kArchiveFailed and
 * differ only in their text, while kArchiveTooNew, kNotFound, kNoData and kLogonRefused let a
 * caller tell its case from the others.
 */
#include "core/archive/archive_messages.h"

#include "core/text/cp1252.h"
#include "core/text/format.h"

// The archive's name and the engines' reasons are UTF-8; messages are code
// page 1252 text, as every message of the system.
namespace {

std::string Text(const std::string& utf8) {
    return Utf8ToCp1252(utf8);
}

}  // namespace

CStatus ArchiveEngineFailed(const std::string& archive, const std::string& reason) {
    return CStatus::Fail(EStatusKind::kArchiveFailed,
                         "Archive " + Text(archive) + ": " + Text(reason));
}

CStatus ArchiveMissing(const std::string& archive) {
    return CStatus::Fail(EStatusKind::kArchiveFailed,
                         "No archive at " + Text(archive) + " (archive add makes one)");
}

// The text promises that nothing was changed, so return this only before a first write to the file
// or database.
CStatus NotAnArchive(const std::string& archive) {
    return CStatus::Fail(
        EStatusKind::kArchiveFailed,
        Text(archive) + " is not an event archive of this program; it was not changed");
}

// found is the version read from the archive, known the newest this program handles. Both are
// ints, so swapped arguments would still compile: found 5 and known 4 must read "schema version 5;
// this one knows up to 4".
CStatus ArchiveTooNew(const std::string& archive, int found, int known) {
    return CStatus::Fail(
        EStatusKind::kArchiveTooNew,
        StrFormat("The archive %s was made by a newer version of this program (schema version %d; "
                  "this one knows up to %d). It was not changed: use a newer version with it.",
                  Text(archive).c_str(), found, known));
}

CStatus ArchiveUnavailable() {
    return CStatus::Fail(EStatusKind::kUsage,
                         "this build has no archive: it was made without SQLite and PostgreSQL "
                         "(the Windows build); use the Linux build for archives");
}

// Nothing is cut from the address here: the caller must pass it with the password already taken
// out, as it is repeated in the message.
CStatus PasswordInArchiveAddress(const std::string& archive) {
    return CStatus::Fail(EStatusKind::kUsage,
                         archive +
                             ": a password in the archive's address would show in the list "
                             "of processes; give it in PGPASSWORD or ~/.pgpass instead");
}

CStatus StationNotArchived(const std::string& archive, const std::string& station) {
    return CStatus::Fail(EStatusKind::kNotFound,
                         "The archive " + Text(archive) + " holds no station " + Text(station));
}

CStatus InvalidStationName() {
    return CStatus::Fail(EStatusKind::kUsage,
                         "--station: a station's name is 1 to 64 characters of UTF-8 text, "
                         "without control characters");
}

CStatus OutputOverwritesArchive(const std::string& path) {
    return CStatus::Fail(EStatusKind::kOverwritesInput,
                         "The output would overwrite the archive:\n" + Text(path));
}

CStatus ArchiveHoldsNoStation(const std::string& archive) {
    return CStatus::Fail(EStatusKind::kNoData,
                         "The archive " + Text(archive) + " holds no station yet");
}

// Return this only when the whole write was given up, since the text says that nothing was
// changed.
CStatus AnnotatedEventMissing(const std::string& archive) {
    return CStatus::Fail(EStatusKind::kArchiveFailed,
                         "Archive " + Text(archive) +
                             ": the event is no longer where it was read (events were added "
                             "meanwhile); nothing was changed. Update, then try again.");
}

// The text is built as in ArchiveEngineFailed; only the kind differs. AsksForArchivePassword tests
// for that kind, so with kArchiveFailed a caller would not learn that a password may help.
CStatus ArchivePasswordRefused(const std::string& archive, const std::string& reason) {
    return CStatus::Fail(EStatusKind::kLogonRefused,
                         "Archive " + Text(archive) + ": " + Text(reason));
}

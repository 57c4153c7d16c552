#include "core/archive/archive_messages.h"

#include "core/text/format.h"

CStatus ArchiveEngineFailed(const std::string& archive, const std::string& reason) {
    return CStatus::Fail(EStatusKind::kArchiveFailed, "Archive " + archive + ": " + reason);
}

CStatus ArchiveMissing(const std::string& archive) {
    return CStatus::Fail(EStatusKind::kArchiveFailed,
                         "No archive at " + archive + " (archive add makes one)");
}

CStatus NotAnArchive(const std::string& archive) {
    return CStatus::Fail(EStatusKind::kArchiveFailed,
                         archive + " is not an event archive of this program; it was not changed");
}

CStatus ArchiveTooNew(const std::string& archive, int found, int known) {
    return CStatus::Fail(
        EStatusKind::kArchiveTooNew,
        StrFormat("The archive %s was made by a newer version of this program (schema version %d; "
                  "this one knows up to %d). It was not changed: use a newer version with it.",
                  archive.c_str(), found, known));
}

CStatus ArchiveUnavailable() {
    return CStatus::Fail(EStatusKind::kUsage,
                         "this build has no archive: it was made without SQLite and PostgreSQL "
                         "(the Windows build); use the Linux build for archives");
}

CStatus PasswordInArchiveAddress(const std::string& archive) {
    return CStatus::Fail(EStatusKind::kUsage,
                         archive +
                             ": a password in the archive's address would show in the list "
                             "of processes; give it in PGPASSWORD or ~/.pgpass instead");
}

CStatus StationNotArchived(const std::string& archive, const std::string& station) {
    return CStatus::Fail(EStatusKind::kNotFound,
                         "The archive " + archive + " holds no station " + station);
}

CStatus InvalidStationName() {
    return CStatus::Fail(EStatusKind::kUsage,
                         "--station: a station's name is 1 to 64 characters of UTF-8 text, "
                         "without control characters");
}

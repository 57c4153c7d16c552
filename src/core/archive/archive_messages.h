#pragma once
// The messages of the archive, built here and only here. Every one names the
// archive as the user gave it (a PostgreSQL address without its password).
#include <string>

#include "core/text/status.h"

// The engine refused or failed a step; its own reason follows.
CStatus ArchiveEngineFailed(const std::string& archive, const std::string& reason);
// The SQLite file named is missing and the command only reads.
CStatus ArchiveMissing(const std::string& archive);
// The file or database holds something else than an archive.
CStatus NotAnArchive(const std::string& archive);
// A newer program's archive: refused, never changed.
CStatus ArchiveTooNew(const std::string& archive, int found, int known);
// This build was made without the engines (the Windows build).
CStatus ArchiveUnavailable();
// A PostgreSQL address that holds a password.
CStatus PasswordInArchiveAddress(const std::string& archive);
// A station the archive does not hold.
CStatus StationNotArchived(const std::string& archive, const std::string& station);
// A station name that would reach a terminal or a file with control
// characters (it is not repeated: it is what must not reach the terminal).
CStatus InvalidStationName();
// An export into the archive's own file.
CStatus OutputOverwritesArchive(const std::string& path);
// Nothing to show: no station was ever added.
CStatus ArchiveHoldsNoStation(const std::string& archive);
// An annotation of an event that is no longer at its place (an add gave
// the station's events new places meanwhile).
CStatus AnnotatedEventMissing(const std::string& archive);
// The PostgreSQL server asked for a password that nothing gave (neither
// PGPASSWORD nor the password file), or refused the one given.
CStatus ArchivePasswordRefused(const std::string& archive, const std::string& reason);

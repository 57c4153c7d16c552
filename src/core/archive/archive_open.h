#pragma once
// Opens an archive by the name a user gives it: a postgresql:// or
// postgres:// address for a PostgreSQL database, any other text the path of
// an SQLite file. The engines are libraries of their own; a build without
// them (the Windows build) has no archive and says so.
#include <memory>
#include <string>

#include "core/archive/event_archive.h"
#include "core/text/status.h"

enum class EArchiveAccess {
    kRead,   // the archive must exist (show, stations, gaps, check)
    kWrite,  // an SQLite file is made, a database's tables are made, when missing
};

// The name is a PostgreSQL address (postgresql:// or postgres://).
bool NamesPostgresArchive(const std::string& name);

// This build can open archives.
bool ArchiveAvailable();

// password: for a PostgreSQL server that asks for one which neither
// PGPASSWORD nor the password file gives (the user typed it for this
// session); it is never kept nor shown.
CResult<std::unique_ptr<CEventArchive>> OpenEventArchive(const std::string& name,
                                                         EArchiveAccess access,
                                                         const std::string& password = {});
// The open failed for a password: none was given where the server asks for
// one, or the one given was refused. Asked for, the open may be tried again.
bool AsksForArchivePassword(const CStatus& failure);

// Whether the name can be kept to open later (a setting): this build has its
// engine, and a PostgreSQL address holds no password. Nothing is opened.
CStatus CheckArchiveName(const std::string& name);

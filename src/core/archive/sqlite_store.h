#pragma once
// The embedded engine: an archive in one SQLite file, made when missing (an
// add), in WAL mode so that readers never wait for a writer, with a bounded
// wait for another writer (a watch and a fleet fetch into one file). The
// schema version is the file's user_version; a file of a newer version, or
// one that holds something else, is refused and left as it is.
#include <memory>
#include <string>

#include "core/archive/archive_store.h"
#include "core/text/status.h"

// How long an add waits for another writer of the same file.
inline constexpr int kSqliteBusyMilliseconds = 60'000;

// create: an add, which makes the file when it is missing; otherwise the
// file must hold an archive already.
CResult<std::unique_ptr<IArchiveStore>> OpenSqliteArchive(const std::string& path, bool create);

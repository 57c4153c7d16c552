/*
 * Picks the engine from the form of the name, opens its store and wraps it in a CEventArchive.
 * Which engines exist is fixed at build time, so a branch without its engine returns
 * ArchiveUnavailable. When an open fails, AsksForArchivePassword tells the caller whether to call
 * OpenEventArchive again with a password.
 */
#include "core/archive/archive_open.h"

#include "core/archive/archive_messages.h"
#if defined(QUELLON_HAVE_SQLITE)
#include "core/archive/sqlite_store.h"
#endif
#if defined(QUELLON_HAVE_POSTGRES)
#include "core/archive/postgres_store.h"
#endif

#if defined(QUELLON_HAVE_SQLITE) || defined(QUELLON_HAVE_POSTGRES)
namespace {

// Passes a failed open on with its status unchanged; otherwise the store's ownership moves into
// the new CEventArchive.
CResult<std::unique_ptr<CEventArchive>> Wrapped(CResult<std::unique_ptr<IArchiveStore>> store) {
    if (!store) {
        return store.Status();
    }
    return std::make_unique<CEventArchive>(std::move(store).Value());
}

}  // namespace
#endif

bool NamesPostgresArchive(const std::string& name) {
    return name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0;
}

bool ArchiveAvailable() {
#if defined(QUELLON_HAVE_SQLITE) || defined(QUELLON_HAVE_POSTGRES)
    return true;
#else
    return false;
#endif
}

CResult<std::unique_ptr<CEventArchive>> OpenEventArchive(const std::string& name,
                                                         EArchiveAccess access,
                                                         const std::string& password) {
    const bool create = access == EArchiveAccess::kWrite;
    if (NamesPostgresArchive(name)) {
#if defined(QUELLON_HAVE_POSTGRES)
        return Wrapped(OpenPostgresArchive(name, create, password));
#else
        return ArchiveUnavailable();
#endif
    }
    // Only the PostgreSQL branch uses the password; the cast keeps the compiler from warning where
    // that branch is left out.
    static_cast<void>(password);
#if defined(QUELLON_HAVE_SQLITE)
    return Wrapped(OpenSqliteArchive(name, create));
#else
    (void)create;
    return ArchiveUnavailable();
#endif
}

CStatus CheckArchiveName(const std::string& name) {
    if (NamesPostgresArchive(name)) {
#if defined(QUELLON_HAVE_POSTGRES)
        return CheckPostgresAddress(name);
#else
        return ArchiveUnavailable();
#endif
    }
#if defined(QUELLON_HAVE_SQLITE)
    // Any path passes, whether or not a file is there.
    return CStatus::Ok();
#else
    return ArchiveUnavailable();
#endif
}

bool AsksForArchivePassword(const CStatus& failure) {
    return failure.Kind() == EStatusKind::kLogonRefused;
}

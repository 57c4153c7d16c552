/*
 * Builds the record of where a load came from. The user and machine name of the running host are
 * filled in first, alike for both kinds of source; then the file, the time in microseconds since
 * 1970 and, for a fetch, the station are added. A failed lookup gives an empty name or the path as
 * it was passed, not an error.
 */
#include "core/archive/add_source.h"

#if defined(_WIN32)
#include <cstdlib>
#else
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include <chrono>
#include <filesystem>
#include <system_error>

#include "core/files/native_path.h"

namespace {

std::string HostUser() {
#if defined(_WIN32)
    const char* user = std::getenv("USERNAME");
    return user != nullptr ? user : "";
#else
    // The effective user is asked for, so a program run with another user's rights records that
    // user. A user id without an entry falls through to the environment.
    if (const passwd* entry = ::getpwuid(::geteuid());
        entry != nullptr && entry->pw_name != nullptr) {
        return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
#endif
}

std::string MachineName() {
#if defined(_WIN32)
    const char* name = std::getenv("COMPUTERNAME");
    return name != nullptr ? name : "";
#else
    char name[256] = {};
    // The zeroed array and the one byte held back keep the name terminated even if the system cuts
    // it short.
    return ::gethostname(name, sizeof name - 1) == 0 ? name : "";
#endif
}

CAddSource SourceOfThisMachine(EAddSourceKind kind) {
    CAddSource source;
    source.kind = kind;
    source.user = HostUser();
    source.machine = MachineName();
    return source;
}

}  // namespace

CAddSource FileAddSource(const std::string& path) {
    CAddSource source = SourceOfThisMachine(EAddSourceKind::kFile);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(NativePath(path), error);
    // The path is normalised as text only: "a/../b" becomes "b" without a look at the disk, and
    // symbolic links stay as they are.
    source.file = error ? path : Utf8Path(absolute.lexically_normal());
    source.seenAt = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return source;
}

CAddSource FetchAddSource(const std::string& station, const std::string& remotePath,
                          int64_t loadTime) {
    CAddSource source = SourceOfThisMachine(EAddSourceKind::kFetch);
    source.file = remotePath;
    source.host = station;
    // Seconds become microseconds, the unit FileAddSource uses too: 5 becomes 5000000.
    source.seenAt = loadTime * 1'000'000;
    return source;
}

std::string CurrentUserName() {
    return HostUser();
}

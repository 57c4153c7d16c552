#include "core/files/write_target.h"

#include <filesystem>
#include <system_error>

#include "core/files/native_path.h"

#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int kMaxLinkHops = 40;

CWriteTarget Refused() {
    return {};
}

// The links of /proc/PID/fd (and /dev/stdout, /dev/fd/N, which lead there)
// stand for open descriptors: their text ("pipe:[1234]", a file's former
// name) is no path, but opening them reaches what the descriptor is open on.
bool IsDescriptorLink([[maybe_unused]] const fs::path& link) {
#if defined(__linux__)
    const fs::path directory = link.has_parent_path() ? link.parent_path() : fs::path(".");
    struct statfs system {};
    return ::statfs(directory.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
#else
    return false;
#endif
}

CWriteTarget DescriptorTarget(const fs::path& link) {
    std::error_code error;
    const fs::file_status status = fs::status(link, error);
    switch (status.type()) {
        case fs::file_type::regular:
            return {EWriteTargetKind::kStream, Utf8Path(link), true};
        case fs::file_type::fifo:
        case fs::file_type::character:
        case fs::file_type::socket:
            return {EWriteTargetKind::kStream, Utf8Path(link), false};
        default:
            return Refused();
    }
}

}  // namespace

CWriteTarget ResolveWriteTarget(const std::string& path) {
    if (path.empty()) {
        return Refused();
    }
    fs::path current = NativePath(path);
    std::error_code error;
    for (int hops = 0;; ++hops) {
        const fs::file_status link = fs::symlink_status(current, error);
        if (link.type() == fs::file_type::not_found) {
            return {EWriteTargetKind::kFile, Utf8Path(current)};
        }
        if (link.type() == fs::file_type::none) {
            return Refused();
        }
        if (link.type() != fs::file_type::symlink) {
            break;
        }
        if (hops == kMaxLinkHops) {
            return Refused();  // a loop, or a chain no program could open
        }
        if (IsDescriptorLink(current)) {
            return DescriptorTarget(current);
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            return Refused();
        }
        // A relative link counts from the directory the link lies in. The
        // path is never normalised: ".." after a linked directory is the
        // parent of where that link leads, as the system resolves it.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    const fs::file_status status = fs::status(current, error);
    switch (status.type()) {
        case fs::file_type::regular:
            return {EWriteTargetKind::kFile, Utf8Path(current)};
        case fs::file_type::fifo:
        case fs::file_type::character:
        case fs::file_type::socket:
            return {EWriteTargetKind::kStream, Utf8Path(current)};
        default:
            return Refused();
    }
}

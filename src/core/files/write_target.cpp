#include "core/files/write_target.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/files/file_messages.h"
#include "core/files/native_path.h"
#include "core/files/system_error_text.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int kMaxLinkHops = 40;

CWriteTarget Refused(std::string reason) {
    CWriteTarget target;
    target.reason = std::move(reason);
    return target;
}

CWriteTarget RefusedFor(int error) {
    return Refused(SystemErrorText(error));
}

}  // namespace

#if !defined(_WIN32)

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string CWriteFolder::PathOf(const std::string& name) const {
    return Join(m_text, name);
}

namespace {

#if defined(O_PATH)
// A folder opened only to name things relative to it: no right to read it is needed.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The names still to walk, and whether the path asks for a folder at its
// end ("out/", "out/.").
struct CPendingNames {
    std::deque<std::string> names;
    bool folderAtEnd = false;

    // The names of text go first: a path, or the text of a link met on the way.
    void Prepend(const std::string& text) {
        std::vector<std::string> parts;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find('/', start), text.size());
            std::string part = text.substr(start, end - start);
            if (!part.empty() && part != ".") {
                parts.push_back(std::move(part));
            }
            start = end + 1;
        }
        // Only the text that ends the whole path says what its end must be.
        if (names.empty()) {
            folderAtEnd = folderAtEnd || text.back() == '/' || text == "." ||
                          (text.size() >= 2 && text.compare(text.size() - 2, 2, "/.") == 0);
        }
        names.insert(names.begin(), parts.begin(), parts.end());
    }
};

// The path of the folder above: the walked text holds no links, so
// dropping its last name is what the system's ".." does there.
std::string ParentText(const std::string& text) {
    if (text.empty()) {
        return "..";
    }
    if (text == "/") {
        return text;
    }
    if (text == ".." || (text.size() >= 3 && text.compare(text.size() - 3, 3, "/..") == 0)) {
        return text + "/..";
    }
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : text.substr(0, slash);
}

// The kernel's rule for protected links (fs/namei.c, may_follow_link).
bool MayFollowLink(const struct stat& folder, const struct stat& link, uid_t user) {
    if (link.st_uid == user) {
        return true;
    }
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || folder.st_uid == link.st_uid;
}

bool ReadLinkAt(int folder, const std::string& name, std::string& text) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return false;
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The links of /proc/PID/fd (and /dev/stdout, /dev/fd/N, which lead there)
// stand for open descriptors: their text ("pipe:[1234]", a file's former
// name) is no path, but opening them reaches what the descriptor is open on.
bool IsDescriptorFolder([[maybe_unused]] int folder) {
#if defined(__linux__)
    struct statfs system {};
    return ::fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
#else
    return false;
#endif
}

// What the walk looks for at the end of the path.
enum class EWalkEnd {
    kTarget,      // a file to write
    kFolder,      // a folder to write in
    kMadeFolder,  // the same, made where missing
};

class CTargetWalk {
  public:
    CTargetWalk(const std::string& path, EWalkEnd end)
        : m_path(path),
          m_makeFolders(end == EWalkEnd::kMadeFolder),
          m_toFolder(end != EWalkEnd::kTarget) {}

    CWriteTarget Run() {
        if (m_path.empty()) {
            return RefusedFor(ENOENT);
        }
        if (!StartAt(m_path.front() == '/')) {
            return RefusedFor(errno);
        }
        m_pending.Prepend(m_path);
        int links = 0;
        while (!m_pending.names.empty()) {
            const std::string name = std::move(m_pending.names.front());
            m_pending.names.pop_front();
            const bool last = m_pending.names.empty();
            if (name == "..") {
                if (!Enter("..")) {
                    return RefusedFor(errno);
                }
                m_text = ParentText(m_text);
                continue;
            }
            struct stat entry {};
            if (::fstatat(m_folder.Get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
                const int error = errno;
                if (error != ENOENT) {
                    return RefusedFor(error);
                }
                if (m_makeFolders) {
                    // Made now, or by someone else meanwhile: entered as a
                    // folder, never through a link put there in between.
                    if ((::mkdirat(m_folder.Get(), name.c_str(), 0777) != 0 && errno != EEXIST) ||
                        !Enter(name)) {
                        return RefusedFor(errno);
                    }
                    m_text = Join(m_text, name);
                    continue;
                }
                if (!last || m_toFolder) {
                    return RefusedFor(ENOENT);
                }
                return m_pending.folderAtEnd ? RefusedFor(EISDIR) : Found(name, false);
            }
            if (S_ISLNK(entry.st_mode)) {
                if (last && !m_toFolder && IsDescriptorFolder(m_folder.Get())) {
                    return DescriptorTarget(name);
                }
                if (++links > kMaxLinkHops) {
                    return RefusedFor(ELOOP);
                }
                if (std::string refusal; !Follow(name, entry, refusal)) {
                    return Refused(std::move(refusal));
                }
                continue;
            }
            if (S_ISDIR(entry.st_mode)) {
                if (last && !m_toFolder) {
                    return Refused(kReasonDirectory);
                }
                if (!Enter(name)) {
                    return RefusedFor(errno);
                }
                m_text = Join(m_text, name);
                continue;
            }
            if (!last || m_pending.folderAtEnd || m_toFolder) {
                return RefusedFor(ENOTDIR);
            }
            return OfType(entry.st_mode, name);
        }
        // The path ends at a folder: "..", or a link that leads to one.
        if (!m_toFolder) {
            return Refused(kReasonDirectory);
        }
        if (::faccessat(m_folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
            return RefusedFor(errno);
        }
        CWriteTarget folder = Found({}, true);
        folder.path = m_text.empty() ? "." : m_text;
        return folder;
    }

  private:
    bool StartAt(bool root) {
        m_folder.Reset(::open(root ? "/" : ".", kFolderFlags));
        m_text = root ? "/" : "";
        return m_folder.IsOpen();
    }

    // The folder of that name in the current one, never through a link.
    bool Enter(const std::string& name) {
        CFileDescriptor inner(::openat(m_folder.Get(), name.c_str(), kFolderFlags | O_NOFOLLOW));
        if (!inner.IsOpen()) {
            return false;
        }
        m_folder = std::move(inner);
        return true;
    }

    // The link's text takes its place in the walk, if the link may be
    // followed; false with the reason when it may not, or cannot be read.
    bool Follow(const std::string& name, const struct stat& link, std::string& refusal) {
        struct stat folder {};
        if (::fstat(m_folder.Get(), &folder) != 0) {
            refusal = SystemErrorText(errno);
            return false;
        }
        if (!MayFollowLink(folder, link, ::geteuid())) {
            const std::string linkPath = Join(m_text, name);
            refusal = ForeignLinkReason(linkPath, linkPath == m_path);
            return false;
        }
        std::string text;
        if (!ReadLinkAt(m_folder.Get(), name, text)) {
            refusal = SystemErrorText(errno);
            return false;
        }
        if (text.empty()) {
            refusal = SystemErrorText(ENOENT);
            return false;
        }
        if (text.front() == '/' && !StartAt(true)) {
            refusal = SystemErrorText(errno);
            return false;
        }
        m_pending.Prepend(text);
        return true;
    }

    CWriteTarget OfType(mode_t mode, const std::string& name) {
        if (S_ISREG(mode)) {
            return Found(name, true);
        }
        if (S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode)) {
            CWriteTarget target = Found(name, true);
            target.kind = EWriteTargetKind::kStream;
            return target;
        }
        return Refused(S_ISBLK(mode)   ? kReasonBlockDevice
                       : S_ISDIR(mode) ? kReasonDirectory
                                       : kReasonNotAFile);
    }

    CWriteTarget DescriptorTarget(const std::string& name) {
        struct stat open {};
        if (::fstatat(m_folder.Get(), name.c_str(), &open, 0) != 0) {
            return RefusedFor(errno);
        }
        CWriteTarget target = OfType(open.st_mode, name);
        if (target.kind != EWriteTargetKind::kRefused) {
            target.kind = EWriteTargetKind::kStream;
            target.descriptor = true;
            target.append = S_ISREG(open.st_mode);
        }
        return target;
    }

    CWriteTarget Found(const std::string& name, bool exists) {
        CWriteTarget target;
        target.kind = EWriteTargetKind::kFile;
        target.path = Join(m_text, name);
        target.name = name;
        target.exists = exists;
        target.folder = CWriteFolder(m_text, std::move(m_folder));
        return target;
    }

    const std::string& m_path;
    const bool m_makeFolders;
    const bool m_toFolder;
    CPendingNames m_pending;
    CFileDescriptor m_folder;
    std::string m_text;  // the path of m_folder, as walked
};

}  // namespace

CWriteTarget ResolveWriteTarget(const std::string& path) {
    return CTargetWalk(path, EWalkEnd::kTarget).Run();
}

CWriteTarget ResolveWriteFolder(const std::string& path, bool makeMissing) {
    return CTargetWalk(path, makeMissing ? EWalkEnd::kMadeFolder : EWalkEnd::kFolder).Run();
}

#else  // Windows: no shared folders of that kind; links are rare and need rights to make.

std::string CWriteFolder::PathOf(const std::string& name) const {
    return m_text.empty() ? name : Utf8Path(NativePath(m_text) / NativePath(name));
}

namespace {

CWriteTarget Found(const fs::path& path, EWriteTargetKind kind, bool exists) {
    CWriteTarget target;
    target.kind = kind;
    target.path = Utf8Path(path);
    target.folder = CWriteFolder(Utf8Path(path.parent_path()));
    target.name = Utf8Path(path.filename());
    target.exists = exists;
    return target;
}

std::string ReasonOf(const std::error_code& error) {
    const std::error_condition condition = error.default_error_condition();
    if (condition.category() == std::generic_category()) {
        return SystemErrorText(condition.value());
    }
    return "Windows error " + std::to_string(error.value());
}

}  // namespace

CWriteTarget ResolveWriteTarget(const std::string& path) {
    if (path.empty()) {
        return RefusedFor(ENOENT);
    }
    fs::path current = NativePath(path);
    std::error_code error;
    for (int hops = 0;; ++hops) {
        const fs::file_status link = fs::symlink_status(current, error);
        if (link.type() == fs::file_type::not_found) {
            const fs::path folder = current.parent_path();
            if (!folder.empty() && !fs::is_directory(folder, error)) {
                return RefusedFor(ENOENT);
            }
            return Found(current, EWriteTargetKind::kFile, false);
        }
        if (link.type() == fs::file_type::none) {
            return Refused(ReasonOf(error));
        }
        if (link.type() != fs::file_type::symlink) {
            break;
        }
        if (hops == kMaxLinkHops) {
            return RefusedFor(ELOOP);
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            return Refused(ReasonOf(error));
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    const fs::file_status status = fs::status(current, error);
    switch (status.type()) {
        case fs::file_type::regular:
            return Found(current, EWriteTargetKind::kFile, true);
        case fs::file_type::fifo:
        case fs::file_type::character:
        case fs::file_type::socket:
            return Found(current, EWriteTargetKind::kStream, true);
        case fs::file_type::directory:
            return Refused(kReasonDirectory);
        case fs::file_type::block:
            return Refused(kReasonBlockDevice);
        default:
            return Refused(kReasonNotAFile);
    }
}

CWriteTarget ResolveWriteFolder(const std::string& path, bool makeMissing) {
    const fs::path folder = NativePath(path);
    std::error_code error;
    if (makeMissing) {
        fs::create_directories(folder, error);
    }
    if (fs::is_directory(folder, error)) {
        CWriteTarget target;
        target.kind = EWriteTargetKind::kFile;
        target.path = path;
        target.folder = CWriteFolder(path);
        return target;
    }
    return RefusedFor(fs::exists(folder, error) ? ENOTDIR : ENOENT);
}

#endif

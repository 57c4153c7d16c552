#include "core/files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/files/file_messages.h"
#include "core/files/native_path.h"
#include "core/files/system_error_text.h"
#include "core/files/write_target.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr size_t kWriteBufferSize = 1 << 20;
// Writes of this size and more go to the file directly: copying them into
// the buffer first would copy every byte of an export once more.
constexpr size_t kDirectWriteSize = 64 << 10;
// How far ahead of a large write the blocks of a file are reserved.
constexpr uint64_t kReserveAhead = 8 << 20;
// The longest name most file systems take, where the system does not say.
constexpr size_t kDefaultNameLimit = 255;

#if defined(_WIN32)
// The errno value of what a Windows call said, so every failure has one text.
int ErrnoOfWindowsError(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        default:  // access denied, and a file another program holds open
            return EACCES;
    }
}
#endif

size_t NameLimit([[maybe_unused]] const CWriteFolder& folder) {
#if !defined(_WIN32)
    const long limit = ::fpathconf(folder.Fd(), _PC_NAME_MAX);
    if (limit > 0) {
        return static_cast<size_t>(limit);
    }
#endif
    return kDefaultNameLimit;
}

// "<name>.~<tag>.tmp" beside the file. A long name is shortened so the
// temporary name stays within the file system's limit (a name of 255 bytes
// can be replaced as well as a short one); a UTF-8 character is never cut.
std::string TemporaryName(const CWriteFolder& folder, const std::string& replacedName) {
    const std::string suffix = "." + UniqueTemporaryTag() + ".tmp";
    std::string name = replacedName;
    const size_t limit = NameLimit(folder);
    const size_t keep = limit > suffix.size() ? limit - suffix.size() : 0;
    if (name.size() > keep) {
        size_t cut = keep;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u) {
            --cut;
        }
        name.resize(cut);
    }
    return name + suffix;
}

// A new file that nobody else has opened: never one that is already there,
// nor a link planted under its name. A secret's file is its owner's from the
// first byte on.
std::FILE* CreateExclusive(const CWriteFolder& folder, const std::string& name, bool ownerOnly) {
#if defined(_WIN32)
    // Others may read it and, above all, delete it while it is open: the
    // console's Ctrl+C handler removes the files being written, and Windows
    // refuses to delete an open file that was not opened for that. A secret
    // is kept by the folder's access list, which the file inherits.
    (void)ownerOnly;
    const std::wstring path = WidePath(folder.PathOf(name));
    const HANDLE handle =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfWindowsError(::GetLastError());
        return nullptr;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        ::DeleteFileW(path.c_str());
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "wb");
    if (file == nullptr) {
        ::_close(fd);
        ::DeleteFileW(path.c_str());
    }
    return file;
#else
    const int fd =
        ::openat(folder.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                 ownerOnly ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlinkat(folder.Fd(), name.c_str(), 0);
        errno = error;
    }
    return file;
#endif
}

// Replacing a file keeps the access rights (and, where the system lets us,
// the owner) its owner gave it; a secret's file is made its owner's only.
void AdoptReplacedAttributes(std::FILE* file, const CWriteFolder& folder,
                             const std::string& replaced, bool ownerOnly) {
#if defined(_WIN32)
    // A program sets no more than the read-only flag on Windows, and a
    // read-only file is never replaced (WritabilityProblem): there is
    // nothing to carry over.
    (void)file;
    (void)folder;
    (void)replaced;
    (void)ownerOnly;
#else
    struct stat status {};
    if (::fstatat(folder.Fd(), replaced.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
        return;  // a new file: created with the rights it needs
    }
    const int fd = ::fileno(file);
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
        // Only root may give a file away; anyone else keeps the file as theirs.
        if (::fchown(fd, status.st_uid, status.st_gid) != 0) {
            // The file becomes ours, with the old file's access rights.
        }
    }
    const mode_t mode = ownerOnly ? S_IRUSR | S_IWUSR : status.st_mode & 07777;
    ::fchmod(fd, mode);
#endif
}

// Why the user may not write the target, where the system would let the
// writer replace it all the same; empty when nothing stands against it.
std::string WritabilityProblem(const CWriteTarget& target) {
#if defined(_WIN32)
    // A Windows user marks a file read-only to keep it, and Windows' own
    // programs do not replace such a file.
    if (target.kind == EWriteTargetKind::kFile && target.exists) {
        const DWORD attributes = ::GetFileAttributesW(WidePath(target.path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return "the file is read-only";
        }
    }
    return {};
#else
    const int folder = target.folder.Fd();
    // A descriptor is open already; opening it says whether it takes bytes.
    const bool checksItself =
        target.kind == EWriteTargetKind::kFile ? target.exists : !target.descriptor;
    if (checksItself && ::faccessat(folder, target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        return SystemErrorText(errno);
    }
    // The temporary file is made in the folder, and renamed there.
    if (target.kind == EWriteTargetKind::kFile &&
        ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        return SystemErrorText(errno);
    }
    return {};
#endif
}

std::FILE* OpenForStreaming(const CWriteTarget& target, std::string& reason) {
#if defined(_WIN32)
    std::FILE* file = OpenFileUtf8(target.path, target.append ? "ab" : "wb");
    if (file == nullptr) {
        reason = SystemErrorText(errno);
    }
    return file;
#else
    // Never created, never truncated: it is there, and it is not a file to
    // empty. Only a descriptor's name is a link to open through.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (target.append ? O_APPEND : 0) |
                      (target.descriptor ? 0 : O_NOFOLLOW);
    int fd = -1;
    do {
        fd = ::openat(target.folder.Fd(), target.name.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        reason = SystemErrorText(errno);
        return nullptr;
    }
    // What was opened is what the walk found: a pipe or a device in its
    // place, never a file another user put there meanwhile.
    struct stat opened {};
    const bool stream =
        ::fstat(fd, &opened) == 0 &&
        (S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode) || S_ISSOCK(opened.st_mode) ||
         (target.descriptor && S_ISREG(opened.st_mode)));
    if (!stream) {
        ::close(fd);
        reason = kReasonChanged;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, target.append ? "ab" : "wb");
    if (file == nullptr) {
        reason = SystemErrorText(errno);
        ::close(fd);
    }
    return file;
#endif
}

bool FlushToDevice(std::FILE* file) {
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(::fileno(file)) == 0;
#endif
}

// The rename itself survives a crash only once the directory is on disk.
void FlushFolder([[maybe_unused]] const CWriteFolder& folder) {
#if !defined(_WIN32)
    const int fd = ::openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// The replace step: the finished temporary file takes the target's place in
// one step, so a reader sees the old file or the new one, never a part.
bool MoveOver(const CWriteFolder& folder, const std::string& tempName,
              const std::string& replacedName) {
#if defined(_WIN32)
    // Write-through: the move is on the disk when the call returns.
    if (::MoveFileExW(WidePath(folder.PathOf(tempName)).c_str(),
                      WidePath(folder.PathOf(replacedName)).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        errno = ErrnoOfWindowsError(::GetLastError());
        return false;
    }
    return true;
#else
    return ::renameat(folder.Fd(), tempName.c_str(), folder.Fd(), replacedName.c_str()) == 0;
#endif
}

void RemoveFromFolder(const CWriteFolder& folder, const std::string& name) {
#if defined(_WIN32)
    std::error_code ignored;
    fs::remove(NativePath(folder.PathOf(name)), ignored);
#else
    ::unlinkat(folder.Fd(), name.c_str(), 0);
#endif
}

#if !defined(_WIN32)
// Reserves the file's blocks from `from` to `to` in one step, the file's
// size left as it is. The file system would otherwise reserve them page by
// page as the bytes arrive: about a third of a large write's time. Where
// the file system cannot reserve ahead (or the disk has not that much room
// left), less or nothing is reserved and the write itself finds out whether
// the bytes fit.
void ReserveBlocks([[maybe_unused]] int fd, [[maybe_unused]] uint64_t from,
                   [[maybe_unused]] uint64_t to) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
    // Failing is allowed: the write decides.
    (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                      static_cast<off_t>(to - from));
#endif
}

// Every byte to the descriptor, however many calls it takes.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;  // no progress, and the system gave no reason
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
#endif

}  // namespace

CAtomicFileWriter::CAtomicFileWriter(std::string targetPath, CAtomicWriteOptions options)
    : m_targetPath(std::move(targetPath)), m_options(options) {}

CAtomicFileWriter::~CAtomicFileWriter() {
    Discard();
}

CAtomicFileWriter::CAtomicFileWriter(CAtomicFileWriter&& other) noexcept
    : m_targetPath(std::move(other.m_targetPath)),
      m_folder(std::move(other.m_folder)),
      m_replacedName(std::move(other.m_replacedName)),
      m_tempName(std::exchange(other.m_tempName, {})),
      m_tempPath(std::exchange(other.m_tempPath, {})),
      m_reason(std::move(other.m_reason)),
      m_registration(std::move(other.m_registration)),
      m_options(other.m_options),
      m_file(std::exchange(other.m_file, nullptr)),
      m_written(std::exchange(other.m_written, 0)),
      m_reserved(std::exchange(other.m_reserved, 0)),
      m_stream(std::exchange(other.m_stream, false)),
      m_failed(other.m_failed) {}

CAtomicFileWriter& CAtomicFileWriter::operator=(CAtomicFileWriter&& other) noexcept {
    if (this != &other) {
        Discard();
        m_targetPath = std::move(other.m_targetPath);
        m_folder = std::move(other.m_folder);
        m_replacedName = std::move(other.m_replacedName);
        m_tempName = std::exchange(other.m_tempName, {});
        m_tempPath = std::exchange(other.m_tempPath, {});
        m_reason = std::move(other.m_reason);
        m_registration = std::move(other.m_registration);
        m_options = other.m_options;
        m_file = std::exchange(other.m_file, nullptr);
        m_written = std::exchange(other.m_written, 0);
        m_reserved = std::exchange(other.m_reserved, 0);
        m_stream = std::exchange(other.m_stream, false);
        m_failed = other.m_failed;
    }
    return *this;
}

bool CAtomicFileWriter::Fail(const std::string& reason) {
    if (!m_failed) {
        m_reason = reason;
    }
    m_failed = true;
    return false;
}

bool CAtomicFileWriter::FailWithError(int error) {
    return Fail(SystemErrorText(error));
}

bool CAtomicFileWriter::Open() {
    Discard();
    m_failed = false;
    m_reason.clear();
    m_replacedName.clear();
    CWriteTarget target = ResolveWriteTarget(m_targetPath);
    bool opened = false;
    switch (target.kind) {
        case EWriteTargetKind::kFile:
            opened = OpenReplacement(target);
            break;
        case EWriteTargetKind::kStream:
            opened = OpenStream(target);
            break;
        case EWriteTargetKind::kRefused:
            opened = Fail(target.reason);
            break;
    }
    if (!opened) {
        return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBufferSize);
    return true;
}

bool CAtomicFileWriter::OpenReplacement(CWriteTarget& target) {
    if (const std::string problem = WritabilityProblem(target); !problem.empty()) {
        return Fail(problem);
    }
    m_folder = std::move(target.folder);
    if (!CreateTemporary(target.name, m_options.ownerOnly)) {
        return false;
    }
    m_replacedName = target.name;
    AdoptReplacedAttributes(m_file, m_folder, m_replacedName, m_options.ownerOnly);
    return true;
}

bool CAtomicFileWriter::CreateTemporary(const std::string& namedAfter, bool ownerOnly) {
    int error = 0;
    for (int attempt = 0; attempt < 8 && m_file == nullptr; ++attempt) {
        m_tempName = TemporaryName(m_folder, namedAfter);
        m_tempPath = m_folder.PathOf(m_tempName);
        // On the list before the file exists: a signal in between finds nothing to remove.
        m_registration = CTemporaryFileRegistration(m_tempPath);
        m_file = CreateExclusive(m_folder, m_tempName, ownerOnly);
        error = errno;
        if (m_file == nullptr && error != EEXIST) {
            break;
        }
    }
    if (m_file == nullptr) {
        m_registration.Release();
        m_tempName.clear();
        m_tempPath.clear();
        return FailWithError(error);
    }
    return true;
}

bool CAtomicFileWriter::OpenScratch(const std::string& name) {
    Discard();
    m_failed = false;
    m_reason.clear();
    m_replacedName.clear();
    std::error_code error;
    const fs::path directory = fs::temp_directory_path(error);
    if (error) {
        return Fail(SystemErrorText(ENOENT));
    }
    // The directory is everyone's: what the file holds is for this process only.
    CWriteTarget folder = ResolveWriteFolder(Utf8Path(directory), false);
    if (folder.kind == EWriteTargetKind::kRefused) {
        return Fail(folder.reason);
    }
    m_folder = std::move(folder.folder);
    if (!CreateTemporary(name, true)) {
        return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBufferSize);
    return true;
}

bool CAtomicFileWriter::OpenStream(const CWriteTarget& target) {
    std::string reason;
    m_file = OpenForStreaming(target, reason);
    m_stream = m_file != nullptr;
    return m_stream || Fail(reason);
}

bool CAtomicFileWriter::Write(std::string_view bytes) {
    if (m_file == nullptr || m_failed) {
        m_failed = true;
        return false;
    }
#if !defined(_WIN32)
    if (bytes.size() >= kDirectWriteSize) {
        // What the buffer holds goes first, so the bytes stay in order.
        if (std::fflush(m_file) != 0) {
            return FailWithError(errno);
        }
        const int fd = ::fileno(m_file);
        const uint64_t end = m_written + bytes.size();
        if (!m_stream && end > m_reserved) {
            // Some MiB ahead at a time: one step per large write would cost
            // much of what it saves.
            const uint64_t reserveTo = std::max(end, m_written + kReserveAhead);
            // A reservation that fails part way (a disk nearly full) may keep
            // what it did reserve: the end cuts those blocks off as well.
            ReserveBlocks(fd, std::max(m_reserved, m_written), reserveTo);
            m_reserved = reserveTo;
        }
        m_written += bytes.size();
        return WriteAll(fd, bytes) || FailWithError(errno);
    }
#endif
    m_written += bytes.size();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        return FailWithError(errno);
    }
    return true;
}

bool CAtomicFileWriter::Finish() {
    if (m_file != nullptr) {
        if (!m_failed && (std::fflush(m_file) != 0 || std::ferror(m_file) != 0)) {
            FailWithError(errno);
        }
#if !defined(_WIN32)
        // The blocks reserved beyond the last byte go back to the disk (the
        // size stays; cutting a file to its own size frees what lies behind).
        if (!m_failed && !m_stream && m_reserved > m_written &&
            ::ftruncate(::fileno(m_file), static_cast<off_t>(m_written)) != 0) {
            // Nothing of the bytes is lost: only the reserved blocks stay.
        }
#endif
        if (!m_failed && m_options.durable && !m_stream && !FlushToDevice(m_file)) {
            FailWithError(errno);
        }
        // Some file systems report a full disk only when the file is closed.
        if (std::fclose(m_file) != 0) {
            FailWithError(errno);
        }
        m_file = nullptr;
    }
    return !m_failed && (m_stream || !m_tempPath.empty());
}

bool CAtomicFileWriter::Commit() {
    bool ok = Finish();
    if (ok && !m_stream) {
        if (m_replacedName.empty()) {
            ok = false;  // a scratch file has nothing to replace
            m_failed = true;
        } else if (!MoveOver(m_folder, m_tempName, m_replacedName)) {
            ok = FailWithError(errno);
        } else {
            m_tempName.clear();  // it is the target now
            m_tempPath.clear();
            if (m_options.durable) {
                FlushFolder(m_folder);
            }
        }
    }
    m_failed = m_failed || !ok;
    Discard();
    return ok;
}

void CAtomicFileWriter::Discard() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempName.empty()) {
        RemoveFromFolder(m_folder, m_tempName);
        m_tempName.clear();
        m_tempPath.clear();
    }
    m_registration.Release();
    m_folder = CWriteFolder();
    m_written = 0;
    m_reserved = 0;
    m_stream = false;
}

CStatus CheckWriteTarget(const std::string& path) {
    const CWriteTarget target = ResolveWriteTarget(path);
    if (target.kind == EWriteTargetKind::kRefused) {
        return WriteFileError(path, target.reason);
    }
    if (const std::string problem = WritabilityProblem(target); !problem.empty()) {
        return WriteFileError(path, problem);
    }
    return CStatus::Ok();
}

CStatus MakeOutputFolder(const std::string& path) {
    const CWriteTarget folder = ResolveWriteFolder(path, true);
    if (folder.kind == EWriteTargetKind::kRefused) {
        return WriteFileError(path, folder.reason);
    }
    return CStatus::Ok();
}

CStatus WriteFileAtomically(const std::string& path, std::string_view bytes,
                            CAtomicWriteOptions options) {
    CAtomicFileWriter writer(path, options);
    if (!writer.Open() || !writer.Write(bytes) || !writer.Commit()) {
        return writer.Failure();
    }
    return CStatus::Ok();
}

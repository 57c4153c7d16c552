#include "core/files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/files/file_messages.h"
#include "core/files/native_path.h"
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

size_t NameLimit([[maybe_unused]] const fs::path& directory) {
#if !defined(_WIN32)
    const long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    if (limit > 0) {
        return static_cast<size_t>(limit);
    }
#endif
    return kDefaultNameLimit;
}

// "<name>.~<tag>.tmp" beside the file. A long name is shortened so the
// temporary name stays within the file system's limit (a name of 255 bytes
// can be replaced as well as a short one); a UTF-8 character is never cut.
std::string TemporaryName(const std::string& replacedPath) {
    const fs::path replaced = NativePath(replacedPath);
    const std::string suffix = "." + UniqueTemporaryTag() + ".tmp";
    std::string name = Utf8Path(replaced.filename());
    const size_t limit = NameLimit(replaced.parent_path());
    const size_t keep = limit > suffix.size() ? limit - suffix.size() : 0;
    if (name.size() > keep) {
        size_t cut = keep;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u) {
            --cut;
        }
        name.resize(cut);
    }
    return Utf8Path(replaced.parent_path() / NativePath(name + suffix));
}

// A new file that nobody else has opened: never one that is already there,
// nor a link planted under its name. A secret's file is its owner's from the
// first byte on.
std::FILE* CreateExclusive(const std::string& path, bool ownerOnly) {
#if defined(_WIN32)
    // Others may read it and, above all, delete it while it is open: the
    // console's Ctrl+C handler removes the files being written, and Windows
    // refuses to delete an open file that was not opened for that. A secret
    // is kept by the folder's access list, which the file inherits.
    (void)ownerOnly;
    const HANDLE handle =
        ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        errno = (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) ? EEXIST : EACCES;
        return nullptr;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        ::DeleteFileW(WidePath(path).c_str());
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "wb");
    if (file == nullptr) {
        ::_close(fd);
        ::DeleteFileW(WidePath(path).c_str());
    }
    return file;
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          ownerOnly ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        ::unlink(path.c_str());
    }
    return file;
#endif
}

// Replacing a file keeps the access rights (and, where the system lets us,
// the owner) its owner gave it; a secret's file is made its owner's only.
void AdoptReplacedAttributes(std::FILE* file, const std::string& tempPath,
                             const std::string& replaced, bool ownerOnly) {
#if defined(_WIN32)
    // A program sets no more than the read-only flag on Windows, and a
    // read-only file is never replaced (IsReadOnlyFile): there is nothing to
    // carry over.
    (void)file;
    (void)tempPath;
    (void)replaced;
    (void)ownerOnly;
#else
    (void)tempPath;
    struct stat status {};
    if (::stat(replaced.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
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

std::FILE* OpenForStreaming(const std::string& path, bool append) {
#if defined(_WIN32)
    return OpenFileUtf8(path, append ? "ab" : "wb");
#else
    // Never created, never truncated: it is there, and it is not a file to empty.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0);
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, append ? "ab" : "wb");
    if (file == nullptr) {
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
void FlushDirectory([[maybe_unused]] const fs::path& directory) {
#if !defined(_WIN32)
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// A Windows user marks a file read-only to keep it, and Windows' own programs
// do not replace such a file. On POSIX a file's rights do not guard its name
// (the directory's rights do), so nothing is refused there.
bool IsReadOnlyFile([[maybe_unused]] const std::string& path) {
#if defined(_WIN32)
    const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
    return false;
#endif
}

// The replace step: the finished temporary file takes the target's place in
// one step, so a reader sees the old file or the new one, never a part.
bool MoveOver(const std::string& tempPath, const std::string& targetPath) {
#if defined(_WIN32)
    // Write-through: the move is on the disk when the call returns.
    return ::MoveFileExW(WidePath(tempPath).c_str(), WidePath(targetPath).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    std::error_code error;
    fs::rename(tempPath, targetPath, error);
    return !error;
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
      m_replacedPath(std::move(other.m_replacedPath)),
      m_tempPath(std::exchange(other.m_tempPath, {})),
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
        m_replacedPath = std::move(other.m_replacedPath);
        m_tempPath = std::exchange(other.m_tempPath, {});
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

bool CAtomicFileWriter::Open() {
    Discard();
    m_failed = false;
    m_replacedPath.clear();
    const CWriteTarget target = ResolveWriteTarget(m_targetPath);
    bool opened = false;
    switch (target.kind) {
        case EWriteTargetKind::kFile:
            opened = OpenReplacement(target.path);
            break;
        case EWriteTargetKind::kStream:
            opened = OpenStream(target.path, target.append);
            break;
        case EWriteTargetKind::kRefused:
            break;
    }
    if (!opened) {
        m_failed = true;
        return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBufferSize);
    return true;
}

bool CAtomicFileWriter::OpenReplacement(const std::string& replacedPath) {
    if (IsReadOnlyFile(replacedPath) || !CreateTemporary(replacedPath, m_options.ownerOnly)) {
        return false;
    }
    m_replacedPath = replacedPath;
    AdoptReplacedAttributes(m_file, m_tempPath, m_replacedPath, m_options.ownerOnly);
    return true;
}

bool CAtomicFileWriter::CreateTemporary(const std::string& namedAfter, bool ownerOnly) {
    for (int attempt = 0; attempt < 8 && m_file == nullptr; ++attempt) {
        m_tempPath = TemporaryName(namedAfter);
        // On the list before the file exists: a signal in between finds nothing to remove.
        m_registration = CTemporaryFileRegistration(m_tempPath);
        m_file = CreateExclusive(m_tempPath, ownerOnly);
        if (m_file == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (m_file == nullptr) {
        m_registration.Release();
        m_tempPath.clear();
        return false;
    }
    return true;
}

bool CAtomicFileWriter::OpenScratch(const std::string& name) {
    Discard();
    m_failed = false;
    m_replacedPath.clear();
    std::error_code error;
    const fs::path directory = fs::temp_directory_path(error);
    // The directory is everyone's: what the file holds is for this process only.
    if (error || !CreateTemporary(Utf8Path(directory / NativePath(name)), true)) {
        m_failed = true;
        return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBufferSize);
    return true;
}

bool CAtomicFileWriter::OpenStream(const std::string& streamPath, bool append) {
    m_file = OpenForStreaming(streamPath, append);
    m_stream = m_file != nullptr;
    return m_stream;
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
            m_failed = true;
            return false;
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
        m_failed = !WriteAll(fd, bytes);
        m_written += bytes.size();
        return !m_failed;
    }
#endif
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        m_failed = true;
    }
    m_written += bytes.size();
    return !m_failed;
}

bool CAtomicFileWriter::Finish() {
    if (m_file != nullptr) {
        bool ok = !m_failed && std::fflush(m_file) == 0 && std::ferror(m_file) == 0;
#if !defined(_WIN32)
        // The blocks reserved beyond the last byte go back to the disk (the
        // size stays; cutting a file to its own size frees what lies behind).
        if (ok && !m_stream && m_reserved > m_written &&
            ::ftruncate(::fileno(m_file), static_cast<off_t>(m_written)) != 0) {
            // Nothing of the bytes is lost: only the reserved blocks stay.
        }
#endif
        if (ok && m_options.durable && !m_stream) {
            ok = FlushToDevice(m_file);
        }
        ok = (std::fclose(m_file) == 0) && ok;
        m_file = nullptr;
        m_failed = m_failed || !ok;
    }
    return !m_failed && (m_stream || !m_tempPath.empty());
}

bool CAtomicFileWriter::Commit() {
    // A scratch file has nothing to replace.
    bool ok = Finish() && (m_stream || !m_replacedPath.empty());
    if (ok && !m_stream) {
        ok = MoveOver(m_tempPath, m_replacedPath);
        if (ok) {
            m_tempPath.clear();  // it is the target now
            if (m_options.durable) {
                FlushDirectory(NativePath(m_replacedPath).parent_path());
            }
        }
    }
    if (!ok) {
        m_failed = true;
    }
    Discard();
    return ok;
}

void CAtomicFileWriter::Discard() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempPath.empty()) {
        std::error_code ignored;
        fs::remove(NativePath(m_tempPath), ignored);
        m_tempPath.clear();
    }
    m_registration.Release();
    m_written = 0;
    m_reserved = 0;
    m_stream = false;
}

CStatus CheckWriteTarget(const std::string& path) {
    const CWriteTarget target = ResolveWriteTarget(path);
    if (target.kind == EWriteTargetKind::kRefused) {
        return WriteFileError(path);
    }
    if (target.kind == EWriteTargetKind::kFile) {
        std::error_code error;
        if (!fs::exists(NativePath(target.path), error)) {
            const fs::path directory = NativePath(target.path).parent_path();
            if (!fs::is_directory(directory.empty() ? fs::path(".") : directory, error)) {
                return WriteFileError(path);
            }
        }
    }
    return CStatus::Ok();
}

CStatus WriteFileAtomically(const std::string& path, std::string_view bytes,
                            CAtomicWriteOptions options) {
    CAtomicFileWriter writer(path, options);
    if (!writer.Open() || !writer.Write(bytes) || !writer.Commit()) {
        return WriteFileError(path);
    }
    return CStatus::Ok();
}

/*
 * Writes a file by filling a temporary sibling and renaming it over the target. The calls run
 * Open, Write, then Commit, which goes through Finish to flush and close the file before the
 * rename. m_failed stays set until the next Open, so the result of Commit also reports an earlier
 * failure. A non-empty m_tempPath marks a temporary file still to be dealt with; Discard removes
 * it, and the destructor, Open and move assignment all go through Discard.
 */
#include "common/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "common/format.h"
#include "common/path_text.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr size_t kWriteBufferSize = 1 << 20;

// A name of this process's own beside the target, so that two writers of the
// same target never share a temporary file.
std::string UniqueSiblingName(const std::string& target) {
    // The salt is drawn once per process and the counter sets the calls apart. The counter wraps
    // after 65536 names; the exclusive create in Open then catches a name still in use.
    static std::atomic<unsigned> counter{0};
    static const unsigned long long salt = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
               static_cast<unsigned long long>(
                   std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    return StrFormat("%s.~%016llx%04x.tmp", target.c_str(), salt, counter++ & 0xFFFFu);
}

bool FlushToDevice(std::FILE* file) {
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(fileno(file)) == 0;
#endif
}

}  // namespace

CAtomicFileWriter::CAtomicFileWriter(std::string targetPath, CAtomicWriteOptions options)
    : m_targetPath(std::move(targetPath)), m_options(options) {}

CAtomicFileWriter::~CAtomicFileWriter() { Discard(); }

// Taking the handle and the temporary path out of other leaves its destructor nothing to close or
// delete.
CAtomicFileWriter::CAtomicFileWriter(CAtomicFileWriter&& other) noexcept
    : m_targetPath(std::move(other.m_targetPath)),
      m_tempPath(std::exchange(other.m_tempPath, {})),
      m_options(other.m_options),
      m_file(std::exchange(other.m_file, nullptr)),
      m_failed(other.m_failed) {}

CAtomicFileWriter& CAtomicFileWriter::operator=(CAtomicFileWriter&& other) noexcept {
    if (this != &other) {
        // Without this, the file open here would leak and its temporary stay on disk.
        Discard();
        m_targetPath = std::move(other.m_targetPath);
        m_tempPath = std::exchange(other.m_tempPath, {});
        m_options = other.m_options;
        m_file = std::exchange(other.m_file, nullptr);
        m_failed = other.m_failed;
    }
    return *this;
}

bool CAtomicFileWriter::Open() {
    Discard();
    m_failed = false;
    for (int attempt = 0; attempt < 8 && m_file == nullptr; ++attempt) {
        m_tempPath = UniqueSiblingName(m_targetPath);
        // "x": never reuse a file that is already there.
        m_file = std::fopen(m_tempPath.c_str(), "wbx");
        // Only a name collision earns another try, up to eight in all; other errors end the loop
        // at once.
        if (m_file == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (m_file == nullptr) {
        m_tempPath.clear();
        m_failed = true;
        return false;
    }
    // setvbuf has to come before the first read or write on the stream.
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBufferSize);

    std::error_code error;
    const fs::file_status targetStatus = fs::status(m_targetPath, error);
    if (!error && fs::is_regular_file(targetStatus)) {
        // Replacing a file keeps the access rights its owner gave it.
        fs::permissions(m_tempPath, targetStatus.permissions(), error);
    } else if (m_options.ownerOnly) {
        fs::permissions(m_tempPath, fs::perms::owner_read | fs::perms::owner_write, error);
    }
    return true;
}

bool CAtomicFileWriter::Write(std::string_view bytes) {
    if (m_file == nullptr || m_failed) {
        m_failed = true;
        return false;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        m_failed = true;
    }
    return !m_failed;
}

bool CAtomicFileWriter::Finish() {
    if (m_file != nullptr) {
        // fflush hands the stdio buffer to the system first, since FlushToDevice only reaches
        // bytes that have left it.
        bool ok = !m_failed && std::fflush(m_file) == 0 && std::ferror(m_file) == 0;
        if (ok && m_options.durable) {
            ok = FlushToDevice(m_file);
        }
        // fclose stands first in the expression so that the file is closed even after an earlier
        // failure.
        ok = (std::fclose(m_file) == 0) && ok;
        m_file = nullptr;
        m_failed = m_failed || !ok;
    }
    // Commit may follow an earlier Finish: with the file already closed, only this check runs
    // again. An empty path means there is nothing to commit.
    return !m_failed && !m_tempPath.empty();
}

bool CAtomicFileWriter::Commit() {
    bool ok = Finish();
    if (ok) {
        std::error_code error;
        fs::rename(m_tempPath, m_targetPath, error);
        ok = !error;
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(m_tempPath, ignored);
        m_failed = true;
    }
    m_tempPath.clear();
    return ok;
}

void CAtomicFileWriter::Discard() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempPath.empty()) {
        std::error_code ignored;
        fs::remove(m_tempPath, ignored);
        m_tempPath.clear();
    }
}

CStatus WriteFileError(const std::string& path) {
    return CStatus::Fail(StrFormat("Error writing file:\n%s", PathToText(path).c_str()));
}

CStatus WriteFileAtomically(const std::string& path, std::string_view bytes,
                            CAtomicWriteOptions options) {
    CAtomicFileWriter writer(path, options);
    if (!writer.Open() || !writer.Write(bytes) || !writer.Commit()) {
        return WriteFileError(path);
    }
    return CStatus::Ok();
}

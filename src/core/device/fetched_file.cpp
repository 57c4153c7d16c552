#include "device/fetched_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "common/format.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kWriteBufferSize = 1 << 20;

std::string UniqueName() {
    static std::atomic<unsigned> counter{0};
    static const unsigned long long salt = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
               static_cast<unsigned long long>(
                   std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    return StrFormat("%s.~%016llx%04x.tmp", kDiagTempFileName, salt, counter++ & 0xFFFFu);
}

}  // namespace

std::string DiagTempFilePath(const std::string& directory) {
    return (fs::path(directory) / kDiagTempFileName).string();
}

CStatus TempFileWriteError(const std::string& path) {
    return CStatus::Fail(StrFormat("Cannot write temporary file:\n%s", path.c_str()));
}

CFetchedFile::~CFetchedFile() {
    Discard();
}

CFetchedFile::CFetchedFile(CFetchedFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_targetPath(std::move(other.m_targetPath)),
      m_file(std::exchange(other.m_file, nullptr)),
      m_failed(other.m_failed) {
    other.m_path.clear();
}

CFetchedFile& CFetchedFile::operator=(CFetchedFile&& other) noexcept {
    if (this != &other) {
        Discard();
        m_path = std::move(other.m_path);
        m_targetPath = std::move(other.m_targetPath);
        m_file = std::exchange(other.m_file, nullptr);
        m_failed = other.m_failed;
        other.m_path.clear();
    }
    return *this;
}

bool CFetchedFile::Create(const std::string& directory) {
    Discard();
    m_failed = false;
    m_targetPath = DiagTempFilePath(directory);
    for (int attempt = 0; attempt < 8 && m_file == nullptr; ++attempt) {
        m_path = (fs::path(directory) / UniqueName()).string();
        // "x": never take over a file that is already there.
        m_file = std::fopen(m_path.c_str(), "wbx");
        if (m_file == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (m_file == nullptr) {
        m_path.clear();
        m_failed = true;
        return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBufferSize);
    return true;
}

bool CFetchedFile::Write(std::string_view bytes) {
    if (m_file == nullptr || m_failed) {
        m_failed = true;
        return false;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        m_failed = true;
    }
    return !m_failed;
}

bool CFetchedFile::Close() {
    if (m_file != nullptr) {
        const bool flushed = std::fflush(m_file) == 0 && std::ferror(m_file) == 0;
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        m_failed = m_failed || !flushed || !closed;
    }
    return !m_failed && !m_path.empty();
}

CStatus CFetchedFile::Commit() {
    const std::string target = m_targetPath;
    if (!Close()) {
        Discard();
        return TempFileWriteError(target);
    }
    std::error_code error;
    fs::rename(m_path, m_targetPath, error);
    if (error) {
        Discard();
        return TempFileWriteError(target);
    }
    m_path.clear();
    return CStatus::Ok();
}

void CFetchedFile::Discard() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_path.empty()) {
        std::error_code ignored;
        fs::remove(m_path, ignored);
        m_path.clear();
    }
}

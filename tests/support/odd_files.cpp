/*
 * Makes device nodes and named pipes for tests of file writers, and finds temporary files in a
 * directory tree. CFifoReader starts a thread that fills m_bytes until the pipe has no writer
 * left. Release joins that thread, and Bytes reads m_bytes only after the join, so the string
 * needs no lock.
 */
#include "odd_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

bool MakeCharacterDevice(const std::string& path, unsigned major, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

}  // namespace

bool MakeNullDevice(const std::string& path) {
    return MakeCharacterDevice(path, 1, 3);
}

bool MakeFullDevice(const std::string& path) {
    return MakeCharacterDevice(path, 1, 7);
}

void MakeFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make the named pipe " + path);
    }
}

CFifoReader::CFifoReader(std::string path) : m_path(std::move(path)) {
    m_thread = std::thread([this] {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        // Set whether or not the open worked, since Release keeps trying until it sees this flag.
        m_opened = true;
        if (fd < 0) {
            return;
        }
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n > 0) {
                m_bytes.append(buffer, static_cast<size_t>(n));
            } else if (errno != EINTR) {
                break;
            }
        }
        ::close(fd);
    });
}

CFifoReader::~CFifoReader() {
    Release();
}

void CFifoReader::Release() {
    // Already joined by an earlier call, so Bytes may be called again and the destructor may
    // follow it.
    if (!m_thread.joinable()) {
        return;
    }
    // Nobody came to write: a writer of our own lets the reader's open
    // return, and its close ends the reading. Until the reader has reached
    // its open there is no reader for that writer to meet, so it tries again.
    while (!m_opened) {
        // With O_NONBLOCK this open fails at once while the pipe has no reader; without it, it
        // would wait for one.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_thread.join();
}

std::string CFifoReader::Bytes() {
    Release();
    return m_bytes;
}

std::vector<std::string> TemporaryFilesUnder(const std::string& directory) {
    std::vector<std::string> found;
    // With an error code the walk does not throw: it stops at the first error and the names found
    // so far are returned. A file a.tmp matches, but one named just .tmp has no extension and does
    // not.
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(directory, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
        if (entry->path().extension() == ".tmp") {
            found.push_back(entry->path().string());
        }
    }
    return found;
}

/*
 * Creates a uniquely named directory for a test, deletes it with everything in it when the object
 * goes, and reads and writes whole files in binary mode. Failures to create, open or write throw,
 * so a test stops at the broken fixture.
 */
#include "temp_dir.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

CTempDir::CTempDir() {
    std::random_device device;
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path candidate =
            fs::temp_directory_path() / ("quellon-test-" + std::to_string(device()));
        std::error_code error;
        // create_directory gives false for a name that already exists, so an existing directory is
        // never taken over and another number is tried.
        if (fs::create_directory(candidate, error)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

CTempDir::~CTempDir() {
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ignored);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

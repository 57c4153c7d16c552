/*
 * Ties a temporary directory to an object's lifetime, and keeps the reduced catalogue in such an
 * object: the first call filters the files, later calls return the stored path.
 */
#include "bench_files.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "core/config/catalog_files.h"
#include "core/text/format.h"

namespace fs = std::filesystem;

CBenchDirectory::CBenchDirectory(const char* what)
    : m_path(fs::temp_directory_path() / StrFormat("quellon-bench-%s.%d", what, ::getpid())) {
    fs::create_directories(m_path);
}

CBenchDirectory::~CBenchDirectory() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string CBenchDirectory::Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = m_path / name;
    // The unnamed stream closes at the end of this statement, so the bytes leave its buffer before
    // a caller gets the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

const std::string& TextsOnlyCatalog() {
    static const CBenchDirectory directory("catalog");
    // Initialised after directory, which the lambda writes into; it runs once, on the first call.
    static const std::string path = [] {
        for (const std::string& name : CatalogFileNames()) {
            std::ifstream in(fs::path(kBundledCatalog) / name, std::ios::binary);
            std::string kept, line;
            while (std::getline(in, line)) {
                if (!line.starts_with("cause") && !line.starts_with("remedy")) {
                    kept += line + '\n';
                }
            }
            directory.Write(name, kept);
        }
        return directory.Str();
    }();
    return path;
}

/*
 * The constructor of one function-local static filters the catalogue files into a temporary
 * directory and its destructor deletes them, so callers share one path until exit.
 */
#include "bench_catalog.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/config/catalog_files.h"
#include "core/text/format.h"

namespace fs = std::filesystem;

namespace {

class CTextsOnlyCatalog {
  public:
    CTextsOnlyCatalog()
        : m_path(fs::temp_directory_path() / StrFormat("quellon-bench-catalog.%d", ::getpid())) {
        fs::create_directories(m_path);
        for (const std::string& name : CatalogFileNames()) {
            std::ifstream in(fs::path(kBundledCatalog) / name, std::ios::binary);
            std::ofstream out(m_path / name, std::ios::binary);
            std::string line;
            while (std::getline(in, line)) {
                // Only the start of the line counts: "causes" would be dropped too, " cause" with
                // a leading blank kept.
                if (!line.starts_with("cause") && !line.starts_with("remedy")) {
                    out << line << '\n';
                }
            }
        }
        m_text = m_path.string();
    }
    ~CTextsOnlyCatalog() {
        // With an error code remove_all reports a failure instead of throwing, which from a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const std::string& Str() const { return m_text; }

  private:
    fs::path m_path;
    std::string m_text;
};

}  // namespace

const std::string& TextsOnlyCatalog() {
    static const CTextsOnlyCatalog catalog;
    return catalog.Str();
}

#pragma once
// The files the benchmarks read and write: a directory of the run's own, the
// bundled catalogue (texts, causes and remedies), and the same without
// causes and remedies, as the catalogues of stations that give texts alone.
#include <filesystem>
#include <string>

// A directory of this run's own, removed when the object goes.
class CBenchDirectory {
  public:
    // "quellon-bench-<what>.<pid>" in the temporary directory.
    explicit CBenchDirectory(const char* what);
    ~CBenchDirectory();
    CBenchDirectory(const CBenchDirectory&) = delete;
    CBenchDirectory& operator=(const CBenchDirectory&) = delete;

    // Writes the file of the name; its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }

  private:
    std::filesystem::path m_path;
};

// The bundled catalogue where it lies in the sources.
inline const std::string kBundledCatalog = QUELLON_CATALOG_DIR;

// A copy of the bundled catalogue's class and task files with every cause
// and remedy line left out, made once in a directory of this run's own that
// is removed when the program ends.
const std::string& TextsOnlyCatalog();

#pragma once
// A fresh directory per test, removed again at the end.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/files/native_path.h"

class CTempDir {
  public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // UTF-8, as the program's own paths are.
    std::string Str() const { return Utf8Path(m_path); }
    // Path of a file in the directory; name in UTF-8.
    std::string File(std::string_view name) const {
        return Utf8Path(m_path / NativePath(std::string(name)));
    }

  private:
    std::filesystem::path m_path;
};

// Whole-file helpers for fixtures (bytes as they are, no line-end conversion).
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);

#pragma once
// A fresh directory per test, removed again at the end.
#include <filesystem>
#include <string>
#include <string_view>

class CTempDir {
  public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    // Path of a file in the directory.
    std::string File(std::string_view name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

// Whole-file helpers for fixtures (bytes as they are, no line-end conversion).
void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);

#pragma once
// The copy of a station file that one fetch writes. It goes into a file of
// this process's own in the program directory, so two running copies of the
// program never read each other's station; the caller loads from that file
// and then commits it, which renames it to "diag.tmp" (the name the fetched
// file keeps after the program ends). A copy that is never committed is
// removed again.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/message.h"

inline constexpr const char* kDiagTempFileName = "diag.tmp";

// "diag.tmp" in the directory.
std::string DiagTempFilePath(const std::string& directory);

// "Cannot write temporary file:\n<path>".
CStatus TempFileWriteError(const std::string& path);

class CFetchedFile {
  public:
    CFetchedFile() = default;
    ~CFetchedFile();
    CFetchedFile(CFetchedFile&& other) noexcept;
    CFetchedFile& operator=(CFetchedFile&& other) noexcept;
    CFetchedFile(const CFetchedFile&) = delete;
    CFetchedFile& operator=(const CFetchedFile&) = delete;

    // Creates a new, empty file of this process's own in the directory.
    bool Create(const std::string& directory);
    // False once any write has failed.
    bool Write(std::string_view bytes);
    // Flushes and closes the file; false when any write or the close failed.
    bool Close();

    // The file to load from; empty when there is none.
    const std::string& Path() const { return m_path; }
    // Where Commit puts it.
    const std::string& TargetPath() const { return m_targetPath; }

    // Renames the closed file to "diag.tmp", replacing an older one. On
    // failure the file is removed and the status carries "diag.tmp"'s path.
    CStatus Commit();
    // Removes the file.
    void Discard();

  private:
    std::string m_path;
    std::string m_targetPath;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

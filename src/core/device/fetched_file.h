#pragma once
// The copy of a station file that one fetch writes. It goes into a file of
// this process's own in the program directory, so two running copies of the
// program never read each other's station; the caller loads from that file
// and then commits it, which renames it to "diag.tmp" (the name the fetched
// file keeps after the program ends). A copy that is never committed is
// removed again.
#include <string>
#include <string_view>

#include "core/files/atomic_file.h"
#include "core/text/status.h"

inline constexpr const char* kDiagTempFileName = "diag.tmp";

// "diag.tmp" in the directory.
std::string DiagTempFilePath(const std::string& directory);

class CFetchedFile {
  public:
    // Creates a new, empty file of this process's own in the directory,
    // which Commit makes "diag.tmp".
    bool Create(const std::string& directory) { return CreateFor(DiagTempFilePath(directory)); }
    // The same for another name: the copy lies beside it, Commit renames it
    // there (or, for a stream, copies it there).
    bool CreateFor(const std::string& targetPath);
    // False once any write has failed.
    bool Write(std::string_view bytes);
    // Flushes and closes the file; false when any write or the close failed.
    bool Close();
    // Why the creation, a write or the close failed.
    const std::string& FailureReason() const { return m_writer.FailureReason(); }

    // The file to load from; empty when there is none.
    const std::string& Path() const { return m_writer.TemporaryPath(); }
    // Where Commit puts it.
    const std::string& TargetPath() const { return m_writer.TargetPath(); }

    // Renames the closed file to its target ("diag.tmp"), replacing an older
    // one. On failure the file is removed and the status carries the target's
    // path and the reason.
    CStatus Commit();
    // Removes the file.
    void Discard() { m_writer.Discard(); }

  private:
    CAtomicFileWriter m_writer{std::string()};
    bool m_toStream = false;
};

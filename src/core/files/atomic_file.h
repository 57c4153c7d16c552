#pragma once
// Every file the system writes (exports, saved event files, the settings file,
// fetched event files) goes through a temporary file beside its target, which
// replaces the target only once every byte is on disk. A failed write never
// leaves a truncated file under the chosen name, and never harms the old one.
//
// The target is what the chosen name leads to (see write_target.h): through
// symbolic links the file they name is replaced and the links stay (a link
// another user planted in a shared folder is refused); pipes and character
// devices (a named pipe, /dev/stdout, a terminal) are written directly in one
// stream, with nothing to replace; a directory is refused before anything is
// written. A file the user may not write is refused as well, as the shell's
// ">" and cp refuse it, although its folder would let the writer replace it:
// the decision is the system's own access check (faccessat with the
// effective user), so root may replace a read-only file, as cp does as root.
// A replaced file keeps its access rights (and its owner, where the system
// allows it). The temporary file is on the list of temporary_files.h while
// it exists, so an interrupted program removes it.
//
// Every failure keeps its reason: the system's text of the error, or the
// writer's own words for a target it refuses.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/files/file_messages.h"
#include "core/files/temporary_files.h"
#include "core/files/write_target.h"
#include "core/text/status.h"

struct CAtomicWriteOptions {
    // The file holds a secret: it is readable and writable by its owner only,
    // also when it replaces a file that others could read.
    bool ownerOnly = false;
    // Flush the bytes to the device before the rename (settings: survive a crash).
    bool durable = false;
};

class CAtomicFileWriter {
  public:
    explicit CAtomicFileWriter(std::string targetPath, CAtomicWriteOptions options = {});
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter(CAtomicFileWriter&& other) noexcept;
    CAtomicFileWriter& operator=(CAtomicFileWriter&& other) noexcept;

    // Creates the temporary file (or opens the stream). False when the target
    // is refused or the file cannot be created.
    bool Open();
    // Instead of Open: a file of this process's own in the system's temporary
    // directory, named after name, for bytes that are only read back (Finish,
    // read TemporaryPath, Discard); Commit refuses it.
    bool OpenScratch(const std::string& name);
    // False once any write has failed; later writes are ignored.
    bool Write(std::string_view bytes);
    bool Write(const void* data, size_t size) {
        return Write(std::string_view(static_cast<const char*>(data), size));
    }
    // Closes the temporary file, which stays for reading until Commit or
    // Discard. False when any write or the close failed.
    bool Finish();
    // Closes the temporary file and moves it over the target. False when any
    // step failed; the temporary file is then removed and the target untouched.
    bool Commit();
    // Removes the temporary file without touching the target.
    void Discard();

    const std::string& TargetPath() const { return m_targetPath; }
    // Why the first failed step failed (empty while nothing failed, and for
    // a failure the system gave no reason for).
    const std::string& FailureReason() const { return m_reason; }
    // "Error writing file:\n<target>" with the reason as its diagnosis.
    CStatus Failure() const { return WriteFileError(m_targetPath, m_reason); }
    // Empty for a stream, which has no temporary file.
    const std::string& TemporaryPath() const { return m_tempPath; }
    // The target is written directly (a pipe or a device).
    bool IsStream() const { return m_stream; }

  private:
    bool OpenReplacement(CWriteTarget& target);
    bool CreateTemporary(const std::string& namedAfter, bool ownerOnly);
    bool OpenStream(const CWriteTarget& target);
    // Keeps the first reason; always false.
    bool Fail(const std::string& reason);
    bool FailWithError(int error);

    std::string m_targetPath;    // as given
    CWriteFolder m_folder;       // where the temporary file and the replaced file lie
    std::string m_replacedName;  // the file Commit replaces, in m_folder; empty: none
    std::string m_tempName;      // in m_folder
    std::string m_tempPath;
    std::string m_reason;
    CTemporaryFileRegistration m_registration;
    CAtomicWriteOptions m_options;
    std::FILE* m_file = nullptr;
    uint64_t m_written = 0;   // bytes written so far: where the next ones go
    uint64_t m_reserved = 0;  // the file's blocks may be reserved up to here
    bool m_stream = false;
    bool m_failed = false;
};

// Refuses, before any work is done, a target that can never be written: a
// directory (also through links), a block device, an endless chain of links,
// a link of another user in a shared folder, a new file in a directory that
// does not exist, a file or folder the user may not write. The failure
// carries "Error writing file:\n<path>" and the reason.
CStatus CheckWriteTarget(const std::string& path);

// The folder that files are written into (fetch --output-dir, watch --keep),
// made with the folders missing on the way to it, links followed by the
// writer's rule. The failure carries "Error writing file:\n<path>" and the
// reason.
CStatus MakeOutputFolder(const std::string& path);

// Writes bytes to path through a temporary file; the failure carries
// "Error writing file:\n<path>" and the reason.
CStatus WriteFileAtomically(const std::string& path, std::string_view bytes,
                            CAtomicWriteOptions options = {});

#pragma once
// Every file the system writes (exports, saved event files, the settings file,
// fetched event files) goes through a temporary file beside its target, which
// replaces the target only once every byte is on disk. A failed write never
// leaves a truncated file under the chosen name, and never harms the old one.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/message.h"

struct CAtomicWriteOptions {
    // The file holds a secret: create it readable and writable by its owner only.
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

    // Creates the temporary file. False when it cannot be created.
    bool Open();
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
    const std::string& TemporaryPath() const { return m_tempPath; }

private:
    std::string m_targetPath;
    std::string m_tempPath;
    CAtomicWriteOptions m_options;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

// The message of a file that cannot be created or fully written.
CStatus WriteFileError(const std::string& path);

// Writes bytes to path through a temporary file; the failure carries
// "Error writing file:\n<path>".
CStatus WriteFileAtomically(const std::string& path, std::string_view bytes,
                            CAtomicWriteOptions options = {});

#pragma once
// The temporary files this process is writing at this moment. A program that
// is ended by a signal (Ctrl+C, SIGTERM) would otherwise leave them behind,
// some of them as large as the export they were to become; its signal handler
// removes them with RemoveRegisteredTemporaryFiles before the process ends.
#include <memory>
#include <string>

// Keeps one path in the process-wide list for as long as it lives. A path
// that does not fit into the list (more files at once than it holds) is
// still written, only not removed by a signal handler.
class CTemporaryFileRegistration {
  public:
    CTemporaryFileRegistration() = default;
    explicit CTemporaryFileRegistration(const std::string& path);
    ~CTemporaryFileRegistration() { Release(); }
    CTemporaryFileRegistration(CTemporaryFileRegistration&& other) noexcept;
    CTemporaryFileRegistration& operator=(CTemporaryFileRegistration&& other) noexcept;
    CTemporaryFileRegistration(const CTemporaryFileRegistration&) = delete;
    CTemporaryFileRegistration& operator=(const CTemporaryFileRegistration&) = delete;

    // Takes the path off the list (the file was renamed or removed).
    void Release() noexcept;

  private:
    // The list points at this copy: its address stays the same when the
    // registration moves.
    std::unique_ptr<char[]> m_path;
    int m_slot = -1;
};

// Removes every file on the list. Async-signal-safe (atomic loads and
// unlink only), for a signal handler in the thread that writes the files.
void RemoveRegisteredTemporaryFiles() noexcept;

// A name part of this process's own ("~" and 20 hexadecimal digits), new at
// every call, so that two writers never choose the same temporary file.
std::string UniqueTemporaryTag();

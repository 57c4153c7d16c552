#pragma once
// The targets a writer meets besides regular files, made in a test's own
// directory: named pipes, and device nodes with the numbers of /dev/null and
// /dev/full. Never the machine's own /dev entries: a faulty writer run as
// root would replace them.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

// A device node like /dev/null (1,3) or /dev/full (1,7) at path; false when
// the test may not make one (not root), so the test is skipped.
bool MakeNullDevice(const std::string& path);
bool MakeFullDevice(const std::string& path);
// Throws when the pipe cannot be made.
void MakeFifo(const std::string& path);

// Reads a named pipe in a thread of its own, as a program at its other end would.
class CFifoReader {
  public:
    explicit CFifoReader(std::string path);
    ~CFifoReader();
    CFifoReader(const CFifoReader&) = delete;
    CFifoReader& operator=(const CFifoReader&) = delete;

    // Everything written until the writer closed its end. Call it once the
    // writer is done: a writer that never opened the pipe is then taken as
    // one that wrote nothing.
    std::string Bytes();

  private:
    void Release();

    std::string m_path;
    std::string m_bytes;
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

// The temporary files ("*.tmp") anywhere under the directory.
std::vector<std::string> TemporaryFilesUnder(const std::string& directory);

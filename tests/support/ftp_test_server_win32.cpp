// The FTP test server for the Windows test programs. Under Wine the server is
// the build machine's own python3, a Linux program: Wine starts it but gives
// no handle to it and none of its standard streams, so the port comes in a
// file, the end is asked for with a file, and the server is gone once its
// port takes no connection. On a Windows machine the same works with a
// Windows Python, and the handle is waited for as well.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "core/device/blocking_socket.h"
#include "core/files/native_path.h"
#include "ftp_test_server.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Generous: the interpreter and pyftpdlib load from a cold disk cache.
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPollPause = std::chrono::milliseconds(20);
// A test program that dies leaves no server behind for longer than this.
constexpr const char* kLongestLife = "600";

// Under Wine the server runs on the build machine and needs its names of
// the test's files; on Windows the names stay as they are.
std::string ServerPath(const std::string& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    static const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr) {
        return path;
    }
    char* name = unixName(WidePath(path).c_str());
    if (name == nullptr) {
        throw std::runtime_error("no host name for " + path);
    }
    std::string result(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

// One argument of a Windows command line, as the C runtime splits it again.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

std::string TemporaryName(const std::string& stem) {
    std::random_device device;
    return Utf8Path(fs::temp_directory_path() /
                    ("quellon-ftp-" + stem + "-" + std::to_string(device())));
}

bool PortTakesConnections(uint16_t port) {
    nsSocket::CBlockingSocket probe;
    return probe.Connect("127.0.0.1", port, std::chrono::milliseconds(200));
}

}  // namespace

CFtpTestServer::CFtpTestServer(const std::string& root, const std::vector<std::string>& switches,
                               const std::vector<std::string>& users)
    : m_logPath(TemporaryName("log")),
      m_stopPath(TemporaryName("stop")),
      m_portPath(TemporaryName("port")) {
    std::string python = QUELLON_PYTHON;
    std::replace(python.begin(), python.end(), '/', '\\');
    std::vector<std::string> args = {
        python,           QUELLON_FTP_SERVER_SCRIPT, "--root",        ServerPath(root),
        "--log",          ServerPath(m_logPath),     "--port-file",   ServerPath(m_portPath),
        "--stop-file",    ServerPath(m_stopPath),    "--max-seconds", kLongestLife,
        "--drive-folders"};
    for (const std::string& user : users) {
        args.push_back("--user");
        args.push_back(user);
    }
    for (const std::string& name : switches) {
        args.push_back("--" + name);
    }
    std::wstring commandLine;
    for (const std::string& arg : args) {
        commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(WidePath(arg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        throw std::runtime_error("cannot start " + python);
    }
    m_process = process.hProcess;
    if (process.hThread != nullptr) {
        ::CloseHandle(process.hThread);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    for (;;) {
        std::ifstream in(NativePath(m_portPath));
        std::string word;
        int port = 0;
        if (in >> word >> port && word == "PORT" && port > 0 && port < 65536) {
            m_port = static_cast<uint16_t>(port);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            Stop();
            throw std::runtime_error("the FTP test server did not start in time");
        }
        std::this_thread::sleep_for(kPollPause);
    }
}

CFtpTestServer::~CFtpTestServer() {
    Stop();
    std::error_code ignored;
    for (const std::string& path : {m_logPath, m_stopPath, m_portPath}) {
        fs::remove(NativePath(path), ignored);
    }
}

void CFtpTestServer::Stop() {
    if (m_port == 0 && m_process == nullptr) {
        return;
    }
    std::ofstream(NativePath(m_stopPath)).put('\n');
    const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
    if (m_process != nullptr) {
        if (::WaitForSingleObject(m_process, static_cast<DWORD>(kStopTimeout.count() * 1000)) !=
            WAIT_OBJECT_0) {
            ::TerminateProcess(m_process, 1);
        }
        ::CloseHandle(m_process);
        m_process = nullptr;
    }
    while (m_port != 0 && PortTakesConnections(m_port) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollPause);
    }
    m_port = 0;
}

std::vector<std::string> CFtpTestServer::LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(NativePath(m_logPath), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> CFtpTestServer::Commands() const {
    std::vector<std::string> commands;
    for (const std::string& line : LogLines()) {
        if (line.empty() || line[0] != '<') {
            commands.push_back(line);
        }
    }
    return commands;
}

int CFtpTestServer::ConnectionCount() const {
    int count = 0;
    for (const std::string& line : LogLines()) {
        count += line == "<connect>" ? 1 : 0;
    }
    return count;
}

std::string StationFile(const std::string& root, const std::string& remoteName) {
    // "E:\Event.bin" is served from E\Event.bin (ftp_server.py --drive-folders).
    std::string name = remoteName;
    if (name.size() > 2 && name[1] == ':' && name[2] == '\\') {
        name = name.substr(0, 1) + name.substr(2);
    }
    const fs::path path = NativePath(root) / NativePath(name);
    fs::create_directories(path.parent_path());
    return Utf8Path(path);
}

std::string PathSwitch(const std::string& name, const std::string& path) {
    return name + "=" + ServerPath(path);
}

/*
 * Starts the Python FTP server as a child process and reports what it logged. The constructor
 * makes an empty log file, spawns the server with its standard output on a pipe, and blocks until
 * the port number arrives there, so a constructed object already has a port to connect to. From
 * then on the log file is the only channel: each query reads it again from the start. Stopping
 * ends the process but keeps the log, which the destructor removes.
 */
#include "ftp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace {

// Generous: the interpreter and pyftpdlib load from a cold disk cache.
constexpr auto kStartTimeout = std::chrono::seconds(20);

// mkstemp creates the file and writes the chosen name over the X's in place, so the pattern itself
// is the result.
std::string NewLogPath() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quellon-ftp-log-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("cannot create the FTP server's log file");
    }
    ::close(fd);
    return pattern;
}

// Reads the "PORT <n>" line the server prints once it listens.
uint16_t ReadPort(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (line.find('\n') == std::string::npos) {
        // The time left is worked out anew on each pass, so output that arrives in pieces cannot
        // stretch the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            throw std::runtime_error("the FTP test server did not start in time");
        }
        char buffer[256];
        // One read may bring only part of the line, hence the loop up to the newline; zero means
        // that the pipe's write end is closed.
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            throw std::runtime_error("the FTP test server ended at start-up: " + line);
        }
        line.append(buffer, static_cast<size_t>(count));
    }
    if (line.rfind("PORT ", 0) != 0) {
        throw std::runtime_error("unexpected output of the FTP test server: " + line);
    }
    // For "PORT 2121\n" the substring is "2121\n", and stoi stops at the newline.
    return static_cast<uint16_t>(std::stoi(line.substr(5)));
}

}  // namespace

CFtpTestServer::CFtpTestServer(const std::string& root, const std::vector<std::string>& switches,
                               const std::vector<std::string>& users)
    : m_logPath(NewLogPath()) {
    std::vector<std::string> args = {
        QUELLON_PYTHON, QUELLON_FTP_SERVER_SCRIPT, "--root", root, "--log", m_logPath};
    for (const std::string& user : users) {
        args.push_back("--user");
        args.push_back(user);
    }
    for (const std::string& name : switches) {
        args.push_back("--" + name);
    }
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("cannot create a pipe for the FTP test server");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent's copy of the write end is closed by now; otherwise a server that died early
    // would never end the pipe, and ReadPort would wait out its whole timeout.
    m_output = pipeFds[0];
    if (spawned != 0) {
        // A failed spawn leaves the pid unspecified, so it is reset and Stop only closes the pipe.
        m_pid = -1;
        Stop();
        throw std::runtime_error("cannot start " QUELLON_PYTHON);
    }
    try {
        m_port = ReadPort(m_output);
    } catch (...) {
        // No destructor runs for a constructor that throws, so the child and the pipe are released
        // here.
        Stop();
        throw;
    }
}

CFtpTestServer::~CFtpTestServer() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove(m_logPath, ignored);
}

// May be called repeatedly: each resource is marked -1 once released. It returns only after the
// child has been reaped.
void CFtpTestServer::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
}

std::vector<std::string> CFtpTestServer::LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(m_logPath, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> CFtpTestServer::Commands() const {
    std::vector<std::string> commands;
    for (const std::string& line : LogLines()) {
        // Lines starting with '<', such as "<connect>", are the server's own marks; an empty line
        // counts as a command.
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

// Binding to port 0 lets the kernel pick a free port, which getsockname then reads back.
uint16_t UnusedLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot find a free local port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// A backslash is an ordinary character here, so "E:\Event.bin" names one file directly in root.
std::string StationFile(const std::string& root, const std::string& remoteName) {
    return (std::filesystem::path(root) / remoteName).string();
}

// The constructor adds the leading dashes: "steps" and "/tmp/s" end up as "--steps=/tmp/s".
std::string PathSwitch(const std::string& name, const std::string& path) {
    return name + "=" + path;
}

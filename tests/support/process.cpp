/*
 * Starts programs with posix_spawn and collects their exit status and output. RunProcess captures
 * through pipes and returns when the program has ended, while CBackgroundProcess writes to files
 * so that the test can act and look at the output meanwhile. Both describe the standard streams as
 * file actions and pass them to Spawn, which builds the arguments, environment and signal state.
 * ResultOf turns the wait status of either into a CProcessResult.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

// What a program started from an interactive shell finds, whatever the test
// runner ignores or blocks: the signals it ends on act as they normally do.
class CSpawnAttributes {
  public:
    // Ignored signals and the signal mask survive the start of a new program, so both are reset
    // explicitly.
    CSpawnAttributes() {
        posix_spawnattr_init(&m_attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            sigaddset(&defaults, signal);
        }
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        // Without these flags posix_spawn disregards the two sets above.
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~CSpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    const posix_spawnattr_t* Get() const { return &m_attributes; }

  private:
    posix_spawnattr_t m_attributes;
};

// Starts argv[0] with the given file actions and returns its process id; the caller must wait for
// it and still owns the actions. argv must not be empty.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
            posix_spawn_file_actions_t& actions) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    // A variable the test names replaces the inherited one of that name (the
    // program would find the first of two), and a later one an earlier; a
    // name alone removes it.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        environment.emplace_back(*entry);
    }
    // For a name without "=", find gives npos and substr returns the whole text, so "HOME" and
    // "HOME=/tmp" have the same name.
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (const std::string& extra : extraEnvironment) {
        std::erase_if(environment,
                      [&](const std::string& entry) { return nameOf(entry) == nameOf(extra); });
        if (extra.find('=') != std::string::npos) {
            environment.push_back(extra);
        }
    }
    // Pointers are taken only when the list is complete, since adding or erasing entries could
    // move the strings.
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const CSpawnAttributes attributes;
    pid_t pid = 0;
    // argv[0] is used as a path, without a search in PATH. The error comes back as the return
    // value, not in errno.
    const int spawned =
        posix_spawn(&pid, args[0], &actions, attributes.Get(), args.data(), envp.data());
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
    }
    return pid;
}

// The field that does not apply keeps its default: exit code 3 gives 3 and signal 0, death by
// SIGKILL gives -1 and signal 9.
CProcessResult ResultOf(int status) {
    CProcessResult result;
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace

CProcessResult RunProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extraEnvironment,
                          const CProcessStreams& streams) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (streams.output.empty()) {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    } else {
        // Without O_CREAT the target must already exist, and the mode of 0 has no effect.
        posix_spawn_file_actions_addopen(&actions, 1, streams.output.c_str(),
                                         O_WRONLY | (streams.appendOutput ? O_APPEND : 0), 0);
    }
    if (streams.errors.empty()) {
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 2, streams.errors.c_str(), O_WRONLY, 0);
    }
    // File actions run in the order they were added, so the pipe ends are closed after being
    // duplicated to 1 and 2. A leftover write end would keep the pipe open after the program
    // closed its output.
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    posix_spawn_file_actions_addclose(&actions, outPipe[1]);
    posix_spawn_file_actions_addclose(&actions, errPipe[1]);
    posix_spawn_file_actions_addopen(
        &actions, 0, streams.input.empty() ? "/dev/null" : streams.input.c_str(), O_RDONLY, 0);

    pid_t pid = 0;
    try {
        pid = Spawn(argv, extraEnvironment, actions);
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        // No program was started, so both ends of both pipes are still this process's to close.
        for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
            close(fd);
        }
        throw;
    }
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end, read would never report the end of the stream and the
    // loop below would not finish.
    close(outPipe[1]);
    close(errPipe[1]);

    std::string out, err;
    // Both pipes are watched together: draining one to its end first could hang once the program
    // fills the other and blocks.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up may come without POLLIN, and reading then returns 0, which closes the
            // entry.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0) {
                char buffer[65536];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    close(fds[i].fd);
                    // poll skips entries with a negative descriptor, so the other pipe can go on
                    // alone.
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    int status = 0;
    // Waits only after the output is drained, because a program blocked on a full pipe could not
    // end. An interrupted wait is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    CProcessResult result = ResultOf(status);
    result.out = std::move(out);
    result.err = std::move(err);
    return result;
}

// Files take any amount of output without a reader, so the program does not block while the test
// does something else.
CBackgroundProcess::CBackgroundProcess(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& extraEnvironment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_streams.File("out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, m_streams.File("err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    try {
        m_pid = Spawn(argv, extraEnvironment, actions);
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        throw;
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Waiting after the kill reaps the process, so no zombie remains. An ended one is left alone, as
// its process id may by then belong to another process.
CBackgroundProcess::~CBackgroundProcess() {
    if (!m_ended && m_pid > 0) {
        kill(m_pid, SIGKILL);
        Wait();
    }
}

// Send signals before IsRunning or Wait has seen the end; until then the process id stays reserved
// for this program.
void CBackgroundProcess::Signal(int signal) const {
    kill(m_pid, signal);
}

// With WNOHANG, waitpid returns 0 while the program runs. Its end can be collected just once, so
// the status is stored for Wait.
bool CBackgroundProcess::IsRunning() {
    if (!m_ended && waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_ended = true;
    }
    return !m_ended;
}

// Reads the file afresh at each call, so the text may stop in the middle of a line while the
// program is writing.
std::string CBackgroundProcess::OutputSoFar() const {
    return ReadBytes(m_streams.File("out"));
}

std::string CBackgroundProcess::ErrorsSoFar() const {
    return ReadBytes(m_streams.File("err"));
}

// May be called again after the end: the loop is then skipped, and the result is built from the
// stored status and the files.
CProcessResult CBackgroundProcess::Wait() {
    while (!m_ended) {
        if (waitpid(m_pid, &m_status, 0) == m_pid) {
            m_ended = true;
        } else if (errno != EINTR) {
            break;
        }
    }
    CProcessResult result = ResultOf(m_status);
    result.out = ReadBytes(m_streams.File("out"));
    result.err = ReadBytes(m_streams.File("err"));
    return result;
}

/*
 * Runs mosquitto and rsyslogd as child processes and gives tests what reached them. Each server
 * object writes a configuration into its folder, starts its program through a CServerProcess that
 * holds the child's pid, and polls the TCP port until a connection succeeds. The subscriber
 * collects messages on libmosquitto's own thread, in state shared under a mutex, while the test's
 * thread waits on a condition variable. What rsyslogd receives goes through a file instead, read
 * anew at each query, and ParseSyslog splits one such raw message into its fields.
 */
#include "receiver_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "ftp_test_server.h"
#include "temp_dir.h"

extern char** environ;

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
// Used only when the broker is constructed. An attempt lasts up to kStartTimeout if the broker
// runs but never listens, so the worst case is 5 x 20 s.
constexpr int kPortAttempts = 5;

// The user the servers run as: this one (as root, mosquitto would change
// to its own user, which cannot write the test's folder).
std::string CurrentUserName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr ? entry->pw_name : "root";
}

bool CanConnect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return connected;
}

// Reports no failure: the caller repeats its datagram until one shows up in the log file.
void SendUdp(uint16_t port, const std::string& message) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0) {
        ::sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&address),
                 sizeof address);
        ::close(fd);
    }
}

}  // namespace

// Ends a child still held first, so one object owns at most one process. argv[0] must be the
// program's path, since posix_spawn does not search PATH.
void CServerProcess::Start(const std::vector<std::string>& argv, const std::string& logPath) {
    Stop();
    // posix_spawn wants non-const char pointers. They point into these copies, which must stay
    // unchanged until the spawn has returned.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& arg : args) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appending keeps the output of earlier runs, so a log covers every start in the same folder
    // and its tail belongs to the latest.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The actions run in the order added: stdout must already be the log here, or stderr would go
    // to the test's own stdout.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned =
        ::posix_spawn(&m_pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and leaves the pid unspecified on failure, so it
    // is reset lest Stop signal some other process.
    if (spawned != 0) {
        m_pid = -1;
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

// Waits for the child after the signal, so that on return it is gone and its port can be listened
// on again by a restart.
void CServerProcess::Kill() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        // A signal to the test may interrupt the wait; only then is it repeated.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Makes a later Kill or Stop do nothing. Once reaped, the pid may be given to another
        // process.
        m_pid = -1;
    }
}

void CServerProcess::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

// Also reaps a child that has ended: waitpid with WNOHANG gives 0 while it runs and its pid once
// it is over, after which the object holds no process.
bool CServerProcess::IsRunning() {
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

// Tries a connection every 20 ms. Without a server only the deadline ends the wait, and a timeout
// of zero returns false with no attempt made.
bool WaitForListener(uint16_t port, std::chrono::milliseconds timeout, CServerProcess* server) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (CanConnect(port)) {
            return true;
        }
        if (server != nullptr && !server->IsRunning()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Gives the last 400 bytes, so the text may begin in the middle of a line: of a log of 1000 bytes
// it starts at offset 600. A file that cannot be opened gives an empty string.
std::string LogTail(const std::string& path) {
    std::ifstream log(path);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    constexpr size_t kTail = 400;
    return text.size() > kTail ? text.substr(text.size() - kTail) : text;
}

CMosquittoBroker::CMosquittoBroker(std::string folder, bool keepSessionsOnDisk)
    : m_folder(std::move(folder)), m_keepSessionsOnDisk(keepSessionsOnDisk) {
    // A free port is taken and released: another test's server may take it
    // before the broker does, which then ends at once. Another port then.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        m_port = UnusedLocalPort();
        // The port is part of the configuration, so each attempt needs the file written anew.
        WriteConfig();
        if (StartAndWait()) {
            return;
        }
    }
    throw std::runtime_error("mosquitto did not start on port " + std::to_string(m_port) + ": " +
                             LogTail(m_folder + "/mosquitto.log"));
}

// The stream is flushed and closed on return, before the broker is started and reads the file.
void CMosquittoBroker::WriteConfig() const {
    std::ofstream config(m_folder + "/mosquitto.conf");
    // The subscriber below gives no user name, hence the anonymous access.
    config << "listener " << m_port << " 127.0.0.1\n"
           << "allow_anonymous true\n"
           << "user " << CurrentUserName() << "\n"
           << "log_dest stdout\n"
           // Everything for a subscriber that lags behind, none dropped.
           << "max_queued_messages 0\n";
    // With autosave_on_changes the interval counts changes, not seconds.
    if (m_keepSessionsOnDisk) {
        // After every change: it writes its whole state each time, which
        // tests can afford and a benchmark cannot.
        config << "persistence true\n"
               << "persistence_location " << m_folder << "/\n"
               << "autosave_on_changes true\n"
               << "autosave_interval 1\n";
    }
}

bool CMosquittoBroker::StartAndWait() {
    m_process.Start({"/usr/sbin/mosquitto", "-c", m_folder + "/mosquitto.conf"},
                    m_folder + "/mosquitto.log");
    // With the process given, a broker that ends at once, its port taken, fails here without
    // waiting out the 20 s.
    return WaitForListener(m_port, kStartTimeout, &m_process);
}

// Reuses the configuration and port, so URLs handed out before stay valid and subscribers can
// reconnect. No other port is tried here.
void CMosquittoBroker::Start() {
    if (!StartAndWait()) {
        throw std::runtime_error("mosquitto did not start again on port " + std::to_string(m_port) +
                                 ": " + LogTail(m_folder + "/mosquitto.log"));
    }
}

// The broker is told to write this file only when sessions are kept on disk. A failed check counts
// as not there yet, as the error code overload does not throw.
bool CMosquittoBroker::WaitForSavedSessions(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::error_code error;
    while (!std::filesystem::exists(m_folder + "/mosquitto.db", error)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string CMosquittoBroker::Url(const std::string& prefix) const {
    return "mqtt://127.0.0.1:" + std::to_string(m_port) + "/" + prefix;
}

// Handed to libmosquitto as the callbacks' user pointer, so it must outlive the network thread.
// The mutex guards messages and subscriptions; client and topic are set before that thread starts
// and do not change afterwards.
struct CMqttSubscriber::CState {
    mosquitto* client = nullptr;
    std::string topic;
    mutable std::mutex mutex;
    // Signalled for messages and for subscriptions alike, so each waiter checks its own condition
    // again.
    std::condition_variable arrived;
    std::vector<CMqttMessage> messages;
    // SUBACKs since construction, never reset when the connection is lost.
    int subscriptions = 0;
};

CMqttSubscriber::CMqttSubscriber(uint16_t port, const std::string& topic)
    : m_state(std::make_unique<CState>()) {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
    m_state->topic = topic;
    // The broker finds a kept session by this id, so it stays the same across reconnects. Two
    // subscribers of one process on the same port would share it, and a broker drops the older
    // connection of an id.
    const std::string id =
        "quellon-test-" + std::to_string(::getpid()) + "-" + std::to_string(port);
    m_state->client = mosquitto_new(id.c_str(), false, m_state.get());
    mosquitto_int_option(m_state->client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(m_state->client, MOSQ_OPT_TCP_NODELAY, 1);
    // A steady delay of one second, without exponential growth, so a restarted broker is found
    // again soon.
    mosquitto_reconnect_delay_set(m_state->client, 1, 1, false);
    // Subscribing here rather than once after connecting repeats it on every reconnect. The last
    // argument of the call is the QoS.
    mosquitto_connect_callback_set(m_state->client, [](mosquitto* client, void* self, int rc) {
        auto* state = static_cast<CState*>(self);
        if (rc == 0) {
            mosquitto_subscribe(client, nullptr, state->topic.c_str(), 1);
        }
    });
    mosquitto_subscribe_callback_set(m_state->client,
                                     [](mosquitto*, void* self, int, int, const int*) {
                                         auto* state = static_cast<CState*>(self);
                                         std::lock_guard lock(state->mutex);
                                         ++state->subscriptions;
                                         state->arrived.notify_all();
                                     });
    mosquitto_message_callback_set(
        m_state->client, [](mosquitto*, void* self, const mosquitto_message* message) {
            auto* state = static_cast<CState*>(self);
            std::lock_guard lock(state->mutex);
            // Copied, as libmosquitto frees the message after the callback. The payload is bytes
            // with a length, not a terminated string.
            state->messages.push_back(
                {message->topic, std::string(static_cast<const char*>(message->payload),
                                             static_cast<size_t>(message->payloadlen))});
            state->arrived.notify_all();
        });
    if (mosquitto_connect(m_state->client, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(m_state->client) != MOSQ_ERR_SUCCESS) {
        throw std::runtime_error("the test's subscriber cannot reach the broker");
    }
    // Once the SUBACK is in, whatever is published after the constructor returns reaches the
    // subscription. The condition is tested under the lock first, so a SUBACK that came earlier is
    // not missed.
    std::unique_lock lock(m_state->mutex);
    if (!m_state->arrived.wait_for(lock, kStartTimeout,
                                   [this] { return m_state->subscriptions > 0; })) {
        throw std::runtime_error("the test's subscriber got no SUBACK");
    }
}

// The thread is stopped before the client is freed, and m_state goes only after this body, so no
// callback meets freed state.
CMqttSubscriber::~CMqttSubscriber() {
    mosquitto_disconnect(m_state->client);
    mosquitto_loop_stop(m_state->client, true);
    mosquitto_destroy(m_state->client);
}

// The count is a total that includes the constructor's own subscription: after one restart of the
// broker, wait for 2.
bool CMqttSubscriber::WaitForSubscriptions(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_state->mutex);
    return m_state->arrived.wait_for(lock, timeout,
                                     [&] { return m_state->subscriptions >= count; });
}

// Counts from construction, not from the call.
bool CMqttSubscriber::WaitFor(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_state->mutex);
    return m_state->arrived.wait_for(lock, timeout,
                                     [&] { return m_state->messages.size() >= count; });
}

std::vector<CMqttMessage> CMqttSubscriber::Messages() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->messages;
}

size_t CMqttSubscriber::Count() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->messages.size();
}

CRsyslogServer::CRsyslogServer(std::string folder)
    : m_folder(std::move(folder)), m_tcpPort(UnusedLocalPort()), m_udpPort(UnusedLocalPort()) {
    std::ofstream config(m_folder + "/rsyslog.conf");
    // The template puts the input's name and a blank before each raw message; Messages relies on
    // that form. The flush and synchronous writing let a waiting test see lines promptly.
    config << "global(workDirectory=\"" << m_folder << "\")\n"
           << "module(load=\"imtcp\")\nmodule(load=\"imudp\")\n"
           << "input(type=\"imtcp\" port=\"" << m_tcpPort << "\" address=\"127.0.0.1\")\n"
           << "input(type=\"imudp\" port=\"" << m_udpPort << "\" address=\"127.0.0.1\")\n"
           << "template(name=\"raw\" type=\"string\" string=\"%inputname% %rawmsg%\\n\")\n"
           << "*.* action(type=\"omfile\" file=\"" << m_folder
           << "/messages.log\" template=\"raw\" flushOnTXEnd=\"on\" asyncWriting=\"off\")\n";
    // Start runs while this stream is still in scope, so it must be closed for rsyslogd to read
    // the whole file.
    config.close();
    Start();
}

// With -n rsyslogd stays in the foreground; otherwise it would fork and the pid held would be that
// of a parent that ends. The pid file of its own keeps it apart from a system rsyslogd.
void CRsyslogServer::Start() {
    m_process.Start({"/usr/sbin/rsyslogd", "-n", "-f", m_folder + "/rsyslog.conf", "-i",
                     m_folder + "/rsyslogd.pid"},
                    m_folder + "/rsyslogd.log");
    if (!WaitForListener(m_tcpPort, kStartTimeout)) {
        throw std::runtime_error("rsyslogd did not start on port " + std::to_string(m_tcpPort));
    }
    // The UDP input is up once a datagram of its own comes out in the file.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    // The file survives a restart, so only growth proves the input is up: with 7 lines before, an
    // eighth is awaited.
    const size_t before = Messages().size();
    while (Messages().size() == before) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("rsyslogd takes no UDP on port " + std::to_string(m_udpPort));
        }
        // Sent again each round, as a datagram that comes before the port is bound is lost.
        // Several probes may end up in the file; Messages returns them, while WaitFor passes over
        // them by their APP-NAME.
        SendUdp(m_udpPort, "<13>1 - - probe - - - ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// "imudp <13>1 - - probe - - - ready" has its first blank at 5, so the input compared is "imudp"
// and the rest is returned. A file not yet there gives an empty list.
std::vector<std::string> CRsyslogServer::Messages(const std::string& input) const {
    std::vector<std::string> lines;
    std::ifstream in(m_folder + "/messages.log", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // "<input module> <raw message>"
        const size_t blank = line.find(' ');
        if (blank != std::string::npos && (input.empty() || line.compare(0, blank, input) == 0)) {
            lines.push_back(line.substr(blank + 1));
        }
    }
    return lines;
}

// Counts the whole file, messages from before a restart included, and looks at least once even
// with a timeout of zero.
bool CRsyslogServer::WaitFor(size_t count, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Ours are those of APP-NAME quellon with PROCID "-": counted without
        // parsing every line, as a benchmark's file grows large.
        size_t ours = 0;
        for (const std::string& line : Messages()) {
            ours += line.find(" quellon - ") != std::string::npos ? 1 : 0;
        }
        if (ours >= count) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The first parameter of that name wins. The marker tells a missing one from one with an empty
// value.
std::string CSyslogFields::Param(const std::string& name) const {
    for (const auto& [key, value] : params) {
        if (key == name) {
            return value;
        }
    }
    return "<none>";
}

// Moves the position at through the line from left to right. On false, fields may already hold
// what was read up to there.
bool ParseSyslog(const std::string& line, CSyslogFields& fields) {
    fields = {};
    size_t at = 0;
    if (line.empty() || line[0] != '<') {
        return false;
    }
    const size_t close = line.find('>');
    if (close == std::string::npos) {
        return false;
    }
    // In "<13>1 ..." close is 3, so "13" is converted and at becomes 4, the start of the version.
    fields.pri = std::stoi(line.substr(1, close - 1));
    at = close + 1;
    // Takes the text up to the next blank and steps past it. A field with no blank after it fails,
    // so a line that ends within the header is rejected.
    const auto word = [&](std::string& out) {
        const size_t end = line.find(' ', at);
        if (end == std::string::npos) {
            return false;
        }
        out = line.substr(at, end - at);
        at = end + 1;
        return true;
    };
    if (!word(fields.version) || !word(fields.timestamp) || !word(fields.hostname) ||
        !word(fields.appName) || !word(fields.procId) || !word(fields.msgId)) {
        return false;
    }
    if (at < line.size() && line[at] == '-') {
        at += 1;
    } else if (at < line.size() && line[at] == '[') {
        ++at;
        // If neither character is found, at becomes npos, the loop is skipped and the check for
        // the closing bracket returns false.
        const size_t idEnd = line.find_first_of(" ]", at);
        fields.sdId = line.substr(at, idEnd - at);
        at = idEnd;
        while (at < line.size() && line[at] == ' ') {
            ++at;
            const size_t equals = line.find('=', at);
            // The index may equal the line's size, where std::string gives a null character, so a
            // line ending in '=' is rejected here.
            if (equals == std::string::npos || line[equals + 1] != '"') {
                return false;
            }
            std::string name = line.substr(at, equals - at);
            std::string value;
            at = equals + 2;
            while (at < line.size() && line[at] != '"') {
                // Drops the backslash and takes the next character as it is, so an escaped quote
                // does not end the value: a\"b becomes a"b.
                if (line[at] == '\\' && at + 1 < line.size()) {
                    ++at;
                }
                value += line[at++];
            }
            ++at;  // the closing quote
            fields.params.emplace_back(std::move(name), std::move(value));
        }
        // An unterminated value leaves at one past the size, so the bounds test must come before
        // the character is read.
        if (at >= line.size() || line[at] != ']') {
            return false;
        }
        ++at;
    } else {
        return false;
    }
    // A message may end after its structured data; at then equals the size and msg becomes empty.
    if (at < line.size() && line[at] == ' ') {
        ++at;
    }
    fields.msg = line.substr(at);
    // The UTF-8 byte order mark is three bytes and only counts at the very start; bom records it,
    // so msg can be compared as plain text.
    if (fields.msg.rfind("\xEF\xBB\xBF", 0) == 0) {
        fields.bom = true;
        fields.msg.erase(0, 3);
    }
    return true;
}

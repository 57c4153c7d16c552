#pragma once
// The real receivers forwarding is tested against, each started by the
// test on 127.0.0.1 and free ports, with its configuration, its files and
// its log in a folder of the test's, and stopped again at the end:
// Debian's mosquitto broker, a subscriber that reads back what it got, and
// rsyslog taking RFC 5424 over TCP and UDP into a file (the raw messages).
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A program of the test's, its output into a log file; killed at the end.
class CServerProcess {
  public:
    CServerProcess() = default;
    ~CServerProcess() { Stop(); }
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;

    void Start(const std::vector<std::string>& argv, const std::string& logPath);
    // SIGKILL, as a crash would end it.
    void Kill();
    // SIGTERM, and the wait for its end.
    void Stop();
    bool IsRunning();

  private:
    pid_t m_pid = -1;
};

// True once something accepts a TCP connection on 127.0.0.1:port; false at
// the timeout, or at once when the server given has ended.
bool WaitForListener(uint16_t port, std::chrono::milliseconds timeout,
                     CServerProcess* server = nullptr);
// The last lines of a server's log, for the message of a start that failed.
std::string LogTail(const std::string& path);

class CMosquittoBroker {
  public:
    // A broker on a free port, as Debian configures it otherwise; it keeps
    // its sessions in a file of the folder after every change, so a
    // subscriber's session outlives a kill.
    explicit CMosquittoBroker(std::string folder, bool keepSessionsOnDisk = true);
    uint16_t Port() const { return m_port; }
    void Kill() { m_process.Kill(); }
    // Starts it (again) on the same port, and waits until it listens.
    void Start();
    std::string Url(const std::string& prefix) const;
    // Waits until the broker has written its sessions (a subscriber's
    // among them) to its file, so that a kill does not take them along.
    bool WaitForSavedSessions(std::chrono::milliseconds timeout) const;

  private:
    void WriteConfig() const;
    // Starts it and waits until it listens; false when it ended first.
    bool StartAndWait();

    std::string m_folder;
    bool m_keepSessionsOnDisk;
    uint16_t m_port = 0;
    CServerProcess m_process;
};

struct CMqttMessage {
    std::string topic, payload;
};

// Subscribes with QoS 1 under a session the broker keeps (clean session
// off), and reconnects on its own after the broker has gone.
class CMqttSubscriber {
  public:
    CMqttSubscriber(uint16_t port, const std::string& topic);
    ~CMqttSubscriber();
    CMqttSubscriber(const CMqttSubscriber&) = delete;
    CMqttSubscriber& operator=(const CMqttSubscriber&) = delete;

    // Waits until the subscription has been made count times (once per
    // connection: again after the broker came back).
    bool WaitForSubscriptions(int count, std::chrono::milliseconds timeout);
    // Waits until at least count messages have arrived; false after the timeout.
    bool WaitFor(size_t count, std::chrono::milliseconds timeout);
    std::vector<CMqttMessage> Messages() const;
    // How many have arrived, without a copy of them.
    size_t Count() const;

    struct CState;

  private:
    std::unique_ptr<CState> m_state;
};

class CRsyslogServer {
  public:
    explicit CRsyslogServer(std::string folder);
    uint16_t TcpPort() const { return m_tcpPort; }
    uint16_t UdpPort() const { return m_udpPort; }
    void Kill() { m_process.Kill(); }
    void Start();
    // The raw messages received so far, one per line, in the order taken;
    // those of one input alone ("imtcp", "imudp") where it is named.
    std::vector<std::string> Messages(const std::string& input = {}) const;
    // Waits until at least count messages of APP-NAME quellon have arrived.
    bool WaitFor(size_t count, std::chrono::milliseconds timeout) const;

  private:
    std::string m_folder;
    uint16_t m_tcpPort, m_udpPort;
    CServerProcess m_process;
};

// The fields of an RFC 5424 message.
struct CSyslogFields {
    int pri = -1;
    std::string version, timestamp, hostname, appName, procId, msgId;
    std::string sdId;
    std::vector<std::pair<std::string, std::string>> params;  // values unescaped
    std::string msg;                                          // after the BOM, if there is one
    bool bom = false;
    std::string Param(const std::string& name) const;
};
// Parses one message; false when it is not of RFC 5424's form.
bool ParseSyslog(const std::string& line, CSyslogFields& fields);

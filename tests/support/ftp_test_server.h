#pragma once
// A real FTP server (tests/support/ftp_server.py on pyftpdlib) on 127.0.0.1
// and a free port, for as long as the object lives. It serves the files of a
// directory under their literal names and records every command it receives.
// On Windows the station's "X:\name" files lie in the directory's folder X
// (see StationFile).
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class CFtpTestServer {
  public:
    // switches: names of ftp_server.py's misbehaviours without "--", such as
    // "refuse-logon" or "multiline". users: "NAME:PASSWORD" besides "anonymous".
    // Throws std::runtime_error when the server does not come up.
    explicit CFtpTestServer(const std::string& root, const std::vector<std::string>& switches = {},
                            const std::vector<std::string>& users = {"service:secret"});
    ~CFtpTestServer();
    CFtpTestServer(const CFtpTestServer&) = delete;
    CFtpTestServer& operator=(const CFtpTestServer&) = delete;

    uint16_t Port() const { return m_port; }

    // The command lines received so far, in order, over every connection.
    std::vector<std::string> Commands() const;
    // How many control connections the server has accepted.
    int ConnectionCount() const;

    void Stop();

  private:
    std::vector<std::string> LogLines() const;

    std::string m_logPath;
#if defined(_WIN32)
    // The server is told to end by a file, and gives its port in one.
    std::string m_stopPath;
    std::string m_portPath;
    void* m_process = nullptr;  // none when Wine started a program of its host
#else
    pid_t m_pid = -1;
    int m_output = -1;
#endif
    uint16_t m_port = 0;
};

// The local path of a station file the server serves under remoteName
// ("E:\Event.bin") from root; its folder is made.
std::string StationFile(const std::string& root, const std::string& remoteName);

// A switch of the server that names a file or folder of the test, such as
// "steps=<dir>" or "release-file=<path>", in the names the server uses
// (under Wine those of the machine it runs on).
std::string PathSwitch(const std::string& name, const std::string& path);

// A port on 127.0.0.1 where nothing listens (taken free and released again).
uint16_t UnusedLocalPort();

#pragma once
// A PostgreSQL server of the tests' own: Debian's PostgreSQL 15 binaries, a
// cluster in a temporary folder listening only on a unix socket in that
// folder, started at first use and stopped (and removed) when the test
// program ends. initdb refuses root: a test run as root (as CI runs) runs the
// server as the user nobody. The cluster is made once per machine and user
// into a template folder and copied for each server, so a test program
// starts its server in a fraction of a second.
//
// Each archive test takes a database of its own (NewDatabase), so tests of
// one program never see each other's archives. Logons need a password
// (scram-sha-256): the tests give it in PGPASSWORD, as a user would.
#include <string>

#include "temp_dir.h"

class CPostgresServer {
  public:
    // The server of this test program; started at the first call. Throws
    // when it cannot be started, with the reason.
    static CPostgresServer& Shared();

    // A new, empty database; the address of it for the archive
    // (postgresql:///NAME?host=SOCKET_DIR&user=USER).
    std::string NewDatabase();
    // The address of a database with another user's name, and the socket
    // folder.
    std::string AddressOf(const std::string& database) const;
    const std::string& SocketDirectory() const { return m_socketDirectory; }
    // The cluster's folder (its postmaster.pid names the server's process).
    const std::string& DataDirectory() const { return m_data; }

    // Stops the server (as a restart of it does: every connection broken)
    // and starts it again, with its databases as they were.
    void Stop();
    void Start();

    static constexpr const char* kUser = "quellon";
    static constexpr const char* kPassword = "archive-test-secret-7316";

    ~CPostgresServer();
    CPostgresServer(const CPostgresServer&) = delete;
    CPostgresServer& operator=(const CPostgresServer&) = delete;

  private:
    CPostgresServer();

    CTempDir m_dir;
    std::string m_data;
    std::string m_socketDirectory;
    int m_databases = 0;
    bool m_started = false;
};

// Sets PGPASSWORD for this process (and the programs it starts) for the
// life of the object, and removes it again.
class CPostgresPassword {
  public:
    CPostgresPassword();
    ~CPostgresPassword();
};

/*
 * Runs a private PostgreSQL server for the tests by calling initdb and pg_ctl as child processes,
 * and creates databases in it through libpq. The constructor copies a cached template cluster into
 * the temporary folder, hands it to the server's user and calls Start. NewDatabase then connects
 * over the unix socket and returns an address without the password, which clients must supply
 * themselves. Setup steps that fail throw with the program's own output in the message.
 */
#include "postgres_server.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kBinaries = "/usr/lib/postgresql/15/bin";
// A new name whenever the template's settings change.
constexpr const char* kTemplateVersion = "1";

bool RunsAsRoot() {
    return ::geteuid() == 0;
}

// The command as the server's user: nobody when the tests run as root.
std::vector<std::string> AsServerUser(std::vector<std::string> argv) {
    if (RunsAsRoot()) {
        // setpriv replaces itself with the command, so the exit code seen by the caller is the
        // command's own. Clearing the groups drops root's supplementary ones.
        argv.insert(argv.begin(),
                    {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }
    return argv;
}

// Gives a whole tree to nobody, and does nothing when the tests don't run as root, since the files
// then already belong to the server's user.
void HandToServerUser(const fs::path& path) {
    if (!RunsAsRoot()) {
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        throw std::runtime_error("the user nobody is missing");
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
        if (::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            throw std::runtime_error("cannot hand " + entry.path().string() + " to nobody");
        }
    }
    // The recursive iterator does not yield the starting folder itself, so it is handed over
    // separately.
    if (::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
        throw std::runtime_error("cannot hand " + path.string() + " to nobody");
    }
}

// A program ended by a signal has exit code -1 and so counts as failed too.
void Check(const CProcessResult& result, const std::string& what) {
    if (result.exitCode != 0) {
        throw std::runtime_error(what + " failed: " + result.err + result.out);
    }
}

// The cluster every server of this machine and user is copied from: made
// once, under a lock, into a folder of its own.
fs::path TemplateCluster() {
    const fs::path folder =
        fs::temp_directory_path() /
        ("quellon-postgres-template-" + std::to_string(::getuid()) + "-v" + kTemplateVersion);
    const fs::path done = folder / "ready";
    std::error_code error;
    // The marker is written last, so finding it means the cluster is complete and no lock is
    // needed.
    if (fs::exists(done, error)) {
        return folder / "data";
    }
    const std::string lockPath = folder.string() + ".lock";
    // Test programs may start at the same time, and only one may build the template. The lock file
    // lies beside the folder because the folder is removed below, and O_CLOEXEC keeps initdb from
    // inheriting the lock.
    const int lock = ::open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        throw std::runtime_error("cannot lock " + lockPath);
    }
    // Checked again under the lock, because another process may have finished the template while
    // this one waited. A folder without the marker is left from a broken attempt and is rebuilt
    // from nothing.
    if (!fs::exists(done, error)) {
        fs::remove_all(folder, error);
        fs::create_directories(folder);
        // Others may pass through the folder but not list it, so nobody can reach the data below.
        fs::permissions(folder,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const fs::path password = folder / "password";
        WriteBytes(password.string(), CPostgresServer::kPassword);
        // Must come before initdb, which as nobody has to read the password file and create the
        // data folder.
        HandToServerUser(folder);
        const CProcessResult made = RunProcess(AsServerUser(
            {std::string(kBinaries) + "/initdb", "--pgdata", (folder / "data").string(),
             "--username", CPostgresServer::kUser, "--pwfile", password.string(), "--auth",
             "scram-sha-256", "--encoding", "UTF8", "--locale", "C", "--no-sync"}));
        Check(made, "initdb");
        fs::remove(password);
        WriteBytes(done.string(), "");
    }
    ::close(lock);
    return folder / "data";
}

}  // namespace

// The static local is built at the first call and destroyed at program exit, which stops the
// server.
CPostgresServer& CPostgresServer::Shared() {
    static CPostgresServer server;
    return server;
}

CPostgresServer::CPostgresServer() {
    fs::permissions(m_dir.Path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const fs::path data = m_dir.Path() / "data";
    const fs::path sockets = m_dir.Path() / "sockets";
    fs::copy(TemplateCluster(), data, fs::copy_options::recursive);
    fs::create_directory(sockets);
    // PostgreSQL refuses to start on a data folder that is open to other users.
    fs::permissions(data, fs::perms::owner_all);
    // Files copied by root belong to root, whoever owned them in the template.
    HandToServerUser(m_dir.Path() / "data");
    HandToServerUser(sockets);
    m_data = data.string();
    m_socketDirectory = sockets.string();
    Start();
}

void CPostgresServer::Start() {
    const fs::path sockets = m_socketDirectory;
    // Listens on the socket alone, with no TCP port. The log option also takes the server's output
    // off the pipes of RunProcess, which would otherwise wait for their end as long as the server
    // runs.
    const CProcessResult started = RunProcess(
        AsServerUser({std::string(kBinaries) + "/pg_ctl", "--pgdata", m_data, "--log",
                      (sockets / "server.log").string(), "--wait", "--silent", "-o",
                      "-c listen_addresses= -c unix_socket_directories=" + m_socketDirectory +
                          " -c fsync=off -c max_connections=40",
                      "start"}));
    if (started.exitCode != 0) {
        std::string log;
        // The log may not exist if the start failed early; the error from pg_ctl is then reported
        // alone.
        try {
            log = ReadBytes((sockets / "server.log").string());
        } catch (const std::exception&) {
        }
        throw std::runtime_error("pg_ctl start failed: " + started.err + log);
    }
    m_started = true;
}

// A fast stop disconnects the clients and shuts down cleanly. Clearing the flag keeps the
// destructor from stopping the server twice.
void CPostgresServer::Stop() {
    Check(RunProcess(AsServerUser({std::string(kBinaries) + "/pg_ctl", "--pgdata", m_data, "--wait",
                                   "--silent", "-m", "fast", "stop"})),
          "pg_ctl stop");
    m_started = false;
}

// Runs before the members are destroyed, so the server is down before its folder goes. An
// immediate stop skips the clean shutdown, which is fine for data about to be discarded, and the
// result is ignored because a destructor should not throw.
CPostgresServer::~CPostgresServer() {
    if (m_started) {
        RunProcess(AsServerUser({std::string(kBinaries) + "/pg_ctl", "--pgdata", m_data, "--wait",
                                 "--silent", "-m", "immediate", "stop"}));
    }
}

std::string CPostgresServer::AddressOf(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + m_socketDirectory + "&user=" + kUser;
}

// The name joins the process id and a counter, as in archive_4711_1 for the first database of
// process 4711. It holds just lower-case letters, digits and underscores, so the SQL needs no
// quoting.
std::string CPostgresServer::NewDatabase() {
    const std::string name =
        "archive_" + std::to_string(::getpid()) + "_" + std::to_string(++m_databases);
    const std::string conninfo =
        "host=" + m_socketDirectory + " user=" + kUser + " dbname=postgres password=" + kPassword;
    PGconn* connection = PQconnectdb(conninfo.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it.
        const std::string reason = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("cannot reach the test server: " + reason);
    }
    PGresult* created = PQexec(connection, ("CREATE DATABASE " + name).c_str());
    const bool ok = PQresultStatus(created) == PGRES_COMMAND_OK;
    const std::string reason = PQerrorMessage(connection);
    PQclear(created);
    PQfinish(connection);
    if (!ok) {
        throw std::runtime_error("CREATE DATABASE failed: " + reason);
    }
    return AddressOf(name);
}

CPostgresPassword::CPostgresPassword() {
    ::setenv("PGPASSWORD", CPostgresServer::kPassword, 1);
}

CPostgresPassword::~CPostgresPassword() {
    ::unsetenv("PGPASSWORD");
}

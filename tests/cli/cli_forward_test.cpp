// quellon-cli watch handing its events on: to a real mosquitto broker and a
// real rsyslog at once, through a broker killed and started again, through
// a watch killed and started again, past a receiver that never answers and
// a queue that fills; and the usage of the options.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

#include "cli_fixture.h"
#include "event_file_builder.h"
#include "forward_events.h"
#include "ftp_test_server.h"
#include "process.h"
#include "receiver_servers.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace forward_events;

// The waits of forwarding, short: a watch's end need not wait out seconds
// of back-off; long enough for an answer on a busy machine.
const std::string kShortWaits =
    "QUELLON_FORWARD_TIMINGS=first_retry=50,longest_retry=200,connect=2000,deliver=5000,"
    "finish=4000";

// A port where something listens and never takes a connection.
class CSilentListener {
  public:
    // Binds to port 0 of the loopback address, so the kernel picks a free port. Nothing here calls
    // accept: the kernel completes a client's handshake from the backlog, so the client finds
    // itself connected and then waits in vain for a first answer. That is a different failure from
    // a refused connection.
    CSilentListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters: getsockname overwrites the address with the one the kernel chose, and
        // that is known once bind has succeeded.
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 1) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no silent listener");
        }
        m_port = ntohs(address.sin_port);
    }
    ~CSilentListener() { ::close(m_fd); }
    uint16_t Port() const { return m_port; }

  private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// Runs the watch against a local FTP server whose files the tests number by fetch. The base
// class's folder holds the program and its queue, while the station's files and the receivers' own
// files live in two folders apart. Servers made in a test's body are destroyed before these
// folders, which belong to the fixture.
class CliForward : public CliFixture {
  protected:
    // Stores the event file for one step under a folder named by its number, counted from 1. The
    // tests write their steps before they start a watch, so a fetch finds its file complete.
    void Step(int n, const std::string& bytes) const {
        const fs::path folder = station.Path() / std::to_string(n);
        fs::create_directories(folder);
        WriteBytes(StationFile(folder.string(), "E:\\Event.bin"), bytes);
    }

    std::vector<std::string> Watch(const CFtpTestServer& server, std::vector<std::string> more) {
        std::vector<std::string> args = {
            program,  "watch",   "--host", "127.0.0.1", "--port",    std::to_string(server.Port()),
            "--user", "service", "--file", "AR",        "--columns", "Time,Code"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Blocks until the watch has ended, so callers pass --count. A watch that is to be disturbed
    // while it runs is started as a CBackgroundProcess instead.
    CProcessResult RunWatch(const CFtpTestServer& server, std::vector<std::string> more) {
        return RunProcess(Watch(server, std::move(more)),
                          {"QUELLON_FTP_PASSWORD=secret", kShortWaits});
    }

    // Waits until the text shows in what the watch wrote to standard error.
    static bool WaitForErrors(CBackgroundProcess& watch, const std::string& text,
                              std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // Searches everything written so far, so a message that came before the call counts
            // too.
            if (watch.ErrorsSoFar().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    std::vector<fs::path> QueueFiles() const {
        std::vector<fs::path> files;
        std::error_code error;
        // With the error code, a missing folder gives an empty list instead of an exception. Tests
        // that expect no queue therefore pass whether the folder is absent or empty.
        for (const auto& entry : fs::directory_iterator(dir.Path() / "queue", error)) {
            files.push_back(entry.path());
        }
        return files;
    }

    CTempDir station;
    CTempDir servers;
};

// Three fetches, forwarded at once to a broker, to a collector over TCP and
// UDP, and to a broker that never answers: the first three get every shown
// event, in order, in their formats; the silent one holds none of them up
// and keeps its events for the next run. The metrics tell it all.
TEST_F(CliForward, EveryShownEventToEveryReceiver) {
    Step(1, History(8));
    // The same history again: the second fetch brings nothing new and must forward nothing. The
    // third adds events 9 to 20, so each shown event is due once.
    Step(2, History(8));
    Step(3, History(20));
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    CMosquittoBroker broker(servers.Str());
    // Subscribed before the watch starts, since a broker passes ordinary messages on to those
    // subscribed at the time.
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    CRsyslogServer rsyslog(servers.Str());
    const CSilentListener silent;
    const std::string silentUrl = "mqtt://127.0.0.1:" + std::to_string(silent.Port()) + "/x";
    const std::string metrics = dir.File("quellon.prom");
    const CProcessResult result = RunWatch(
        server, {"--interval", "0.2s", "--count", "3", "--zone", "Europe/Berlin", "--forward",
                 broker.Url("plant"), "--forward",
                 "syslog+tcp://127.0.0.1:" + std::to_string(rsyslog.TcpPort()), "--forward",
                 "syslog+udp://127.0.0.1:" + std::to_string(rsyslog.UdpPort()), "--forward",
                 silentUrl, "--metrics", metrics});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<int> shown = Shown(1, 20);
    // Two lines come on top of one per event, for the whole run and not for each fetch.
    EXPECT_EQ(Lines(result.out).size(), 2 + shown.size());

    // The last messages may reach the subscriber after the watch has ended. The assertion also
    // protects the indexing of the messages below.
    ASSERT_TRUE(WaitForCodes(subscriber, shown.size()));
    const std::vector<CMqttMessage> got = subscriber.Messages();
    EXPECT_EQ(DistinctCodes(got), shown);
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(got[0].topic, "plant/" + address + "/Info");
    EXPECT_EQ(got[5].topic, "plant/" + address + "/Error");  // event 7
    // rfind with position 0 tests for a prefix: it looks at the start of the text and nowhere
    // else.
    EXPECT_EQ(got[0].payload.rfind("{\"station\":\"" + address + "\",\"id\":\"", 0), 0u)
        << got[0].payload;
    // The station's clock is read in the zone given by --zone. Berlin is two hours ahead of UTC in
    // June, so 14:05:01 becomes 12:05:01.
    EXPECT_NE(got[0].payload.find("\"time\":\"2011-06-30T14:05:01.000000\","
                                  "\"time_utc\":\"2011-06-30T12:05:01.000000Z\""),
              std::string::npos)
        << got[0].payload;

    // Twice the number, because the TCP and the UDP input each take every shown event.
    ASSERT_TRUE(rsyslog.WaitFor(2 * shown.size(), 10s));
    for (const char* input : {"imtcp", "imudp"}) {
        SCOPED_TRACE(input);
        std::vector<CSyslogFields> taken;
        for (const std::string& line : rsyslog.Messages(input)) {
            CSyslogFields fields;
            if (ParseSyslog(line, fields) && fields.appName == "quellon") {
                taken.push_back(fields);
            }
        }
        // An assertion, as the loop indexes both lists by the same i. A lost datagram would show
        // up here as a count too small.
        ASSERT_EQ(taken.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            // Room for 0x, four digits and the terminating zero, seven bytes in all: event 20
            // gives 0x0014.
            char code[8];
            std::snprintf(code, sizeof code, "0x%04X", shown[i]);
            EXPECT_EQ(taken[i].Param("code"), code);
            EXPECT_EQ(taken[i].hostname, address);
            // The same identity as the broker's message of the event.
            EXPECT_EQ(taken[i].Param("id"),
                      got[i].payload.substr(got[i].payload.find("\"id\":\"") + 6, 16));
        }
        EXPECT_EQ(taken[0].timestamp, "2011-06-30T14:05:01.000000+02:00");
        // A syslog priority is facility times 8 plus severity: facility 1 (user) and severity 3
        // (error) give 11.
        EXPECT_EQ(taken[5].pri, 8 + 3);  // event 7: Error
    }

    // The silent broker: said once, its events kept.
    const std::vector<std::string> err = Lines(result.err);
    // Exactly two lines also means that the three receivers that answered caused no message.
    ASSERT_EQ(err.size(), 2u) << result.err;
    EXPECT_EQ(err[0].rfind("quellon-cli: " + silentUrl + ": not reachable since ", 0), 0u)
        << err[0];
    EXPECT_EQ(err[1], "quellon-cli: " + silentUrl + ": " + std::to_string(shown.size()) +
                          " events left queued for the next run");

    const std::string text = ReadBytes(metrics);
    // The line feed at the end of each expected line pins the whole number: without it, a value of
    // 2 would also match 20.
    for (const std::string& line : {
             "quellon_station_reachable{station=\"" + address + "\"} 1\n",
             "quellon_station_events_total{station=\"" + address + "\",priority=\"Error\"} 2\n",
             "quellon_station_events_total{station=\"" + address + "\",priority=\"Debug\"} 0\n",
             "quellon_forward_delivered_total{receiver=\"" + broker.Url("plant") + "\",station=\"" +
                 address + "\"} " + std::to_string(shown.size()) + "\n",
             "quellon_forward_queue_length{receiver=\"" + silentUrl + "\",station=\"" + address +
                 "\"} " + std::to_string(shown.size()) + "\n",
             "quellon_forward_receiver_up{receiver=\"" + silentUrl + "\",station=\"" + address +
                 "\"} 0\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
}

// The broker killed during a watch and started again: every event arrives,
// in order; what came twice carries the same identity.
TEST_F(CliForward, TheBrokerKilledDuringAWatch) {
    // The files hold 4, 8 and so on up to 32 events, so every fetch has something new to forward,
    // before, during and after the outage.
    for (int n = 1; n <= 8; ++n) {
        Step(n, History(4 * n));
    }
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    CMosquittoBroker broker(servers.Str());
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    // A restarted broker that had forgotten the subscription would have nobody to pass events to
    // until the subscriber is back, so the session has to be saved before the kill.
    ASSERT_TRUE(broker.WaitForSavedSessions(10s));
    CBackgroundProcess watch(
        Watch(server, {"--interval", "0.4s", "--count", "8", "--forward", broker.Url("plant")}),
        {"QUELLON_FTP_PASSWORD=secret", kShortWaits});
    // The first fetch's events must arrive before the kill, so that the outage interrupts a
    // connection that has already delivered.
    ASSERT_TRUE(subscriber.WaitFor(Shown(1, 4).size(), 10s));
    broker.Kill();
    // The broker stays down until the watch has reported it; started earlier, it might be back
    // before the loss was noticed, and the two lines checked below would not come.
    ASSERT_TRUE(WaitForErrors(watch, ": not reachable since ", 10s)) << watch.ErrorsSoFar();
    std::this_thread::sleep_for(800ms);  // two fetches more while it is down
    broker.Start();
    const CProcessResult result = watch.Wait();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ASSERT_TRUE(WaitForCodes(subscriber, Shown(1, 32).size()));
    // Distinct codes are compared, not the number of messages: an event whose acknowledgement was
    // lost in the kill may be sent again.
    EXPECT_EQ(DistinctCodes(subscriber.Messages()), Shown(1, 32));
    const std::vector<std::string> err = Lines(result.err);
    ASSERT_EQ(err.size(), 2u) << result.err;
    const std::string name = "quellon-cli: " + broker.Url("plant") + ": ";
    EXPECT_EQ(err[0].rfind(name + "not reachable since ", 0), 0u) << err[0];
    EXPECT_NE(err[0].find(" queued ("), std::string::npos) << err[0];
    EXPECT_EQ(err[1].rfind(name + "delivered ", 0), 0u) << err[1];
}

// The watch killed with SIGKILL while the broker is away: what it had
// queued is delivered by the next watch, before that one's own first fetch.
TEST_F(CliForward, TheWatchKilledAndStartedAgain) {
    Step(1, History(10));
    Step(2, History(15));
    Step(3, History(20));
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    CMosquittoBroker broker(servers.Str());
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    ASSERT_TRUE(broker.WaitForSavedSessions(10s));
    // Down before the watch starts, so nothing can be delivered and every event fetched has to
    // wait in the queue.
    broker.Kill();
    {
        CBackgroundProcess watch(
            Watch(server, {"--interval", "0.3s", "--forward", broker.Url("plant")}),
            {"QUELLON_FTP_PASSWORD=secret", kShortWaits});
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // Two connections stand for two fetches. The short sleep before the kill stays below the
        // 0.3 s interval, so that the third step is left for the next watch.
        while (server.ConnectionCount() < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(WaitForErrors(watch, ": not reachable since ", 10s));
        std::this_thread::sleep_for(200ms);  // the second fetch's events into the queue
        watch.Signal(SIGKILL);
        EXPECT_EQ(watch.Wait().signal, SIGKILL);
    }
    // SIGKILL leaves no chance to save on the way out, so these files were written while the watch
    // ran.
    EXPECT_FALSE(QueueFiles().empty());
    broker.Start();
    // The second subscription is the one made after the restart. It must stand before the new
    // watch publishes, or the queued events could pass the subscriber by.
    ASSERT_TRUE(subscriber.WaitForSubscriptions(2, 10s));
    const CProcessResult result =
        RunWatch(server, {"--count", "1", "--forward", broker.Url("plant")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_TRUE(subscriber.WaitFor(Shown(1, 15).size() + Shown(1, 20).size(), 10s));
    const std::vector<CMqttMessage> got = subscriber.Messages();
    // The queue first (the killed watch's two fetches), then the new watch's first fetch.
    EXPECT_EQ(DistinctCodes(got), Shown(1, 20));
    // Here the exact number counts: events 1 to 15 come once from the queue and again from the new
    // watch, which starts afresh and reads all 20 as new.
    EXPECT_EQ(got.size(), Shown(1, 15).size() + Shown(1, 20).size());
    // The first message behind the queued ones must be event 1 again. The comma in the pattern
    // keeps codes 10 to 15 from matching.
    EXPECT_NE(got[Shown(1, 15).size()].payload.find("\"code\":1,"), std::string::npos);
}

// A full queue drops its oldest events, says so once, and counts them.
TEST_F(CliForward, AFullQueueSaysWhatItDropped) {
    // One fetch has to overflow the queue: 60 events would fit into 8 KiB only at about 136 bytes
    // each.
    Step(1, History(60));
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    const std::string away = "mqtt://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/p";
    const std::string metrics = dir.File("m.prom");
    // Not through RunWatch, as this run sets its own, shorter waits: with nobody to deliver to,
    // waiting longer at the end would gain nothing.
    const CProcessResult result = RunProcess(
        Watch(server,
              {"--count", "1", "--forward", away, "--queue-limit", "8KiB", "--metrics", metrics}),
        {"QUELLON_FTP_PASSWORD=secret",
         "QUELLON_FORWARD_TIMINGS=first_retry=50,longest_retry=100,finish=500"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> err = Lines(result.err);
    size_t said = 0;
    for (const std::string& line : err) {
        // Other messages about the absent receiver may stand beside this one, so matching lines
        // are counted and not the whole output.
        said += line.find(": the queue is full (8 KiB): ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(said, 1u) << result.err;
    EXPECT_NE(ReadBytes(metrics).find("quellon_forward_dropped_total{receiver=\"" + away),
              std::string::npos);
    // How many events are dropped depends on their size in the queue, so the test asks merely for
    // a count other than 0. The check above is needed too: a metric missing altogether would pass
    // this one.
    EXPECT_EQ(ReadBytes(metrics).find("quellon_forward_dropped_total{receiver=\"" + away +
                                      "\",station=\"127.0.0.1:" + std::to_string(server.Port()) +
                                      "\"} 0\n"),
              std::string::npos);
}

TEST_F(CliForward, Usage) {
    // Serves as a flag: empty where the journal's socket exists, which decides at the end whether
    // its absence can be tried.
    const std::string journalMissing =
        ::access("/run/systemd/journal/socket", F_OK) != 0 ? "journal" : "";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--forward", "http://x/y"}, "quellon-cli: --forward: 'http://x/y' is no receiver"},
        {{"--forward", "mqtt://u:pw@x/y"}, "quellon-cli: --forward: an address holds a user"},
        {{"--forward", "mqtt://x/p", "--forward", "mqtt://x/p"}, "is named twice"},
        {{"--forward", "mqtt://x/p", "--queue-limit", "1k"}, "quellon-cli: --queue-limit: '1k'"},
        {{"--forward", "mqtt://x/p", "--queue-limit", "lots"}, "quellon-cli: --queue-limit: "},
        {{"--queue-limit", "1MiB"}, "quellon-cli: --queue-limit: applies to --forward"},
        {{"--ca-file", "ca.pem"}, "quellon-cli: --ca-file: applies to --forward"},
        {{"--forward", "mqtts://x/p", "--ca-file", "/nonexistent/ca.pem"},
         "quellon-cli: --ca-file: '/nonexistent/ca.pem' cannot be read"},
        {{"--zone", "Nowhere/Town"}, "quellon-cli: --zone: 'Nowhere/Town'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> args = {"watch", "--host", "127.0.0.1", "--file", "AR"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CProcessResult result = Run(args);
        // Wrong usage ends with 2, unlike the 1 of an export that fails while running.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        // An address refused for holding a password must not be echoed with it, since errors end
        // up in logs. The check runs for every case, though one alone has a password.
        EXPECT_EQ(result.err.find("pw@"), std::string::npos);
        // Options are refused before anything is queued, so a mistyped command leaves no files
        // behind.
        EXPECT_TRUE(QueueFiles().empty());
    }
    // The skip comes last because it leaves the test at once; the table above has been checked by
    // then on every machine.
    if (journalMissing.empty()) {
        GTEST_SKIP() << "this machine has a systemd journal: its absence is not tried";
    }
    const CProcessResult result =
        Run({"watch", "--host", "127.0.0.1", "--file", "AR", "--forward", "journal"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("quellon-cli: --forward journal: this machine has no systemd "
                              "journal (/run/systemd/journal/socket is missing)"),
              std::string::npos)
        << result.err;
}

}  // namespace

// Forwarding through the archive's outbox, against both engines and a real
// mosquitto: a watch killed with SIGKILL while the broker is away and
// started again (nothing lost, no spool file), and fetch --hosts of two
// stations (each station's new events, what is left queued at the end of
// a run delivered by the next, a station's zone as the archive keeps it).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <thread>

#include "archive_fixture.h"
#include "cli_archive_program.h"
#include "forward_events.h"
#include "ftp_test_server.h"
#include "history_fixture.h"
#include "process.h"
#include "receiver_servers.h"
#include "text_lines.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace forward_events;

namespace {

const std::string kShortWaits =
    "QUELLON_FORWARD_TIMINGS=first_retry=50,longest_retry=200,connect=2000,deliver=5000,"
    "finish=4000";

// The numbers of events first to last, every one (a fleet forwards Debug too).
std::vector<int> Every(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

// The messages of one station's topics.
std::vector<CMqttMessage> OfStation(const std::vector<CMqttMessage>& messages,
                                    const std::string& station) {
    std::vector<CMqttMessage> of;
    for (const CMqttMessage& message : messages) {
        if (message.topic.rfind("plant/" + station + "/", 0) == 0) {
            of.push_back(message);
        }
    }
    return of;
}

// A station on an FTP test server of its own whose ring grows from one
// connection to the next (steps/1, steps/2, ...).
class CStation {
  public:
    CStation(const std::vector<std::string>& rings) {
        for (size_t n = 0; n < rings.size(); ++n) {
            const fs::path folder = m_root.Path() / std::to_string(n + 1);
            fs::create_directories(folder);
            WriteBytes(StationFile(folder.string(), "E:\\Event.bin"), rings[n]);
        }
        m_server = std::make_unique<CFtpTestServer>(
            m_root.Str(), std::vector<std::string>{PathSwitch("steps", m_root.Str())});
    }
    const CFtpTestServer& Server() const { return *m_server; }
    std::string Name() const { return "127.0.0.1:" + std::to_string(m_server->Port()); }

  private:
    CTempDir m_root;
    std::unique_ptr<CFtpTestServer> m_server;
};

class CliArchiveForward : public CliArchiveProgram {
  protected:
    std::vector<std::string> Watch(const CStation& station, std::vector<std::string> more) const {
        std::vector<std::string> args = {"watch",
                                         "--host",
                                         "127.0.0.1",
                                         "--port",
                                         std::to_string(station.Server().Port()),
                                         "--user",
                                         "service",
                                         "--file",
                                         "AR",
                                         "--columns",
                                         "Time,Code",
                                         "--archive",
                                         archiveName};
        args.insert(args.end(), more.begin(), more.end());
        return Command(args);
    }

    CProcessResult Fleet(const std::vector<const CStation*>& stations,
                         std::vector<std::string> more,
                         const std::string& timings = kShortWaits) const {
        std::string list;
        for (const CStation* station : stations) {
            list += station->Name() + "\n";
        }
        WriteBytes(dir.File("plant.txt"), list);
        std::vector<std::string> args = {
            "fetch", "--hosts",      dir.File("plant.txt"), "--user",    "service",  "--file",
            "AR",    "--output-dir", dir.File("fetched"),   "--archive", archiveName};
        args.insert(args.end(), more.begin(), more.end());
        return RunProcess(Command(args), {"QUELLON_FTP_PASSWORD=secret", timings});
    }

    std::string Queued() { return RunSql("SELECT count(*) FROM outbox"); }

    void ExpectSound() {
        const CProcessResult checked = RunProcess(Command({"archive", "check", archiveName}));
        EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    }

    CTempDir servers;
};

// The watch killed with SIGKILL while the broker is away: what it had
// queued lies in the archive (no spool file), and the next watch delivers
// it before its own first fetch.
TEST_P(CliArchiveForward, AKilledWatchLeavesItsQueueInTheArchive) {
    const CStation station({History(10), History(15), History(20)});
    CMosquittoBroker broker(servers.Str());
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    ASSERT_TRUE(broker.WaitForSavedSessions(10s));
    broker.Kill();
    {
        CBackgroundProcess watch(
            Watch(station, {"--interval", "0.3s", "--forward", broker.Url("plant")}),
            {"QUELLON_FTP_PASSWORD=secret", kShortWaits});
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (station.Server().ConnectionCount() < 2 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        std::this_thread::sleep_for(200ms);  // the second fetch's events into the outbox
        watch.Signal(SIGKILL);
        EXPECT_EQ(watch.Wait().signal, SIGKILL);
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "queue"));
    EXPECT_EQ(Queued(), std::to_string(Shown(1, 15).size()));
    ExpectSound();

    broker.Start();
    ASSERT_TRUE(subscriber.WaitForSubscriptions(2, 10s));
    const CProcessResult result =
        RunProcess(Watch(station, {"--count", "1", "--forward", broker.Url("plant")}),
                   {"QUELLON_FTP_PASSWORD=secret", kShortWaits});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    ASSERT_TRUE(subscriber.WaitFor(Shown(1, 15).size() + Shown(1, 20).size(), 10s));
    // The outbox first (the killed watch's two fetches), then the new watch's first fetch.
    const std::vector<CMqttMessage> got = subscriber.Messages();
    EXPECT_EQ(DistinctCodes(got), Shown(1, 20));
    EXPECT_NE(got[Shown(1, 15).size()].payload.find("\"code\":1,"), std::string::npos);
    EXPECT_EQ(Queued(), "0");
    // Each message kept its event's identity in the outbox row beside it.
    ExpectSound();
}

// Two stations fetched twice: each run forwards what the archive's add
// calls new of each station (every priority), in the station's order; the
// second run takes the zone the archive keeps for the first station.
TEST_P(CliArchiveForward, AFleetForwardsEachStationsNewEvents) {
    const CStation first({History(8, {10, 1, 2, 3}), History(12, {10, 1, 2, 3})});
    const CStation second({History(5, {10, 1, 2, 4}), History(9, {10, 1, 2, 4})});
    CMosquittoBroker broker(servers.Str());
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    ASSERT_TRUE(subscriber.WaitForSubscriptions(1, 10s));
    CProcessResult run = Fleet({&first, &second}, {"--forward", broker.Url("plant")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(subscriber.WaitFor(8 + 5, 10s));
    EXPECT_EQ(DistinctCodes(OfStation(subscriber.Messages(), first.Name())), Every(1, 8));
    EXPECT_EQ(DistinctCodes(OfStation(subscriber.Messages(), second.Name())), Every(1, 5));

    const CProcessResult zoned = RunProcess(
        Command({"archive", "station", archiveName, "10.1.2.3", "--zone", "Europe/Berlin"}));
    ASSERT_EQ(zoned.exitCode, 0) << zoned.err;
    run = Fleet({&first, &second}, {"--forward", broker.Url("plant")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(subscriber.WaitFor(12 + 9, 10s));
    std::this_thread::sleep_for(200ms);  // nothing more comes
    const std::vector<CMqttMessage> ofFirst = OfStation(subscriber.Messages(), first.Name());
    const std::vector<CMqttMessage> ofSecond = OfStation(subscriber.Messages(), second.Name());
    EXPECT_EQ(ofFirst.size(), 12u);
    EXPECT_EQ(DistinctCodes(ofFirst), Every(1, 12));
    EXPECT_EQ(DistinctCodes(ofSecond), Every(1, 9));
    EXPECT_NE(ofFirst[8].payload.find("\"time_utc\":\"2011-06-30T12:05:09.000000Z\""),
              std::string::npos)
        << ofFirst[8].payload;
    EXPECT_EQ(ofSecond[5].payload.find("\"time_utc\""), std::string::npos) << ofSecond[5].payload;
    EXPECT_EQ(Queued(), "0");
    ExpectSound();
}

// A broker that is down: the run ends within its bounded time, says what
// it leaves in the outbox, and the next run delivers it first.
TEST_P(CliArchiveForward, WhatAFleetCouldNotDeliverWaitsForTheNextRun) {
    const CStation station({History(6), History(10)});
    CMosquittoBroker broker(servers.Str());
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    ASSERT_TRUE(broker.WaitForSavedSessions(10s));
    broker.Kill();
    CProcessResult run =
        Fleet({&station}, {"--forward", broker.Url("plant")},
              "QUELLON_FORWARD_TIMINGS=first_retry=50,longest_retry=100,finish=300");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find(broker.Url("plant") + ": 6 events left queued for the next run"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Queued(), "6");

    broker.Start();
    ASSERT_TRUE(subscriber.WaitForSubscriptions(2, 10s));
    run = Fleet({&station}, {"--forward", broker.Url("plant")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(WaitForCodes(subscriber, 10));
    EXPECT_EQ(DistinctCodes(subscriber.Messages()), Every(1, 10));
    EXPECT_EQ(Queued(), "0");
}

// An outbox is bounded as the spool is: the oldest dropped, counted, said once.
TEST_P(CliArchiveForward, AFullOutboxSaysWhatItDropped) {
    const CStation station({History(60)});
    const std::string away = "mqtt://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/p";
    const CProcessResult result =
        RunProcess(Watch(station, {"--count", "1", "--forward", away, "--queue-limit", "8KiB"}),
                   {"QUELLON_FTP_PASSWORD=secret",
                    "QUELLON_FORWARD_TIMINGS=first_retry=50,longest_retry=100,finish=500"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    size_t said = 0;
    for (const std::string& line : TextLines(result.err)) {
        said += line.find(away + ": the queue is full (8 KiB): ") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(said, 1u) << result.err;
    const int64_t kept = std::stoll(Queued());
    EXPECT_GT(kept, 0);
    EXPECT_EQ(kept + std::stoll(RunSql("SELECT dropped FROM outboxes")),
              static_cast<int64_t>(Shown(1, 60).size()));
    EXPECT_LE(std::stoll(RunSql("SELECT bytes FROM outboxes")), 8192);
    ExpectSound();
}

TEST_P(CliArchiveForward, Usage) {
    const std::string list = dir.File("plant.txt");
    const std::string db = dir.File("a.db");
    const std::string out = dir.File("out");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"fetch", "--host", "127.0.0.1", "--file", "AR", "--output", out, "--forward",
          "mqtt://x/p"},
         "quellon-cli: --forward: fetch forwards the new events of --hosts from the archive"},
        {{"fetch", "--hosts", list, "--file", "AR", "--output-dir", out, "--forward", "mqtt://x/p"},
         "give --hosts and --archive"},
        {{"fetch", "--hosts", list, "--file", "AR", "--output-dir", out, "--archive", db, "--zone",
          "UTC"},
         "quellon-cli: --zone: gives the events fetch forwards their time in UTC"},
        {{"archive", "station", db, "10.1.2.3", "--zone", "UTC", "--no-zone"},
         "--zone and --no-zone: give one of them"},
        {{"archive", "station", db, "10.1.2.3", "--zone", "Nowhere/Town"},
         "quellon-cli: --zone: 'Nowhere/Town'"},
    };
    WriteBytes(list, "127.0.0.1\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const CProcessResult result = RunProcess(Command(c.args));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(db));
        EXPECT_FALSE(fs::exists(out));
    }
}

INSTANTIATE_ARCHIVE_ENGINES(CliArchiveForward);

}  // namespace

// Delivery through the queue and a worker to real receivers started here:
// mosquitto read back by a subscriber, rsyslog over TCP and UDP read back
// from its file, a broker killed and started again, a receiver that never
// answers beside one that does, the systemd journal where there is one.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <thread>

#include "core/forward/delivery_worker.h"
#include "core/forward/message_formats.h"
#include "core/forward/receivers.h"
#include "core/forward/spool_queue.h"
#include "ftp_test_server.h"
#include "receiver_servers.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Builds event n so that a test can recognise it later: n goes into the id, the JSON payload and
// the time. The seconds wrap at 60 while the last field grows by 20 per event, so event 1 has
// 01:59:01.000020 and event 61 has second 1 again with .001220. The id and the payload, not the
// time, are therefore what identifies an event.
CForwardEvent Event(int n, unsigned priorityCode = 5) {
    CForwardEvent event;
    event.station = "10.1.2.3";
    event.id = "id-" + std::to_string(n);
    event.json = "{\"n\":" + std::to_string(n) + "}";
    event.time = {2024, 3, 31, 1, 59, static_cast<uint8_t>(n % 60), 20u * static_cast<uint32_t>(n)};
    event.priorityCode = priorityCode;
    // The text is chosen here, once: a test that changes priorityCode afterwards keeps the old
    // text. Codes other than 11 and 5 get "0x03", whatever their value.
    event.priority = priorityCode == 11 ? "Error" : priorityCode == 5 ? "Info" : "0x03";
    event.code = "0x0407";
    event.address = "Mod 03, Sig 05";
    event.task = "IoScan";
    event.text = "Wire break \xC3\xA4";  // UTF-8
    return event;
}

// Both ends are included, so Events(21, 30) holds ten events; a first above last gives an empty
// list.
std::vector<CForwardEvent> Events(int first, int last) {
    std::vector<CForwardEvent> events;
    for (int n = first; n <= last; ++n) {
        events.push_back(Event(n));
    }
    return events;
}

// Short back-off; waits for an answer long enough for a busy machine.
CWorkerTimings ShortTimings() {
    CWorkerTimings timings;
    timings.firstRetry = 50ms;
    timings.longestRetry = 200ms;
    timings.pollStep = 20ms;
    timings.receiver.connect = 5000ms;
    timings.receiver.deliver = 5000ms;
    return timings;
}

// A worker over a spool of the test's folder, its reports collected.
class CWorkerUnderTest {
  public:
    // Takes the same steps from URL to running worker for each kind of receiver. The checks are
    // EXPECT_, because gtest's ASSERT_ returns from the function, which a constructor does not
    // allow.
    CWorkerUnderTest(const std::string& receiver, const CTempDir& dir,
                     CWorkerTimings timings = ShortTimings()) {
        const CReceiverAddress address = ParseReceiverAddress(receiver).Value();
        CReceiverSettings settings;
        // The receiver gets its timeouts through its settings, the worker its retry times through
        // timings; both come from the one argument, so a test changes them in one place.
        settings.timeouts = timings.receiver;
        CResult<std::unique_ptr<IReceiver>> made = MakeReceiver(address, settings);
        EXPECT_TRUE(made.IsOk()) << made.Message().text;
        // The receiver's URL is part of the queue's name, so that two workers can share one test
        // folder, each with its own spool.
        auto queue = CSpoolQueue::Open(dir.Str(), QueueNameOf(receiver, "10.1.2.3"), 1u << 20);
        EXPECT_TRUE(queue.IsOk()) << queue.Message().text;
        worker =
            std::make_unique<CDeliveryWorker>(std::move(made).Value(), std::move(queue).Value(),
                                              timings, [this](const std::string& line) {
                                                  // Reports can come in while the test's thread is
                                                  // reading them, so both sides take the lock.
                                                  std::lock_guard lock(mutex);
                                                  reports.push_back(line);
                                              });
        worker->Start();
    }
    // Returns a copy made under the lock, so the caller can walk through it while further reports
    // are added.
    std::vector<std::string> Reports() {
        std::lock_guard lock(mutex);
        return reports;
    }
    // Matches the beginning of a line only, since rfind with position 0 looks nowhere else.
    // Earlier reports count too: one that came before the call is found in the first round. A
    // timeout of zero returns false without looking.
    bool WaitForReport(const std::string& start, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& line : Reports()) {
                if (line.rfind(start, 0) == 0) {
                    return true;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::unique_ptr<CDeliveryWorker> worker;
    std::mutex mutex;
    std::vector<std::string> reports;
};

// The payloads' numbers in the order they came, each once (a receiver
// drops what it had, by the identity every message carries).
std::vector<int> DistinctNumbers(const std::vector<CMqttMessage>& messages) {
    std::vector<int> numbers;
    std::set<int> seen;
    for (const CMqttMessage& message : messages) {
        // The prefix {"n": is five characters long, so {"n":17} leaves 17} and stoi stops at the
        // brace. A change to the JSON that Event() writes has to be followed here.
        const int n = std::stoi(message.payload.substr(5));
        if (seen.insert(n).second) {
            numbers.push_back(n);
        }
    }
    return numbers;
}

// Duplicates count for WaitFor: this waits for count different events.
bool WaitForDistinct(CMqttSubscriber& subscriber, size_t count) {
    // The limit is a fixed 20 s for the whole wait, not for each message. True means at least
    // count different events, so a caller that needs exactly that many compares the list
    // afterwards.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (DistinctNumbers(subscriber.Messages()).size() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Includes both ends as Events() does, so the same two numbers describe what was sent and what is
// expected.
std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

TEST(Delivery, ToMosquittoInOrderUnderTheirTopics) {
    const CTempDir dir;
    CMosquittoBroker broker(dir.Str());
    // Subscribed before anything is sent: a broker passes an ordinary message only to the
    // subscriptions it knows at that moment.
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    CWorkerUnderTest mqtt(broker.Url("plant"), dir);
    std::vector<CForwardEvent> events = Events(1, 300);
    // Index 10 is event 11, as the numbers begin at 1. Only the code changes and the text stays
    // "Info", so the topic ending in Error below must come from the code; code 3 has no name and
    // ends in Unknown.
    events[10].priorityCode = 11;
    events[11].priorityCode = 3;
    ASSERT_TRUE(mqtt.worker->Enqueue(events).IsOk());
    ASSERT_TRUE(WaitForDistinct(subscriber, 300));
    const std::vector<CMqttMessage> got = subscriber.Messages();
    EXPECT_EQ(DistinctNumbers(got), Range(1, 300));
    EXPECT_EQ(got[0].topic, "plant/10.1.2.3/Info");
    EXPECT_EQ(got[0].payload, "{\"n\":1}");
    // These indexes count raw messages, duplicates included: got[10] is event 11 as long as
    // nothing came twice before it.
    EXPECT_EQ(got[10].topic, "plant/10.1.2.3/Error");
    EXPECT_EQ(got[11].topic, "plant/10.1.2.3/Unknown");
    // The subscriber may have a message before the worker has counted it as delivered, so the
    // worker is finished before its counts are read.
    mqtt.worker->Finish(std::chrono::steady_clock::now() + 2s);
    EXPECT_EQ(mqtt.worker->Counts().delivered, 300u);
    EXPECT_EQ(mqtt.worker->Counts().queued, 0u);
    EXPECT_TRUE(mqtt.Reports().empty());
}

// Each field as rsyslog took it, over TCP (octet counting) and UDP.
TEST(Delivery, ToRsyslogOverTcpAndUdp) {
    const CTempDir dir;
    CRsyslogServer rsyslog(dir.Str());
    for (const bool tcp : {true, false}) {
        SCOPED_TRACE(tcp ? "tcp" : "udp");
        // One server takes both rounds and its list keeps growing; this marks where the round's
        // own lines begin.
        const size_t before = rsyslog.Messages().size();
        const std::string url = std::string(tcp ? "syslog+tcp" : "syslog+udp") + "://127.0.0.1:" +
                                std::to_string(tcp ? rsyslog.TcpPort() : rsyslog.UdpPort());
        CWorkerUnderTest syslog(url, dir);
        std::vector<CForwardEvent> events = Events(1, 40);
        // Only the offset shows in the result: 3600 seconds become +01:00 behind the station's own
        // time. Event 2 has no zone, so its timestamp is "-".
        events[0].zoned = CZonedInstant{0, 3600};
        // The three characters that syslog's structured data must escape inside a value; they have
        // to come back unchanged.
        events[1].task = "quote\" back\\ bracket]";
        events[2].priorityCode = 11;
        ASSERT_TRUE(syslog.worker->Enqueue(events).IsOk());
        syslog.worker->Finish(std::chrono::steady_clock::now() + 5s);
        // The count is a running total: 40 after the TCP round, 80 after the UDP round.
        ASSERT_TRUE(rsyslog.WaitFor((tcp ? 0 : 40) + 40, 10s));
        std::vector<CSyslogFields> got;
        const std::vector<std::string> lines = rsyslog.Messages();
        for (size_t i = before; i < lines.size(); ++i) {
            CSyslogFields fields;
            ASSERT_TRUE(ParseSyslog(lines[i], fields)) << lines[i];
            if (fields.appName == "quellon") {
                got.push_back(fields);
            }
        }
        ASSERT_EQ(got.size(), 40u);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Param("id"), "id-" + std::to_string(i + 1)) << "in order";
        }
        const CSyslogFields& first = got[0];
        // The value is facility times 8 plus severity: 1 * 8 + 6 = 14. The error event below gives
        // 1 * 8 + 3 = 11, which only happens to equal its priorityCode.
        EXPECT_EQ(first.pri, 14);  // user, informational
        EXPECT_EQ(first.version, "1");
        EXPECT_EQ(first.timestamp, "2024-03-31T01:59:01.000020+01:00");
        EXPECT_EQ(first.hostname, "10.1.2.3");
        EXPECT_EQ(first.procId, "-");
        EXPECT_EQ(first.msgId, "0x0407");
        EXPECT_EQ(first.sdId, "quellon@32473");
        EXPECT_EQ(first.Param("station_time"), "2024-03-31T01:59:01.000020");
        EXPECT_EQ(first.Param("code"), "0x0407");
        EXPECT_EQ(first.Param("priority"), "Info");
        EXPECT_EQ(first.Param("address"), "Mod 03, Sig 05");
        EXPECT_EQ(first.Param("task"), "IoScan");
        EXPECT_TRUE(first.bom);
        EXPECT_EQ(first.msg, "Wire break \xC3\xA4");
        EXPECT_EQ(got[1].timestamp, "-");
        EXPECT_EQ(got[1].Param("task"), "quote\" back\\ bracket]");
        EXPECT_EQ(got[2].pri, 11);
    }
}

// Kill the broker while events keep coming: they wait in the queue, the
// worker says so once, and when the broker is back every event arrives in
// order; a duplicate carries the identity of its first.
TEST(Delivery, TheBrokerKilledAndStartedAgain) {
    const CTempDir dir;
    CMosquittoBroker broker(dir.Str());
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    CWorkerUnderTest mqtt(broker.Url("plant"), dir);
    ASSERT_TRUE(mqtt.worker->Enqueue(Events(1, 20)).IsOk());
    ASSERT_TRUE(subscriber.WaitFor(20, 20s));
    // The broker is killed, not shut down, so the subscriber's session must be on disk first;
    // otherwise the restarted broker could take events before it knows of the subscription again.
    ASSERT_TRUE(broker.WaitForSavedSessions(10s));

    broker.Kill();
    for (int batch = 0; batch < 3; ++batch) {
        // The batches are 21 to 30, 31 to 40 and 41 to 50; the pauses spread them over several
        // retries.
        ASSERT_TRUE(mqtt.worker->Enqueue(Events(21 + 10 * batch, 30 + 10 * batch)).IsOk());
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(mqtt.WaitForReport("not reachable since ", 10s));
    EXPECT_FALSE(mqtt.worker->Counts().reachable);
    EXPECT_GT(mqtt.worker->Counts().queued, 0u);

    broker.Start();
    ASSERT_TRUE(mqtt.WaitForReport("delivered ", 20s)) << ::testing::PrintToString(mqtt.Reports());
    ASSERT_TRUE(WaitForDistinct(subscriber, 50));
    const std::vector<CMqttMessage> got = subscriber.Messages();
    EXPECT_EQ(DistinctNumbers(got), Range(1, 50));
    // Duplicates (if any) only of what had been sent before, the same bytes.
    std::set<std::string> payloads;
    for (const CMqttMessage& message : got) {
        payloads.insert(message.payload);
    }
    // A repeat with other bytes would add a 51st entry.
    EXPECT_EQ(payloads.size(), 50u);
    const std::vector<std::string> reports = mqtt.Reports();
    // One report for the outage and one for the recovery, however many retries lay between them.
    ASSERT_EQ(reports.size(), 2u) << ::testing::PrintToString(reports);
    EXPECT_NE(reports[0].find(" queued"), std::string::npos) << reports[0];
}

// A listening socket that never takes a connection: MQTT's handshake never
// comes, the worker retries within its bounds and keeps its events, and the
// receiver beside it gets everything at once. The end of the watch waits
// no longer than it allows.
TEST(Delivery, AReceiverThatNeverAnswersHoldsNothingElseUp) {
    const CTempDir dir;
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 1), 0);
    // The port was left at 0, so the system picked a free one at bind; it can only be read back
    // after that. The kernel completes TCP connections for a listening socket by itself, so
    // connecting succeeds and only the broker's answer is missing.
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string silentUrl =
        "mqtt://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/p";

    CMosquittoBroker broker(dir.Str());
    CMqttSubscriber subscriber(broker.Port(), "plant/#");
    CWorkerTimings impatient = ShortTimings();
    // The report checked below quotes this time, so the two change together.
    impatient.receiver.connect = 500ms;
    CWorkerUnderTest never(silentUrl, dir, impatient);
    CWorkerUnderTest good(broker.Url("plant"), dir);
    for (int batch = 0; batch < 5; ++batch) {
        ASSERT_TRUE(never.worker->Enqueue(Events(1 + 10 * batch, 10 + 10 * batch)).IsOk());
        ASSERT_TRUE(good.worker->Enqueue(Events(1 + 10 * batch, 10 + 10 * batch)).IsOk());
        // Waiting inside the loop, for 10, 20 and up to 50 messages, shows that each batch gets
        // through while the silent receiver still holds its own.
        ASSERT_TRUE(subscriber.WaitFor(10u + 10u * static_cast<size_t>(batch), 10s));
    }
    EXPECT_EQ(DistinctNumbers(subscriber.Messages()), Range(1, 50));
    ASSERT_TRUE(never.WaitForReport("not reachable since ", 10s));
    EXPECT_NE(never.Reports()[0].find("(no answer from the broker within 500 ms)"),
              std::string::npos)
        << never.Reports()[0];

    const auto started = std::chrono::steady_clock::now();
    never.worker->Finish(started + 1s);
    // The deadline is 1 s; the rest is slack for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(never.Reports().back(), "50 events left queued for the next run");
    EXPECT_EQ(never.worker->Counts().queued, 50u);
    ::close(silent);
}

TEST(Delivery, TheJournalWhereThereIsOne) {
    const CReceiverAddress journal = ParseReceiverAddress("journal").Value();
    CResult<std::unique_ptr<IReceiver>> made = MakeReceiver(journal, {});
    // Both outcomes are checked: without the socket, making the receiver must already fail as a
    // usage error, before any connection is tried.
    if (::access(kJournalSocket, F_OK) != 0) {
        ASSERT_FALSE(made.IsOk());
        EXPECT_EQ(made.Kind(), EStatusKind::kUsage);
        EXPECT_EQ(made.Message().text,
                  "--forward journal: this machine has no systemd journal "
                  "(/run/systemd/journal/socket is missing)");
        GTEST_SKIP() << "this machine has no systemd journal (" << kJournalSocket
                     << " is missing): delivery to it is not tried";
    }
    ASSERT_TRUE(made.IsOk());
    IReceiver& receiver = *made.Value();
    std::atomic<bool> cancel{false};
    // No queue or worker here: the test itself connects, formats and delivers, in the order the
    // receiver needs.
    ASSERT_TRUE(receiver.Connect(cancel).IsOk());
    CForwardEvent event = Event(1);
    // The journal outlives the test, so the process number tells this run's entry from those of
    // other runs.
    event.id = "quellon-test-" + std::to_string(::getpid());
    const std::vector<std::string> messages = {receiver.Format(event)};
    const CDelivered delivered = receiver.Deliver(messages, cancel);
    EXPECT_TRUE(delivered.status.IsOk()) << delivered.status.Message().text;
    EXPECT_EQ(delivered.count, 1u);
}

}  // namespace

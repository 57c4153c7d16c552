// A station watched against the real FTP test server, whose file changes
// from one fetch to the next: a ring that wrapped, a fetch that failed, no
// change, a station that was cleared.
#include "core/device/station_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "core/device/background_fetch.h"
#include "core/device/cpu_event_file.h"
#include "core/events/file_codes.h"
#include "event_file_builder.h"
#include "fetch_fixture.h"
#include "ftp_test_server.h"

namespace fs = std::filesystem;

namespace {

CRecordSpec Event(int n) {
    CRecordSpec fields;
    fields.minute = static_cast<uint8_t>(n / 60);
    fields.second = static_cast<uint8_t>(n % 60);
    fields.eventWord = static_cast<uint16_t>(0x5000 + n);
    return fields;
}

// Eight slots holding the events first to last in time order; wrapped, the
// newest ones stand in front, behind one empty slot the oldest.
std::string Ring(int first, int last, int wrappedFront = 0) {
    CEventFileBuilder file(2, wrappedFront > 0 ? 1 : 0, {127, 0, 0, 1}, 0x10);
    const int count = last - first + 1;
    if (wrappedFront > 0) {
        for (int n = last - wrappedFront + 1; n <= last; ++n) {
            file.Record(Event(n));
        }
        file.Empty(8 - count);
        for (int n = first; n <= last - wrappedFront; ++n) {
            file.Record(Event(n));
        }
    } else {
        for (int n = first; n <= last; ++n) {
            file.Record(Event(n));
        }
        file.Empty(8 - count);
    }
    return file.Bytes();
}

class StationWatch : public FetchFixture {
  protected:
    // The station's file at the nth fetch; a fetch without one fails.
    void Step(int n, const std::string& bytes) const {
        const std::string folder = Utf8Path(m_station.Path() / std::to_string(n));
        fs::create_directories(NativePath(folder));
        WriteBytes(StationFile(folder, "E:\\Event.bin"), bytes);
    }
    std::string StepsSwitch() const { return PathSwitch("steps", m_station.Str()); }
};

TEST_F(StationWatch, EachFetchAgainstTheLastGoodOne) {
    Step(1, Ring(1, 5));
    Step(2, Ring(2, 8, 1));  // 6 to 8 arrived, the ring wrapped over 1
    // 3: not reachable
    Step(4, Ring(2, 8, 1));  // no change
    Step(5, Ring(20, 21));   // cleared, then two new events
    CFtpTestServer server(m_station.Str(), {StepsSwitch()});
    CStationWatch watch(Request(server.Port(), 0x10));
    CWatchSchedule schedule;
    schedule.interval = std::chrono::milliseconds(100);
    schedule.pollStep = std::chrono::milliseconds(10);
    schedule.count = 5;

    std::vector<CWatchStep> steps;
    const EWatchEnd end = RunStationWatch(
        watch, schedule, [&steps](CWatchStep& step) { steps.push_back(std::move(step)); }, {});
    EXPECT_EQ(end, EWatchEnd::kCountDone);
    ASSERT_EQ(steps.size(), 5u);
    const struct {
        bool good;
        size_t fresh, vanished;
    } expected[] = {{true, 5, 0}, {true, 3, 1}, {false, 0, 0}, {true, 0, 0}, {true, 2, 7}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(steps[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(steps[i].fetch.status.IsOk(), expected[i].good);
        EXPECT_EQ(steps[i].comparison.NewSlots().size(), expected[i].fresh);
        EXPECT_EQ(steps[i].comparison.VanishedSlots().size(), expected[i].vanished);
        EXPECT_EQ(steps[i].firstGood, i == 0);
    }
    // The failure is the session's own, with its message.
    EXPECT_EQ(steps[2].fetch.status.Kind(), EStatusKind::kLogonRefused);
    EXPECT_EQ(steps[2].fetch.status.Message().text, "CPU login not possible.");
    // 6, 7 and 8 in time order: slots 7, 8 (behind the gap), then 1.
    EXPECT_EQ(steps[1].comparison.NewSlots(), (std::vector<uint32_t>{7, 8, 1}));
    EXPECT_EQ(server.ConnectionCount(), 5);
    // A watch that begins on a load made otherwise compares with it.
    Step(6, Ring(2, 8, 1));
    const std::string shown = Ring(1, 5);
    watch.SetLastGood(
        std::make_shared<const CEventBuffer>(std::vector<uint8_t>(shown.begin(), shown.end())));
    schedule.count = 1;
    RunStationWatch(watch, schedule,
                    [&steps](CWatchStep& step) { steps.push_back(std::move(step)); }, {});
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_FALSE(steps[5].firstGood);
    EXPECT_EQ(steps[5].comparison.NewSlots(), (std::vector<uint32_t>{7, 8, 1}));
    EXPECT_EQ(steps[5].comparison.VanishedSlots().size(), 1u);

    // Each good fetch's copy lives as long as its step: none stays behind.
    EXPECT_EQ(ProgramFiles().size(), 5u);
    steps.clear();
    EXPECT_TRUE(ProgramFiles().empty());
}

// The desktop program's way: start, go on, take the outcome when it is there.
TEST_F(StationWatch, ALoadOnAThreadOfItsOwnBecomesTheHistory) {
    Serve("E:\\Event.bin", Ring(1, 3));
    CFtpTestServer server(m_station.Str());
    CEventHistory history;
    ChooseCpuFile(history, "127.0.0.1", 0x10);
    nsFTP::CLogonInfo logon;
    logon.port = server.Port();
    logon.user = "service";
    logon.password = "secret";

    CBackgroundFetch fetch;
    EXPECT_FALSE(fetch.IsRunning());
    fetch.Start(HistorySourceRequest(history, logon, kTestTimeout, m_program.Str()));
    EXPECT_TRUE(fetch.IsRunning());
    while (!fetch.WaitFor(std::chrono::milliseconds(20))) {
    }
    CFetchOutcome outcome = fetch.Take();
    EXPECT_FALSE(fetch.IsRunning());
    ASSERT_TRUE(outcome.status.IsOk()) << outcome.status.Message().text;
    EXPECT_EQ(outcome.remotePath, "E:\\Event.bin");
    ASSERT_TRUE(AcceptFetchedSource(history, outcome).IsOk());
    EXPECT_EQ(std::string(history.buffer->Bytes().begin(), history.buffer->Bytes().end()),
              Ring(1, 3));
    EXPECT_EQ(history.loadTime, outcome.loadTime);
    EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"diag.tmp"});

    // A failure changes nothing of the history.
    server.Stop();
    fetch.Start(HistorySourceRequest(history, logon, kTestTimeout, m_program.Str()));
    CFetchOutcome failed = fetch.Take();
    EXPECT_EQ(failed.status.Kind(), EStatusKind::kLogonRefused);
    EXPECT_EQ(AcceptFetchedSource(history, failed).Kind(), EStatusKind::kLogonRefused);
    EXPECT_EQ(std::string(history.buffer->Bytes().begin(), history.buffer->Bytes().end()),
              Ring(1, 3));
}

// A station that never answers: the watch stops at once when asked, and a
// fetch left running ends on its own, its copy removed.
TEST_F(StationWatch, StoppedWhileTheStationIsSilent) {
    Serve("E:\\Event.bin", Ring(1, 3));
    CFtpTestServer server(m_station.Str(), {"never-answer"});
    // The stop comes long before the time limit, which the fetch left
    // running then waits out.
    CFetchRequest request = Request(server.Port(), 0x10);
    request.timeout = std::chrono::milliseconds(400);
    CStationWatch watch(request);
    CWatchSchedule schedule;
    schedule.pollStep = std::chrono::milliseconds(10);
    schedule.count = 1;
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop = true;
    });
    bool observed = false;
    const EWatchEnd end = RunStationWatch(
        watch, schedule, [&observed](CWatchStep&) { observed = true; },
        [&stop] { return stop.load(); });
    stopper.join();
    EXPECT_EQ(end, EWatchEnd::kStoppedDuringFetch);
    EXPECT_FALSE(observed);
    EXPECT_TRUE(watch.IsFetching());

    // The fetch that was left still ends within its bound, with the failure.
    std::optional<CWatchStep> step;
    for (int i = 0; i < 400 && !(step = watch.TakeFinished()); ++i) {
        watch.WaitFor(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->fetch.status.Kind(), EStatusKind::kLogonRefused);
    EXPECT_TRUE(ProgramFiles().empty());
}

}  // namespace

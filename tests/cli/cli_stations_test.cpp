// quellon-cli over time and over many stations: diff of two histories, watch
// against the FTP test server whose file changes between fetches, the fetch
// of a list of stations, and show, export and stats of several files.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "cli_fixture.h"
#include "event_file_builder.h"
#include "ftp_test_server.h"
#include "odd_files.h"
#include "process.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The nth event: at 14:05:n, code 0x00n, task n % 3.
CRecordSpec Event(int n) {
    CRecordSpec fields;
    // Seconds past 59 carry into the minute: n = 65 gives 14:06:05.
    fields.minute = static_cast<uint8_t>(5 + n / 60);
    fields.second = static_cast<uint8_t>(n % 60);
    // The code column shows only the lower digits: event 20 is stored as 0x5014 and listed as
    // 0x0014.
    fields.eventWord = static_cast<uint16_t>(0x5000 + n);
    fields.taskId = static_cast<uint8_t>(n % 3);
    return fields;
}

// Eight slots holding events first to last; wrapped, the newest wrappedFront
// of them stand in front and the rest behind one empty slot.
std::string Ring(int first, int last, int wrappedFront = 0,
                 std::array<uint8_t, 4> ip = {10, 1, 2, 3}) {
    // The second argument is 1 for a wrapped ring and 0 otherwise. A ring takes at most eight
    // events, since the empty slots are worked out as 8 minus the count.
    CEventFileBuilder file(2, wrappedFront > 0 ? 1 : 0, ip, 0x10);
    const int count = last - first + 1;
    // Ring(2, 8, 1) writes 8, one empty slot, then 2 to 7. Ring(2, 5, 2) writes 4 and 5, four
    // empty slots, then 2 and 3. Within each part the older event comes first.
    for (int n = last - wrappedFront + 1; n <= last && wrappedFront > 0; ++n) {
        file.Record(Event(n));
    }
    if (wrappedFront > 0) {
        file.Empty(8 - count);
    }
    for (int n = first; n <= last - wrappedFront; ++n) {
        file.Record(Event(n));
    }
    // An unwrapped ring has its empty slots at the end: Ring(1, 5) is 1 to 5 and three empty ones.
    if (wrappedFront == 0) {
        file.Empty(8 - count);
    }
    return file.Bytes();
}

// Whether the text has the shape of the pattern, where '9' stands for a
// digit and every other character for itself.
bool HasShape(std::string_view text, std::string_view pattern) {
    // Equal lengths are required first, so the loop can index the pattern with the text's
    // position.
    if (text.size() != pattern.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 9 in the pattern accepts every digit, so only the shape is tested: a month of 99 would
        // pass.
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// The text after "quellon-cli: YYYY-MM-DD HH:MM:SS <station>: "; nothing for
// a line of another shape.
std::optional<std::string> AfterTimeAndStation(const std::string& line,
                                               const std::string& station) {
    const std::string prefix = "quellon-cli: ";
    const std::string stamp = "9999-99-99 99:99:99 ";
    const std::string named = station + ": ";
    // The length is tested before the parts are cut out, because substr and compare throw when
    // their start lies past the end of the line. The two patterns differ only in what follows the
    // fixed prefix.
    if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + stamp.size() + named.size() ||
        !HasShape(std::string_view(line).substr(prefix.size(), stamp.size()), stamp) ||
        line.compare(prefix.size() + stamp.size(), named.size(), named) != 0) {
        return std::nullopt;
    }
    return line.substr(prefix.size() + stamp.size() + named.size());
}

// "<station>_AR_yymmdd_HHMM.bin", or with "_2" or "_3" before ".bin".
bool IsSaveAsName(const std::string& name, const std::string& station) {
    const std::string stem = station + "_AR_";
    if (name.rfind(stem, 0) != 0) {
        return false;
    }
    const std::string rest = name.substr(stem.size());
    // The suffix ends at 3, so a test may save at most three files of one station within the same
    // minute.
    return HasShape(rest, "999999_9999.bin") || HasShape(rest, "999999_9999_2.bin") ||
           HasShape(rest, "999999_9999_3.bin");
}

// A row of the fleet's table: station, bytes, seconds and result.
struct CFleetRow {
    // The byte count stays text because it is compared with the printed form; the seconds are a
    // number because one test checks a lower bound.
    std::string station, bytes;
    double seconds = -1;
    std::string result;
};
// Returns nothing for a line that is not a station's row, such as the header, where no number
// stands in the third place.
std::optional<CFleetRow> ParseFleetRow(const std::string& line) {
    std::istringstream words(line);
    CFleetRow row;
    std::string unit;
    if (!(words >> row.station >> row.bytes >> row.seconds >> unit) || unit != "s") {
        return std::nullopt;
    }
    // The result is the rest of the line, as it contains blanks itself. getline keeps the two
    // separating blanks, which are checked and then removed.
    std::getline(words, row.result);
    if (row.result.rfind("  ", 0) != 0) {
        return std::nullopt;
    }
    row.result.erase(0, 2);
    return row;
}

// Adds a simulated station to the fixture: Step lays out the files the server hands out, Station
// gives the options that lead to that server, and RunWithPassword starts the program with the
// login's password. A test calls Step first, then starts the server on the station folder, then
// runs the program.
class CliStations : public CliFixture {
  protected:
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }

    // The station's file at the nth connection to the server.
    void Step(int n, const std::string& bytes) const {
        // Each connection number has a folder of its own. A number without a folder makes the
        // server refuse that connection, which is how the tests put a station out of reach.
        const fs::path folder = station.Path() / std::to_string(n);
        fs::create_directories(folder);
        WriteBytes(StationFile(folder.string(), "E:\\Event.bin"), bytes);
    }

    std::vector<std::string> Station(const CFtpTestServer& server) const {
        // The port comes from the running server, so these options have to be built after it was
        // started.
        return {"--host", "127.0.0.1", "--port", std::to_string(server.Port()),
                "--user", "service",   "--file", "AR"};
    }

    CProcessResult RunWithPassword(std::vector<std::string> args) {
        args.insert(args.begin(), program);
        // The password goes in through the environment and so does not appear among the arguments.
        return RunProcess(args, {"QUELLON_FTP_PASSWORD=secret"});
    }

    // Kept apart from dir: this folder is the server's side, while dir holds the program's own
    // inputs and outputs.
    CTempDir station;
};

// A ring that wrapped between two visits: the new events, the vanished
// ones, or all of them with their change.
TEST_F(CliStations, DiffOfTwoVisits) {
    const std::string older = File("old.bin", Ring(1, 5));
    const std::string newer = File("new.bin", Ring(2, 8, 1));  // 6, 7, 8 came; 1 went
    const std::vector<std::string> columns = {"--columns", "Time,Code", "--sep", "|"};
    // The two files go directly behind the subcommand and the columns to the end, so each call
    // names only the options under test.
    const auto diff = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"diff", older, newer});
        args.insert(args.end(), columns.begin(), columns.end());
        return Run(args);
    };

    CProcessResult result = diff({});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The older file holds 1 to 5 and the newer 2 to 8: 6, 7 and 8 are new, 1 has vanished, and 2
    // to 5 are in both.
    EXPECT_EQ(result.err, "quellon-cli: 3 new, 1 vanished, 4 in both\n");
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{"Time    |Code  ", "--------+------+", "14:05:08|0x0008",
                                        "14:05:07|0x0007", "14:05:06|0x0006"}));
    result = diff({"--vanished"});
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{"Time    |Code  ", "--------+------+", "14:05:01|0x0001"}));
    result = diff({"--all"});
    const std::vector<std::string> all = Lines(result.out);
    // Ten lines are the header, its ruler and 3 + 4 + 1 events. The changes are not grouped: the
    // order runs from the newest event to the oldest, so the vanished event 1 comes last.
    ASSERT_EQ(all.size(), 10u) << result.out;
    EXPECT_EQ(all[0], "Change  |Time    |Code  ");
    EXPECT_EQ(all[2], "new     |14:05:08|0x0008");
    EXPECT_EQ(all[5], "both    |14:05:05|0x0005");
    EXPECT_EQ(all[9], "vanished|14:05:01|0x0001");

    // The filters choose among them; --exit-code tells a script.
    result = diff({"--exit-code", "--task", "0"});
    // Task 0 owns the events divisible by 3, so 6 is new and 3 is in both. Exit code 3 reports a
    // difference, while a file compared with itself gives 0.
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.err, "quellon-cli: 1 new, 0 vanished, 1 in both\n");
    EXPECT_EQ(Lines(result.out).back(), "14:05:06|0x0006");
    EXPECT_EQ(Run({"diff", newer, newer, "--exit-code"}).exitCode, 0);
    // Counted back from each file's own newest event (:05 and :08); the
    // count is the same whether the vanished events are listed or not.
    for (const char* mode : {"--exit-code", "--vanished", "--all"}) {
        SCOPED_TRACE(mode);
        // Three seconds back gives 2 to 5 in the older file and 5 to 8 in the newer. Events 2, 3
        // and 4 fall outside the newer window but still exist in that file, so they do not count
        // as vanished; only 5 is in both.
        EXPECT_EQ(diff({mode, "--since", "-3s"}).err,
                  "quellon-cli: 3 new, 0 vanished, 1 in both\n");
        // One second more lets in event 1 of the older file, which is truly gone, and event 4 of
        // the newer, so that 4 and 5 are in both.
        EXPECT_EQ(diff({mode, "--since", "-4s"}).err,
                  "quellon-cli: 3 new, 1 vanished, 2 in both\n");
    }

    // Data with the change of each event.
    result = Run({"diff", older, newer, "--all", "--jsonl", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> objects = Lines(result.out);
    ASSERT_EQ(objects.size(), 8u);
    // The counter belongs to the file the event comes from: event 8 is the seventh of 2 to 8,
    // while the vanished event keeps counter 1 from the older file.
    EXPECT_EQ(
        objects[0].rfind("{\"change\":\"new\",\"counter\":7,\"time\":\"2011-06-30T14:05:08", 0), 0u)
        << objects[0];
    EXPECT_EQ(objects[7].rfind("{\"change\":\"vanished\",\"counter\":1,", 0), 0u) << objects[7];
    result = Run({"diff", older, newer, "--tsv", "-", "--columns", "Time"});
    EXPECT_EQ(result.out, "Time\n14:05:08\n14:05:07\n14:05:06\n");
}

TEST_F(CliStations, DiffUsage) {
    const std::string older = File("old.bin", Ring(1, 5));
    // The cases are a missing second file, two options that exclude each other, a format the
    // comparison does not offer, two formats at once, and standard input named for both files.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"diff", older},
             {"diff", older, older, "--vanished", "--all"},
             {"diff", older, older, "--csv", "x.csv"},
             {"diff", older, older, "--jsonl", "-", "--tsv", "-"},
             {"diff", "-", "-"},
         }) {
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, 2) << args.back() << result.err;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
    // Another station's file is compared all the same, with a warning.
    const std::string other = File("other.bin", Ring(1, 5, 0, {10, 9, 9, 9}));
    const CProcessResult result = Run({"diff", older, other});
    // The warning does not change the result: without --exit-code, events that differ still end
    // with 0.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err.rfind("quellon-cli: warning: the two files are of different stations", 0),
              0u)
        << result.err;
}

// Two visits fetched from the station, its ring having wrapped between them.
TEST_F(CliStations, DiffOfTwoFetches) {
    Step(1, Ring(1, 6));
    Step(2, Ring(4, 10, 2));
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    // Each fetch makes one connection, so the order of the names matters: first.bin receives step
    // 1 and second.bin step 2.
    for (const char* name : {"first.bin", "second.bin"}) {
        std::vector<std::string> args = {"fetch", "--output", dir.File(name)};
        const std::vector<std::string> from = Station(server);
        args.insert(args.end(), from.begin(), from.end());
        const CProcessResult fetched = RunWithPassword(args);
        ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    }
    const CProcessResult result = Run(
        {"diff", dir.File("first.bin"), dir.File("second.bin"), "--columns", "Time", "--tsv", "-"});
    EXPECT_EQ(result.out, "Time\n14:05:10\n14:05:09\n14:05:08\n14:05:07\n");
    // The visits hold 1 to 6 and 4 to 10, so 7 to 10 are new, 1 to 3 have vanished and 4 to 6 are
    // in both.
    EXPECT_EQ(result.err, "quellon-cli: 4 new, 3 vanished, 3 in both\n");
}

// The station's file changes from fetch to fetch: it wraps, the station is
// out of reach once, nothing changes, it is cleared.
TEST_F(CliStations, WatchPrintsWhatArrivesNewestLast) {
    Step(1, Ring(1, 3));
    Step(2, Ring(2, 5, 2));  // 4 and 5 came, 1 was overwritten
    // 3: not reachable
    Step(4, Ring(2, 5, 2));  // no change
    // The gap in the numbers means no event of the earlier fetches is left, so both events count
    // as arrivals.
    Step(5, Ring(20, 21));   // cleared, then 20 and 21
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    const CTempDir kept;
    std::vector<std::string> args = {"watch", "--interval", "0.1s",      "--count",
                                     "5",     "--columns",  "Time,Code", "--sep",
                                     "|",     "--keep",     kept.Str()};
    const std::vector<std::string> from = Station(server);
    args.insert(args.end(), from.begin(), from.end());
    const CProcessResult result = RunWithPassword(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The header appears once and each event once: 2 and 3 are in the second fetch too but are not
    // printed again. The event overwritten at the station stays on the screen.
    EXPECT_EQ(Lines(result.out),
              (std::vector<std::string>{"Time    |Code  ", "--------+------+", "14:05:01|0x0001",
                                        "14:05:02|0x0002", "14:05:03|0x0003", "14:05:04|0x0004",
                                        "14:05:05|0x0005", "14:05:20|0x0014", "14:05:21|0x0015"}));
    const std::vector<std::string> err = Lines(result.err);
    // One line reports the failure and one the recovery. The unchanged fetch and the cleared file
    // add none.
    ASSERT_EQ(err.size(), 2u) << result.err;
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    EXPECT_EQ(AfterTimeAndStation(err[0], address),
              "CPU login not possible.; the station refused the session: 421 Service not "
              "available.")
        << err[0];
    EXPECT_EQ(AfterTimeAndStation(err[1], address), "fetched again") << err[1];
    // The failed attempt counts towards --count as well, so five fetches mean exactly five
    // connections.
    EXPECT_EQ(server.ConnectionCount(), 5);

    // Every fetch that brought other bytes is kept, under the name Save As
    // proposes, none replacing another.
    std::set<std::string> contents;
    // The port follows a hyphen here, not the colon used in the messages.
    const std::string named = "127.0.0.1-" + std::to_string(server.Port());
    for (const auto& entry : fs::directory_iterator(kept.Path())) {
        EXPECT_TRUE(IsSaveAsName(entry.path().filename().string(), named)) << entry.path();
        contents.insert(ReadBytes(entry.path().string()));
    }
    // The expected contents are those of steps 1, 2 and 5. Step 4 delivered the bytes of step 2
    // and brings nothing further.
    EXPECT_EQ(contents, (std::set<std::string>{Ring(1, 3), Ring(2, 5, 2), Ring(20, 21)}));
    EXPECT_TRUE(TemporaryFilesUnder(kept.Str()).empty());
}

TEST_F(CliStations, WatchAsJsonLinesAndALastFetchThatFailed) {
    // There is no second step, so the second fetch is refused.
    Step(1, Ring(1, 2));
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    std::vector<std::string> args = {"watch", "--interval", "100ms", "--count", "2", "--jsonl"};
    const std::vector<std::string> from = Station(server);
    args.insert(args.end(), from.begin(), from.end());
    const CProcessResult result = RunWithPassword(args);
    // The last fetch decides the exit code: the watch above also had a failure but ended with 0,
    // because later fetches succeeded.
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> objects = Lines(result.out);
    ASSERT_EQ(objects.size(), 2u) << result.out;
    EXPECT_EQ(objects[0].rfind("{\"counter\":1,\"time\":\"2011-06-30T14:05:01.000000\"", 0), 0u)
        << objects[0];
    EXPECT_EQ(objects[1].rfind("{\"counter\":2,\"time\":\"2011-06-30T14:05:02.000000\"", 0), 0u)
        << objects[1];
    EXPECT_NE(result.err.find(": CPU login not possible.; the station refused the session: "),
              std::string::npos)
        << result.err;
}

// A station whose texts would take over the terminal: the watch prints them
// visibly (\xHH), its columns as wide as that form from the header on (the
// task name is longer than any other only once made visible).
TEST_F(CliStations, WatchShowsControlCharactersVisibly) {
    // On a terminal these sequences clear the screen and move the cursor to the top left corner.
    // The raw name has 21 characters, its visible form 27, because each escape character becomes
    // four.
    const std::string name = "Supervisor\x1b[2J\x1b[Hmain";
    const std::string shown = "Supervisor\\x1B[2J\\x1B[Hmain";
    WriteBytes(dir.File("ClassId.ini"), "[TaskId]\r\ntask0=" + name + "\r\ntask1=IoScan\r\n");
    CEventFileBuilder file(2, 0, {10, 1, 2, 3}, 0x10);
    CRecordSpec title = Event(1);
    // A terminal would take this as an order to change the window's title; the bell character ends
    // the sequence.
    title.info = "\x1b]0;pwned\x07";
    title.taskId = 0;
    CRecordSpec other = Event(2);
    other.taskId = 1;
    file.Record(title).Record(other).Empty(6);
    Step(1, file.Bytes());
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    std::vector<std::string> args = {"watch",     "--interval",        "0.1s",  "--count", "1",
                                     "--columns", "Name,Code,AddInfo", "--sep", "|"};
    const std::vector<std::string> from = Station(server);
    args.insert(args.end(), from.begin(), from.end());
    const CProcessResult result = RunWithPassword(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    // The first plus sign of the ruler marks the end of the first column, so its position is the
    // column's width: 27, the visible form, and not 21.
    EXPECT_EQ(lines[1].find('+'), shown.size()) << result.out;
    EXPECT_EQ(lines[2], shown + "|0x0001|\\x1B]0;pwned\\x07");
    // IoScan is filled up with 21 blanks to the same width. The empty additional text becomes 16
    // blanks, the visible length of the title sequence in the row above.
    EXPECT_EQ(lines[3], "IoScan" + std::string(shown.size() - 6, ' ') + "|0x0002|" +
                            std::string(std::string_view("\\x1B]0;pwned\\x07").size(), ' '));
    // The line feeds between rows are the only control characters this test expects; a raw escape,
    // bell or carriage return anywhere fails it.
    EXPECT_EQ(result.out.find_first_of("\x07\x1b\r"), std::string::npos);
}

// Ctrl+C ends the watch cleanly, between fetches and while a silent
// station is being asked; nothing of a fetch stays behind.
TEST_F(CliStations, CtrlCEndsTheWatchWithZero) {
    Step(1, Ring(1, 2));
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "during a fetch" : "between fetches");
        std::vector<std::string> switches = {PathSwitch("steps", station.Str())};
        // A server that never answers keeps the program inside its first fetch, so the signal
        // meets it there and not in the pause.
        if (silent) {
            switches = {"never-answer"};
        }
        CFtpTestServer server(station.Str(), switches);
        // The pause is longer than the eight seconds the test is willing to wait, so the signal
        // falls into the first pause and not into a second fetch.
        std::vector<std::string> args = {program, "watch", "--interval", "10s"};
        const std::vector<std::string> from = Station(server);
        args.insert(args.end(), from.begin(), from.end());
        // TMPDIR points at the test's own folder, so that leftovers of an interrupted fetch can be
        // found there at the end.
        CBackgroundProcess watching(args, {"QUELLON_FTP_PASSWORD=secret", "TMPDIR=" + dir.Str()});
        // Between fetches: once the first fetch's events are out. During one:
        // once the station has been reached and keeps silent.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        // Four lines are the header, its ruler and the two events. A silent station produces no
        // output, so there the server's connection count has to tell when the program is waiting.
        const auto ready = [&] {
            return silent ? server.ConnectionCount() >= 1
                          : Lines(watching.OutputSoFar()).size() >= 4;
        };
        // The loop also stops when the program ends by itself or time runs out, so a broken watch
        // cannot hang the test.
        while (watching.IsRunning() && std::chrono::steady_clock::now() < deadline && !ready()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(watching.IsRunning());
        watching.Signal(SIGINT);
        const CProcessResult result = watching.Wait();
        // Zero here means the signal did not kill the process: it caught Ctrl+C and left through
        // its normal exit.
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // A watch interrupted during its first fetch has not even printed the header.
        EXPECT_EQ(Lines(result.out).size(), silent ? 0u : 4u) << result.out;
        EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
    }
}

TEST_F(CliStations, WatchUsage) {
    // The interval has a lower limit: 10ms is refused, while another test runs with 100ms. A count
    // has to be at least 1, and --sep does not go with JSON Lines.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"watch", "--file", "AR"},
             {"watch", "--host", "127.0.0.1"},
             {"watch", "--host", "127.0.0.1", "--file", "AR", "--interval", "10ms"},
             {"watch", "--host", "127.0.0.1", "--file", "AR", "--interval", "soon"},
             {"watch", "--host", "127.0.0.1", "--file", "AR", "--count", "-1"},
             {"watch", "--host", "127.0.0.1", "--file", "AR", "--count", "0"},
             {"watch", "--host", "127.0.0.1", "--file", "AR", "--timeout", "soon"},
             {"watch", "--host", "127.0.0.1", "--file", "AR", "--jsonl", "--sep", ","},
         }) {
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, 2) << args.back() << result.err;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
}

// Three stations of a list, one of them not answering and one slow (within
// the bounds): each gets its row, in the list's order, and the others are
// saved.
TEST_F(CliStations, FleetFetchTable) {
    const CTempDir first, second;
    WriteBytes(StationFile(first.Str(), "E:\\Event.bin"), Ring(1, 3));
    WriteBytes(StationFile(second.Str(), "E:\\Event.bin"), Ring(4, 8));
    // The second server delays its answers, so the station last in the list has a duration that
    // can be checked.
    CFtpTestServer one(first.Str()), two(second.Str(), {"slow=0.5"});
    const std::string dead = std::to_string(UnusedLocalPort());
    // The list mixes in what must be skipped: a comment line, an empty line, and a comment behind
    // an address. Three stations remain.
    const std::string list =
        File("plant.txt", "# boiler house\n127.0.0.1:" + std::to_string(one.Port()) +
                              "\n\n127.0.0.1:" + dead +
                              "   # spare\n127.0.0.1:" + std::to_string(two.Port()) + "\n");
    const std::string output = dir.File("fetched");
    const CProcessResult result = RunWithPassword(
        {"fetch", "--hosts", list, "--file", "AR", "--user", "service", "--output-dir", output});
    // One failed station makes the whole run end with 1, although the files of the others are
    // saved.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "quellon-cli: 3 stations: 2 fetched, 1 failed\n");
    const std::vector<std::string> table = Lines(result.out);
    ASSERT_EQ(table.size(), 4u) << result.out;
    EXPECT_EQ(table[0].rfind("Station", 0), 0u);
    const std::optional<CFleetRow> slow = ParseFleetRow(table[3]);
    ASSERT_TRUE(slow.has_value()) << table[3];
    EXPECT_GE(slow->seconds, 0.5);  // the time the fetch took, as it says
    // A null server marks the station that does not answer. The entries stand in the list's order,
    // which the rows have to keep even if the fetches finish in another.
    const struct {
        const CFtpTestServer* server;
        std::string bytes;
    } expected[] = {{&one, Ring(1, 3)}, {nullptr, ""}, {&two, Ring(4, 8)}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(table[i + 1]);
        const std::optional<CFleetRow> row = ParseFleetRow(table[i + 1]);
        ASSERT_TRUE(row.has_value());
        if (expected[i].server == nullptr) {
            EXPECT_EQ(row->station, "127.0.0.1:" + dead);
            EXPECT_EQ(row->bytes, "0");
            EXPECT_EQ(row->result, "failed: CPU login not possible.; cannot connect to 127.0.0.1:" +
                                       dead + ": Connection refused");
            continue;
        }
        const std::string port = std::to_string(expected[i].server->Port());
        EXPECT_EQ(row->station, "127.0.0.1:" + port);
        EXPECT_EQ(row->bytes, std::to_string(expected[i].bytes.size()));
        // The test stops here if the word is missing, because the file name is cut off behind
        // these six characters.
        ASSERT_EQ(row->result.rfind("saved ", 0), 0u) << row->result;
        const std::string file = row->result.substr(6);
        EXPECT_TRUE(IsSaveAsName(file, "127.0.0.1-" + port)) << file;
        // The folder was new, so no name was taken and no number such as _2 may appear at the end.
        EXPECT_FALSE(HasShape(file.substr(file.size() - 6), "_9.bin")) << file;
        EXPECT_EQ(ReadBytes((fs::path(output) / file).string()), expected[i].bytes);
    }
    EXPECT_TRUE(TemporaryFilesUnder(output).empty());

    // All of them there: exit status 0. The station's file has changed
    // since; a run within the same minute keeps the first run's file.
    WriteBytes(StationFile(first.Str(), "E:\\Event.bin"), Ring(2, 3));
    // A list with just the first station makes the run succeed, so that exit code 0 can be tested.
    const std::string good = File("good.txt", "127.0.0.1:" + std::to_string(one.Port()) + "\n");
    EXPECT_EQ(RunWithPassword({"fetch", "--hosts", good, "--file", "AR", "--user", "service",
                               "--output-dir", output})
                  .exitCode,
              0);
    std::set<std::string> kept;
    const std::string named = "127.0.0.1-" + std::to_string(one.Port());
    for (const auto& entry : fs::directory_iterator(output)) {
        // The underscore belongs to the comparison: without it, port 4000 would also match the
        // files of port 40001.
        if (entry.path().filename().string().rfind(named + "_", 0) == 0) {
            EXPECT_TRUE(IsSaveAsName(entry.path().filename().string(), named)) << entry.path();
            kept.insert(ReadBytes(entry.path().string()));
        }
    }
    // Both versions have to be there, whether the second run needed a number or fell into the next
    // minute and got another name.
    EXPECT_EQ(kept, (std::set<std::string>{Ring(1, 3), Ring(2, 3)}));
}

TEST_F(CliStations, FleetUsage) {
    const std::string list = File("plant.txt", "127.0.0.1\n");
    const std::string bad = File("bad.txt", "127.0.0.1\nboiler-7\n");
    const std::string out = dir.File("out");
    // --hosts needs --output-dir and excludes --host and --output; a single --host takes neither
    // --output-dir nor --parallel. For a list, 0 and 33 lie outside the permitted number of
    // parallel fetches.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"fetch", "--hosts", list, "--host", "127.0.0.1", "--file", "AR", "--output-dir", out},
             {"fetch", "--hosts", list, "--file", "AR"},
             {"fetch", "--hosts", list, "--file", "AR", "--output", out},
             {"fetch", "--host", "127.0.0.1", "--file", "AR", "--output-dir", out},
             {"fetch", "--host", "127.0.0.1", "--file", "AR", "--output", out, "--parallel", "2"},
             {"fetch", "--hosts", list, "--file", "AR", "--output-dir", out, "--parallel", "0"},
             {"fetch", "--hosts", list, "--file", "AR", "--output-dir", out, "--parallel", "33"},
         }) {
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, 2) << args.back() << result.err;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
    const CProcessResult result =
        Run({"fetch", "--hosts", bad, "--file", "AR", "--output-dir", out});
    // A bad entry in the list counts as a usage error and is reported with its line number, while
    // a list that cannot be read gives exit code 1.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind(
                  "quellon-cli: --hosts " + bad + ": line 2: 'boiler-7' is not an IPv4 address", 0),
              0u)
        << result.err;
    const CProcessResult missing =
        Run({"fetch", "--hosts", dir.File("none.txt"), "--file", "AR", "--output-dir", out});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              "quellon-cli: " + dir.File("none.txt") + ": Cannot read the station list\n");
    // None of the refused calls may have created the output folder; all of them name the same one
    // where they name any.
    EXPECT_FALSE(fs::exists(out));
}

// The station's files are written by the same writer as the exports: a link
// another user planted in a shared folder (/tmp) under the output's name, or
// under the folder's, is refused before the station is asked.
TEST_F(CliStations, FetchedFilesNeverGoThroughAnotherUsersLink) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a link of another user can only be made by root";
    }
    Step(1, Ring(1, 3));
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    const std::string list = File("plant.txt", "127.0.0.1:" + std::to_string(server.Port()) + "\n");
    fs::create_directory(dir.File("shared"));
    // Writable for everyone with the sticky bit set, as /tmp is, since the refusal concerns links
    // in such folders.
    fs::permissions(dir.File("shared"), fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory(dir.File("private"));
    const std::string victim = File("private/victim.bin", "kept");
    const std::string file = dir.File("shared/fetched.bin");
    const std::string folder = dir.File("shared/kept");
    // One link stands for the output file itself, the other for a folder on the way to it, and
    // both lead into the private folder.
    fs::create_symlink(victim, file);
    fs::create_symlink(dir.File("private"), folder);
    for (const std::string& link : {file, folder}) {
        // lchown changes the owner of the link and not of its target; with chown the victim would
        // change hands and the link would still belong to root.
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    }
    // The message depends on where the link lies: at the named path itself, or further up in it,
    // in which case the link's own path is given.
    const std::string reason = "it is a link of another user in a shared folder";
    const std::string through =
        "it leads through " + folder + ", a link of another user in a shared folder";
    const std::string port = std::to_string(server.Port());
    const struct {
        std::vector<std::string> args;
        std::string named, reason;
    } cases[] = {
        {{"fetch", "--host", "127.0.0.1", "--port", port, "--user", "service", "--file", "AR",
          "--output", file},
         file,
         reason},
        {{"fetch", "--host", "127.0.0.1", "--port", port, "--user", "service", "--file", "AR",
          "--output", folder + "/fetched.bin"},
         folder + "/fetched.bin",
         through},
        {{"fetch", "--hosts", list, "--file", "AR", "--user", "service", "--output-dir", folder},
         folder,
         reason},
        {{"fetch", "--hosts", list, "--file", "AR", "--user", "service", "--output-dir",
          folder + "/today"},
         folder + "/today",
         through},
        {{"watch", "--count", "1", "--keep", folder, "--host", "127.0.0.1", "--port", port,
          "--user", "service", "--file", "AR"},
         folder,
         reason},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.named);
        const CProcessResult result = RunWithPassword(c.args);
        EXPECT_EQ(result.exitCode, 1);
        const std::string lead = "quellon-cli: " + c.named + ": ";
        // The whole error output is compared: two lines, both opening with the path as given on
        // the command line.
        EXPECT_EQ(result.err, lead + "Error writing file\n" + lead + c.reason + "\n");
    }
    // Checked after all cases: the refusal came before any connection, whether for a single
    // station, a list or a watch.
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_EQ(ReadBytes(victim), "kept");
    // Besides the untouched victim there is nothing in the folder, so no file was created through
    // the folder's link either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("private")), fs::directory_iterator()),
              1);
}

// The watch's copy of each fetch lies in the system's temporary folder under
// a name of its own: a "diag.tmp" another user put there changes nothing.
TEST_F(CliStations, TheWatchsCopyTakesNoNameAnotherUserCouldHold) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a link of another user can only be made by root";
    }
    Step(1, Ring(1, 3));
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    const std::string shared = dir.File("tmp");
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const std::string victim = File("victim.bin", "kept");
    const std::string planted = shared + "/diag.tmp";
    // The link bears the fixed name and points at a file whose contents would change if the
    // program wrote to that name.
    fs::create_symlink(victim, planted);
    ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);
    std::vector<std::string> args = {program, "watch", "--count", "1", "--columns", "Code"};
    const std::vector<std::string> from = Station(server);
    args.insert(args.end(), from.begin(), from.end());

    // With TMPDIR set, the shared folder takes the place of the system's temporary folder for this
    // run.
    const CProcessResult result =
        RunProcess(args, {"QUELLON_FTP_PASSWORD=secret", "TMPDIR=" + shared});

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Lines(result.out).size(), 5u) << result.out;  // the header, its ruler, 3 events
    EXPECT_EQ(ReadBytes(victim), "kept");
    // Only the planted link remains, so the watch has removed its own copy and left the foreign
    // link in place.
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
}

// Three stations' files side by side: interleaved and equal time stamps.
class CliSeveralFiles : public CliStations {
  protected:
    void SetUp() override {
        // The base has to be set up first, because the files below are written into the fixture's
        // folder.
        CliStations::SetUp();
        const auto file = [&](const char* name, std::array<uint8_t, 4> ip,
                              const std::vector<int>& seconds) {
            CEventFileBuilder built(2, 0, ip, 0x10);
            for (const int second : seconds) {
                CRecordSpec fields = Event(second);
                // The last number of the address replaces the task from Event, so the Id column
                // shows which station a row came from.
                fields.taskId = ip[3];
                built.Record(fields);
            }
            return File(name, built.Empty(1).Bytes());
        };
        // All three files have an event at :04, which tests equal stamps; the other seconds
        // interleave, so simply appending one file to another would give a wrong order.
        files = {file("a.bin", {10, 0, 0, 1}, {1, 4, 6}), file("b.bin", {10, 0, 0, 2}, {2, 4, 5}),
                 file("c.bin", {10, 0, 0, 3}, {4, 7})};
    }
    std::vector<std::string> files;
};

TEST_F(CliSeveralFiles, MergedByTimeWithAStationColumn) {
    CProcessResult result =
        Run({"export", files[0], files[1], files[2], "--tsv", "-", "--columns", "Cntr,Time,Id"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The counters stay those of each file and do not run through the merged list. At 14:05:04 the
    // stations follow the command line: 1, 2, 3.
    EXPECT_EQ(result.out,
              "Station\tCntr\tTime\tId\n"
              "10.0.0.3\t2\t14:05:07\t0x03\n"
              "10.0.0.1\t3\t14:05:06\t0x01\n"
              "10.0.0.2\t3\t14:05:05\t0x02\n"
              "10.0.0.1\t2\t14:05:04\t0x01\n"
              "10.0.0.2\t2\t14:05:04\t0x02\n"
              "10.0.0.3\t1\t14:05:04\t0x03\n"
              "10.0.0.2\t1\t14:05:02\t0x02\n"
              "10.0.0.1\t1\t14:05:01\t0x01\n");
    // The order on the command line decides for equal stamps.
    result = Run({"export", files[2], files[0], "--sheet", "-", "--columns", "Time"});
    // With the third file named first, its event at 14:05:04 now precedes that of the first
    // station. The other rows are in order of time as before.
    EXPECT_EQ(result.out,
              "\xEF\xBB\xBFStation,Time\r\n10.0.0.3,14:05:07\r\n10.0.0.1,14:05:06\r\n"
              "10.0.0.3,14:05:04\r\n10.0.0.1,14:05:04\r\n10.0.0.1,14:05:01\r\n");
    result = Run({"export", files[0], files[1], "--jsonl", "-"});
    const std::vector<std::string> objects = Lines(result.out);
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(objects[0].rfind("{\"station\":\"10.0.0.1\",\"counter\":3,", 0), 0u) << objects[0];
    EXPECT_EQ(objects[1].rfind("{\"station\":\"10.0.0.2\",\"counter\":3,", 0), 0u) << objects[1];

    // One file alone is written exactly as before: no station.
    result = Run({"export", files[0], "--jsonl", "-"});
    EXPECT_EQ(result.out.rfind("{\"counter\":3,", 0), 0u) << result.out;

    // show: each file's info lines, then the merged table.
    result = Run({"show", files[0], files[2], "--columns", "Time,Id", "--sep", "|"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    // Ensures that the step back of seven lines below stays inside the list.
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "================"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  IP Adr: 10.0.0.3"), 1);
    // The last seven lines are the header, its ruler and the 3 + 2 events of the two files; the
    // information lines of both files come before them.
    const std::vector<std::string> table(lines.end() - 7, lines.end());
    EXPECT_EQ(table, (std::vector<std::string>{"Station |Time    |Id  ", "--------+--------+----+",
                                               "10.0.0.3|14:05:07|0x03", "10.0.0.1|14:05:06|0x01",
                                               "10.0.0.1|14:05:04|0x01", "10.0.0.3|14:05:04|0x03",
                                               "10.0.0.1|14:05:01|0x01"}));
}

TEST_F(CliSeveralFiles, StatsCountEveryStation) {
    CProcessResult result = Run({"stats", files[0], files[1], files[2]});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The file's own name, Event.bin, is reported and not a.bin or b.bin from the disk; being the
    // same for all three, it is listed once. The total is 3 + 3 + 2.
    EXPECT_EQ(result.out.rfind("Station : 10.0.0.1, 10.0.0.2, 10.0.0.3\nFile    : Event.bin\n"
                               "Events  : 8\nFirst   : 2011/06/30 14:05:01.000000\n"
                               "Last    : 2011/06/30 14:05:07.000000\n\nBy station\n"
                               "          3  10.0.0.1 Event.bin\n"
                               "          3  10.0.0.2 Event.bin\n"
                               "          2  10.0.0.3 Event.bin\n",
                               0),
              0u)
        << result.out;
    result = Run({"stats", files[0], files[2], "--jsonl", "-"});
    EXPECT_NE(result.out.find("{\"table\":\"station\",\"station\":\"10.0.0.3\",\"file\":"
                              "\"Event.bin\",\"events\":2}\n"),
              std::string::npos)
        << result.out;
}

// The station's exports describe one file.
TEST_F(CliSeveralFiles, StationExportsTakeOneFile) {
    // The form of the station's own exports has no place for a second station, so two files are a
    // usage error and nothing is written.
    for (const char* format : {"--csv", "--ascii"}) {
        const CProcessResult result = Run({"export", files[0], files[1], format, "-"});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.rfind(std::string("quellon-cli: ") + format +
                                       ": the station's export describes one event file",
                                   0),
                  0u)
            << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    // A file that cannot be read stops the whole merge, naming it.
    const CProcessResult missing = Run({"export", files[0], dir.File("gone.bin"), "--jsonl", "-"});
    EXPECT_EQ(missing.exitCode, 1);
    // The first file could be read, yet none of its events may appear: a partial merge would look
    // like a complete one.
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find(dir.File("gone.bin")), std::string::npos) << missing.err;
}

}  // namespace

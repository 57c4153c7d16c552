// quellon-cli archive and --archive as a user runs them, against both
// engines: the lines of archive add, the stations and gaps it lists, show,
// export and stats of archived stations byte for byte as of the files, a
// process killed during an add, two writers at once, fetches and a watch
// added as they arrive.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "archive_fixture.h"
#include "cli_archive_program.h"
#include "ftp_test_server.h"
#include "history_fixture.h"
#include "process.h"
#include "text_lines.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    return TextLines(text);
}

// Whether the text has the shape of the pattern, where '#' stands for a
// digit and every other character for itself.
bool HasShape(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '#' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// The value of a key of a JSON line: what follows "key": up to the next
// comma or brace, its quotes taken off.
std::string JsonValue(const std::string& line, const std::string& key) {
    const std::string named = "\"" + key + "\":";
    const size_t at = line.find(named);
    if (at == std::string::npos) {
        return {};
    }
    const size_t begin = at + named.size();
    const bool quoted = line[begin] == '"';
    const size_t end = quoted ? line.find('"', begin + 1) : line.find_first_of(",}", begin);
    return line.substr(begin + (quoted ? 1 : 0), end - begin - (quoted ? 1 : 0));
}

class CliArchive : public CliArchiveProgram {
  protected:
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }

    // A generated ring (quellon-gen) with additional information and a wrap.
    std::string Generated(const std::string& name, std::vector<std::string> options) {
        const std::string path = dir.File(name);
        options.insert(options.begin(), QUELLON_GEN_PATH);
        options.insert(options.end(), {"-o", path});
        const CProcessResult made = RunProcess(options);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return path;
    }

    // The events the archive holds of each station, as archive stations says.
    std::string StationEvents() {
        const CProcessResult listed = Run({"archive", "stations", archiveName, "--jsonl"});
        EXPECT_EQ(listed.exitCode, 0) << listed.err;
        std::string counts;
        for (const std::string& line : Lines(listed.out)) {
            counts += JsonValue(line, "station") + "=" + JsonValue(line, "events") + " ";
        }
        return counts;
    }

    void ExpectSound() {
        const CProcessResult checked = Run({"archive", "check", archiveName});
        EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    }
};

TEST_P(CliArchive, AddListsEachFileAndStationsAndGapsTellWhatTheArchiveHolds) {
    CStationRing ring(12);
    const std::string first = File("first.bin", ring.WriteUpTo(10).Bytes());
    const std::string second = File("second.bin", ring.WriteUpTo(14).Bytes());
    const std::string turned = File("turned.bin", ring.WriteUpTo(40).Bytes());
    CProcessResult added = Run({"archive", "add", archiveName, first, second, turned});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const std::vector<std::string> lines = Lines(added.out);
    ASSERT_EQ(lines.size(), 4u) << added.out;
    // The file names as given, as wide as the longest.
    const auto row = [&](const std::string& file, const char* rest) {
        std::string line = file;
        line.resize(std::max(first.size(), std::max(second.size(), turned.size())), ' ');
        return line + rest;
    };
    EXPECT_EQ(lines[0], row("File", "  Station            Events       New  Gap"));
    EXPECT_EQ(lines[1], row(first, "  192.168.0.10           10        10"));
    EXPECT_EQ(lines[2], row(second, "  192.168.0.10           11         4"));
    EXPECT_EQ(lines[3], row(turned,
                            "  192.168.0.10           11        11  ring turned after "
                            "2013/09/17 06:00:14, before 2013/09/17 06:00:30"));
    // The same file again: nothing new, nothing wrong.
    added = Run({"archive", "add", archiveName, second});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(Lines(added.out).at(1), second + "  192.168.0.10           11         0");

    const CProcessResult stations = Run({"archive", "stations", archiveName});
    ASSERT_EQ(stations.exitCode, 0) << stations.err;
    const std::vector<std::string> table = Lines(stations.out);
    ASSERT_EQ(table.size(), 2u) << stations.out;
    EXPECT_EQ(table[0],
              "Station       Address       Events  First                Last                 "
              "Last add             Adds  Gaps");
    EXPECT_TRUE(HasShape(table[1],
                         "192.168.0.10  192.168.0.10      25  2013/09/17 06:00:01  2013/09/17 "
                         "06:00:40  ####-##-## ##:##:##     4     1"))
        << table[1];
    const CProcessResult jsonl = Run({"archive", "stations", archiveName, "--jsonl"});
    EXPECT_TRUE(HasShape(jsonl.out,
                         "{\"station\":\"192.168.0.10\",\"address\":\"192.168.0.10\",\"events\":25,"
                         "\"first\":\"2013-09-17T06:00:01.000000\",\"last\":\"2013-09-17T06:00:40."
                         "000000\",\"last_add\":\"####-##-##T##:##:##Z\",\"adds\":4,\"gaps\":1}\n"))
        << jsonl.out;
    const CProcessResult gaps = Run({"archive", "gaps", archiveName, "--station", "192.168.0.10"});
    ASSERT_EQ(gaps.exitCode, 0) << gaps.err;
    const std::vector<std::string> gapLines = Lines(gaps.out);
    ASSERT_EQ(gapLines.size(), 2u) << gaps.out;
    EXPECT_EQ(gapLines[0].rfind("Station       Last event before    First event after    Seen", 0),
              0u)
        << gapLines[0];
    EXPECT_TRUE(HasShape(gapLines[1],
                         "192.168.0.10  2013/09/17 06:00:14  2013/09/17 06:00:30  ####-##-## "
                         "##:##:##  ring turned"))
        << gapLines[1];
    ExpectSound();
}

TEST_P(CliArchive, StationsAreNamedAndChosenByName) {
    const std::string press =
        File("press.bin", CStationRing(16, {10, 0, 0, 7}).WriteUpTo(3).Bytes());
    const std::string spare =
        File("spare.bin", CStationRing(16, {10, 0, 0, 7}).WriteUpTo(5).Bytes());
    ASSERT_EQ(Run({"archive", "add", archiveName, press}).exitCode, 0);
    ASSERT_EQ(Run({"archive", "add", archiveName, spare, "--station", "spare CPU"}).exitCode, 0);
    EXPECT_EQ(StationEvents(), "10.0.0.7=3 spare CPU=5 ");
    CProcessResult shown = Run({"export", "--archive", archiveName, "--station", "spare CPU",
                                "--tsv", "-", "--columns", "Cntr"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(
        shown.out,
        "Station\tCntr\nspare CPU\t5\nspare CPU\t4\nspare CPU\t3\nspare CPU\t2\nspare CPU\t1\n");
    shown = Run({"show", "--archive", archiveName, "--station", "press 9"});
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_EQ(shown.err, "quellon-cli: The archive " + archiveName + " holds no station press 9\n");
    // A name that would act on a terminal is refused, not echoed.
    const CProcessResult refused =
        Run({"archive", "add", archiveName, press, "--station", "press\x1b[2J"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err.find('\x1b'), std::string::npos);
}

// Every data format, show and stats of the archive are those of the files
// added, byte for byte, also for a time range and filters.
TEST_P(CliArchive, ShowExportAndStatsOfTheArchiveAreThoseOfTheFiles) {
    const std::string a =
        Generated("a.bin", {"--slots", "3000", "--rollover", "--seed", "3", "--ip", "10.0.0.1"});
    const std::string b =
        Generated("b.bin", {"--slots", "2000", "--seed", "4", "--ip", "10.0.0.2"});
    // The file's last entry cut short inside its continuation slots.
    std::string cut = ReadBytes(a);
    cut.resize(cut.size() - 7);
    const std::string c = File("c.bin", cut);
    ASSERT_EQ(Run({"archive", "add", archiveName, a, b}).exitCode, 0);
    const std::string archived =
        IsSqlite() ? dir.File("cut.db") : CPostgresServer::Shared().NewDatabase();
    ASSERT_EQ(Run({"archive", "add", archived, c, b}).exitCode, 0);

    const struct {
        std::string archive, first, second;
    } sets[] = {{archiveName, a, b}, {archived, c, b}};
    const std::vector<std::vector<std::string>> queries = {
        {},
        {"--columns", "all"},
        {"--priority", "Error,Fatal,Warn", "--since", "2012-05-02 07:00", "--until",
         "2012-05-02 08:30:00.5"},
        {"--since", "-20min", "--columns", "Date,Time,us,Adr,Text,AddInfo"},
        {"--grep", "e", "--in", "Text,AddInfo", "--address", "module:all"},
    };
    for (const auto& set : sets) {
        for (const std::vector<std::string>& query : queries) {
            for (const char* format : {"--jsonl", "--tsv", "--sheet", "show", "stats"}) {
                SCOPED_TRACE(std::string(format) + " " + set.first);
                std::vector<std::string> files, archive;
                const std::string command = format[0] == '-' ? "export" : format;
                files = {command, set.first, set.second};
                archive = {command, "--archive", set.archive};
                for (std::vector<std::string>* args : {&files, &archive}) {
                    if (format[0] == '-') {
                        args->insert(args->end(), {format, "-"});
                    }
                    if (command == "show") {
                        args->insert(args->end(), {"--color", "never"});
                    }
                    args->insert(args->end(), query.begin(), query.end());
                }
                const CProcessResult fromFiles = Run(files);
                const CProcessResult fromArchive = Run(archive);
                ASSERT_EQ(fromFiles.exitCode, 0) << fromFiles.err;
                ASSERT_EQ(fromArchive.exitCode, 0) << fromArchive.err;
                if (command == "show") {
                    // The info lines tell a file and an archived station each
                    // its own way; the table is the same.
                    const auto table = [](const std::string& out) {
                        return out.substr(out.find("\nStation ") + 1);
                    };
                    EXPECT_EQ(table(fromArchive.out), table(fromFiles.out));
                } else {
                    EXPECT_EQ(fromArchive.out, fromFiles.out);
                }
            }
        }
    }
    // The station's CSV and ASCII exports describe one file.
    for (const char* format : {"--csv", "--ascii"}) {
        const CProcessResult refused = Run({"export", "--archive", archiveName, format, "-"});
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.out.empty());
    }
}

// A large station is read on several connections at once, each part in
// the same view: the export is the file's all the same, and a load compared
// with the archive finds what the archive holds.
TEST_P(CliArchive, ALargeStationReadInPartsIsTheFilesAllTheSame) {
    const std::string file = Generated(
        "large.bin", {"--slots", "400000", "--rollover", "--seed", "5", "--ip", "10.0.0.5"});
    ASSERT_EQ(Run({"archive", "add", archiveName, file}).exitCode, 0);
    for (const std::vector<std::string>& query :
         {std::vector<std::string>{"--jsonl", "-"},
          std::vector<std::string>{"--tsv", "-", "--columns", "all", "--since", "2012-05-02 07:30",
                                   "--until", "2012-05-02 08:10"}}) {
        std::vector<std::string> fromFile = {"export", file, dir.File("other.bin")};
        std::vector<std::string> fromArchive = {"export", "--archive", archiveName};
        fromFile.insert(fromFile.end(), query.begin(), query.end());
        fromArchive.insert(fromArchive.end(), query.begin(), query.end());
        // The other file: a second station, so that the file's export has
        // the station column too; the archive holds only the first.
        File("other.bin", CEventFileBuilder(2, 0, {10, 0, 0, 6}).Empty(1).Bytes());
        const CProcessResult expected = Run(fromFile);
        const CProcessResult archived = Run(fromArchive);
        ASSERT_EQ(expected.exitCode, 0) << expected.err;
        ASSERT_EQ(archived.exitCode, 0) << archived.err;
        EXPECT_GT(archived.out.size(), 10'000u);
        EXPECT_EQ(archived.out, expected.out);
    }
    // The same events in other bytes (record byte 8 is none of an event's).
    std::string other = ReadBytes(file);
    other[16 + 8] = static_cast<char>(other[16 + 8] ^ 0xFF);
    const CProcessResult again = Run({"archive", "add", archiveName, File("again.bin", other)});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("  0\n"), std::string::npos) << again.out;
    ExpectSound();
}

// A process killed at any moment of a large add leaves the archive as it
// was or with the whole add, and the check finds nothing wrong.
TEST_P(CliArchive, AKilledAddLeavesTheArchiveAsItWasOrWithTheWholeAdd) {
    const std::string small = File("small.bin", CStationRing(64).WriteUpTo(40).Bytes());
    const std::string large =
        Generated("large.bin", {"--slots", "400000", "--info-every", "0", "--seed", "9"});
    ASSERT_EQ(Run({"archive", "add", archiveName, small}).exitCode, 0);
    const std::string before = StationEvents();
    std::vector<std::string> seen;
    for (const int delay : {5, 40, 80, 160, 320, 640}) {
        SCOPED_TRACE(delay);
        CBackgroundProcess adding({program, "archive", "add", archiveName, large});
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        adding.Signal(SIGKILL);
        adding.Wait();
        seen.push_back(StationEvents());
        ExpectSound();
    }
    ASSERT_EQ(Run({"archive", "add", archiveName, large}).exitCode, 0);
    const std::string whole = StationEvents();
    EXPECT_NE(whole, before);
    for (const std::string& held : seen) {
        EXPECT_TRUE(held == before || held == whole) << held;
    }
    ExpectSound();
}

// A watch and a fleet fetch into one archive: both writers succeed, no
// event twice, none lost.
TEST_P(CliArchive, TwoWritersAtOnceBothSucceed) {
    CStationRing ring(3000);
    std::vector<std::string> loads;
    for (int n = 500; n <= 2500; n += 500) {
        loads.push_back(File("load" + std::to_string(n) + ".bin", ring.WriteUpTo(n).Bytes()));
    }
    std::vector<std::string> forward = {program, "archive", "add", archiveName};
    forward.insert(forward.end(), loads.begin(), loads.end());
    std::vector<std::string> backward = {program, "archive", "add", archiveName};
    backward.insert(backward.end(), loads.rbegin(), loads.rend());
    const std::vector<std::string> environment = {"PGPASSWORD=" +
                                                  std::string(CPostgresServer::kPassword)};
    CBackgroundProcess one(forward, environment);
    CBackgroundProcess two(backward, environment);
    const CProcessResult first = one.Wait();
    const CProcessResult second = two.Wait();
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(StationEvents(), "192.168.0.10=2500 ");
    ExpectSound();
}

TEST_P(CliArchive, ACheckThatFindsSomethingWrongSaysWhatAndExitsWithOne) {
    ASSERT_EQ(
        Run({"archive", "add", archiveName, File("a.bin", CStationRing(16).WriteUpTo(5).Bytes())})
            .exitCode,
        0);
    RunSql("UPDATE stations SET gaps = 2");
    const CProcessResult checked = Run({"archive", "check", archiveName});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(Lines(checked.out).at(0),
              archiveName + ": station 192.168.0.10: counts 2 gaps, holds 0");
}

TEST_P(CliArchive, FetchesAndAWatchAreAddedAsTheyArrive) {
    const CTempDir station;
    CStationRing ring(12, {10, 1, 2, 3});
    const auto step = [&](int n, int events) {
        const fs::path folder = station.Path() / std::to_string(n);
        fs::create_directories(folder);
        WriteBytes(StationFile(folder.string(), "E:\\Event.bin"), ring.WriteUpTo(events).Bytes());
    };
    step(1, 5);
    step(2, 9);
    // 3: not reachable
    step(4, 30);
    step(5, 32);
    step(6, 32);
    CFtpTestServer server(station.Str(), {PathSwitch("steps", station.Str())});
    const std::vector<std::string> environment = {
        "QUELLON_FTP_PASSWORD=secret", "PGPASSWORD=" + std::string(CPostgresServer::kPassword)};
    const std::string port = std::to_string(server.Port());
    const CProcessResult watched =
        Run({"watch", "--host", "127.0.0.1", "--port", port, "--user", "service", "--file", "AR",
             "--interval", "0.2s", "--count", "4", "--archive", archiveName},
            environment);
    EXPECT_EQ(watched.exitCode, 0) << watched.err;
    EXPECT_NE(watched.err.find("127.0.0.1:" + port +
                               ": archive: events may be missing: ring turned after 2013/09/17 "
                               "06:00:09, before 2013/09/17 06:00:20"),
              std::string::npos)
        << watched.err;
    EXPECT_EQ(StationEvents(), "10.1.2.3=20 ");
    // The fifth file by fetch, then by the fleet: what is new once.
    const CProcessResult fetched =
        Run({"fetch", "--host", "127.0.0.1", "--port", port, "--user", "service", "--file", "AR",
             "--output", dir.File("fetched.bin"), "--archive", archiveName},
            environment);
    EXPECT_EQ(fetched.exitCode, 0) << fetched.err;
    EXPECT_EQ(fetched.err,
              "quellon-cli: 127.0.0.1:" + port + ": archive: station 10.1.2.3, 11 events, 2 new\n");
    const std::string list = File("plant.txt", "127.0.0.1:" + port + "\n");
    const CProcessResult fleet = Run({"fetch", "--hosts", list, "--file", "AR", "--user", "service",
                                      "--output-dir", dir.File("fleet"), "--archive", archiveName},
                                     environment);
    EXPECT_EQ(fleet.exitCode, 0) << fleet.out << fleet.err;
    EXPECT_NE(fleet.err.find(": archive: station 10.1.2.3, 11 events, 0 new\n"), std::string::npos)
        << fleet.err;
    EXPECT_EQ(StationEvents(), "10.1.2.3=22 ");
    ExpectSound();
}

// The desktop program's marks of archived events: --bookmarked and
// --unacknowledged choose by them, JSON Lines carry them; kept in the
// archive, they hold for every station read from it.
TEST_P(CliArchive, TheArchivesMarksChooseAndGoWithTheEvents) {
    // Events 1 to 8 of a station (Info); event 5 an Error, event 6 a Fatal.
    CEventFileBuilder file(2, 0, {10, 0, 0, 3});
    for (int n = 1; n <= 8; ++n) {
        CRecordSpec fields = CStationRing(16).Event(n);
        fields.repeat = static_cast<uint8_t>(n);
        fields.eventWord = static_cast<uint16_t>(n == 5 ? 0xB001 : n == 6 ? 0xE001 : 0x5001);
        file.Record(fields);
    }
    file.Empty(1);
    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(file.Bytes()), TestSource()));
    const CStationRecord station = archive->Stations().Value().at(0);
    CEventRows rows;
    ASSERT_TRUE(
        archive->Store().BeginRead().Value()->ReadEvents(station.id, INT64_MIN, INT64_MAX, rows));
    rows.SortByRingOrder();
    ASSERT_EQ(rows.Size(), 8u);
    CEventAnnotation bookmark;
    bookmark.bookmark = true;
    CEventAnnotation acknowledged;
    acknowledged.acknowledged = CAcknowledgement{"bob", 1'700'000'000'000'000};
    ASSERT_TRUE(archive->WriteAnnotations(
        {{station.id, rows.Key(2), bookmark}, {station.id, rows.Key(5), acknowledged}}));

    const auto repeats = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args = {"export", "--archive", archiveName, "--jsonl", "-"};
        args.insert(args.end(), options.begin(), options.end());
        const CProcessResult run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> found;
        for (const std::string& line : Lines(run.out)) {
            found.push_back(
                JsonValue(line, "repeat") +
                (line.find("\"bookmark\":true") != std::string::npos ? "*" : "") +
                (line.find("\"acknowledged\":{\"by\":\"bob\"") != std::string::npos ? "+" : ""));
        }
        return found;
    };
    EXPECT_EQ(repeats({}), (std::vector<std::string>{"8", "7", "6+", "5", "4", "3*", "2", "1"}));
    EXPECT_EQ(repeats({"--bookmarked"}), std::vector<std::string>{"3*"});
    EXPECT_EQ(repeats({"--unacknowledged"}), std::vector<std::string>{"5"});
    // Within a time range too: the marks go with their events, not their places.
    EXPECT_EQ(repeats({"--since", "2013-09-17 06:00:03"}),
              (std::vector<std::string>{"8", "7", "6+", "5", "4", "3*"}));
}

INSTANTIATE_ARCHIVE_ENGINES(CliArchive);

// A PostgreSQL archive that cannot be reached says why; a password is never
// printed and never taken from the command line.
class CliPostgresArchive : public CliArchive {};

TEST_P(CliPostgresArchive, AConnectionThatFailsSaysWhyAndNoPasswordIsPrinted) {
    CPostgresServer& server = CPostgresServer::Shared();
    const std::string database = server.NewDatabase();
    const std::string secret = CPostgresServer::kPassword;
    const struct {
        const char* name;
        std::string address;
        std::vector<std::string> environment;
        int exitCode;
        const char* reason;
    } cases[] = {
        {"no server there",
         "postgresql:///plant?host=" + dir.Str() + "&user=quellon",
         {},
         1,
         "No such file or directory"},
        {"no server on the port",
         "postgresql://quellon@127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/plant",
         {},
         1,
         "Connection refused"},
        {"a wrong password",
         database,
         {"PGPASSWORD=not-" + secret},
         1,
         "password authentication failed for user \"quellon\""},
        {"no password", database, {"PGPASSWORD"}, 1, "password"},
        {"a password in the address",
         "postgresql://quellon:" + secret + "@localhost/plant?host=" + server.SocketDirectory(),
         {},
         2,
         "a password in the archive's address would show in the list of processes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> environment = c.environment;
        environment.push_back("PGPASSFILE=" + dir.File("no-pgpass"));
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"archive", "stations", c.address},
              std::vector<std::string>{"show", "--archive", c.address}}) {
            const CProcessResult result = Run(command, environment);
            EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find(secret), std::string::npos) << result.err;
            EXPECT_EQ(result.out.find(secret), std::string::npos) << result.out;
        }
    }
    // With the password where libpq looks for it (PGPASSWORD, or the
    // user's password file), everything works and nothing shows it; the
    // address's other scheme names the same database.
    const std::string passwords = File("pgpass", "*:*:*:quellon:" + secret + "\n");
    std::filesystem::permissions(
        passwords, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string file = File("a.bin", CStationRing(16).WriteUpTo(5).Bytes());
    const std::string other = "postgres://" + database.substr(std::string("postgresql://").size());
    const struct {
        std::vector<std::string> command;
        std::vector<std::string> environment;
    } runs[] = {
        {{"archive", "add", database, file}, {"PGPASSWORD=" + secret}},
        {{"archive", "check", database}, {"PGPASSWORD", "PGPASSFILE=" + passwords}},
        {{"show", "--archive", other}, {"PGPASSWORD=" + secret}},
    };
    for (const auto& run : runs) {
        const CProcessResult result = Run(run.command, run.environment);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ((result.out + result.err).find(secret), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, CliPostgresArchive, ::testing::Values(EArchiveEngine::kPostgres),
                         ArchiveEngineName);

}  // namespace

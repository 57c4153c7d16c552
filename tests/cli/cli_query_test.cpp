// quellon-cli's questions: filters together, time ranges, text searches,
// the machine-readable formats, statistics and the colours of show.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_fixture.h"
#include "event_file_builder.h"
#include "process.h"
#include "pseudo_terminal.h"

namespace {

// Runs the command-line program as a child process on the fixture's event file and checks its exit
// code, standard output and standard error. The class adds nothing to its base; it names the
// suite, and the tests share only what the fixture provides, such as eventFile, dir and program.
// Most tests are tables: a loop runs each row's arguments and compares the result with that row's
// text. Two tests replace the usual setting: one writes a file with impossible clock values, the
// other connects the program's output to a pseudo-terminal. Rows are expected newest first, so the
// last line is the oldest event.
class CliQuery : public CliFixture {};

// The fixture's events: 14:05:09 Info "Cpu started" (Cpu own, task 0, "FW
// 4.0"), :10 Error "Module missing" (module 3, task 1), :11 Warn "Wire break"
// (signal 5 of module 3, task 2), :12 Debug (task 7, hidden without a filter).
TEST_F(CliQuery, FiltersTimesAndSearchesTogether) {
    // The number in a row counts the shown events from the oldest, not the file's slots: with
    // --since 14:05:10 the Error event becomes 1 and the Warn event 2, though they are 2 and 3 in
    // the unfiltered list. Both time bounds include events that lie exactly on them, and a bare
    // date as --until takes in the whole day.
    const struct {
        std::vector<std::string> args;
        // An empty list means the query succeeds but finds nothing, as for event 0x805 with task
        // 1: that event belongs to task 2. The -2s case yields "Cpu started" from the Debug event
        // at :12, since the Info event at :09 lies before the bound of :10.
        std::vector<std::string> rows;
    } cases[] = {
        {{"--address", "module:3", "--priority", "Warn"}, {"    1;Wire break"}},
        {{"--priority", "Debug,Error", "--task", "1"}, {"    1;Module missing"}},
        {{"--event", "0x805", "--address", "signal:all:5", "--task", "2", "--priority", "Warn"},
         {"    1;Wire break"}},
        {{"--event", "0x805", "--task", "1"}, {}},
        {{"--since", "2011-06-30 14:05:10"}, {"    2;Wire break", "    1;Module missing"}},
        {{"--until", "2011/06/30 14:05:10"}, {"    2;Module missing", "    1;Cpu started"}},
        {{"--until", "2011-06-30T14:05:09.999999"}, {"    1;Cpu started"}},
        {{"--since", "2011-06-30", "--until", "2011-06-30"},
         {"    3;Wire break", "    2;Module missing", "    1;Cpu started"}},
        // Back from the newest event of the file, the hidden Debug event at :12.
        {{"--since", "-1s"}, {"    1;Wire break"}},
        {{"--since=-2s", "--priority", "Debug"}, {"    1;Cpu started"}},
        // The shown columns are searched (here Cntr and Text), or those of --in.
        {{"--grep", "MOD"}, {"    1;Module missing"}},
        {{"--grep", "fw 4"}, {}},
        {{"--grep", "fw 4", "--in", "AddInfo"}, {"    1;Cpu started"}},
        {{"--regex", "^Mod 03", "--in", "Adr,Name"}, {"    2;Wire break", "    1;Module missing"}},
        {{"--regex", "^mod", "--in", "Adr", "--match-case"}, {}},
        {{"--regex", "(?-i)^Wire|^Cpu"}, {"    2;Wire break", "    1;Cpu started"}},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const std::string& arg : c.args) {
            trace += arg + " ";
        }
        // The trace lasts until the end of this pass, so a failed comparison reports the arguments
        // that led to it.
        SCOPED_TRACE(trace);
        EXPECT_EQ(CsvRows(c.args), c.rows);
    }
    // The events' line counts what the query shows.
    const CProcessResult result =
        Run({"show", eventFile, "--grep", "wire", "--columns", "Cntr,Text"});
    // Only "Wire break" contains the searched word, so the line must say 1 although three events
    // are listed without a filter.
    EXPECT_NE(result.out.find("  Events : 1 / new: 1\n"), std::string::npos) << result.out;
}

TEST_F(CliQuery, WrongQueriesAreUsageErrorsNamingTheOption) {
    // Here err is a piece of the expected message, often just its start, so the rest of the
    // wording may change. The arguments cover values with the right shape but no meaning, such as
    // 30 February or a repetition from 2 down to 1, and options that lack their partner, such as
    // --in without a search.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"show", "EVENTS", "--since", "yesterday"},
         "quellon-cli: --since: 'yesterday' is not a time"},
        {{"show", "EVENTS", "--until", "2013-02-30"}, "quellon-cli: --until: '2013-02-30'"},
        {{"show", "EVENTS", "--since", "-5m"}, "quellon-cli: --since: '-5m'"},
        {{"show", "EVENTS", "--regex", "Mod (0[34]"}, "quellon-cli: --regex: missing )"},
        {{"stats", "EVENTS", "--regex", "a{2,1}"}, "quellon-cli: --regex: invalid repetition size"},
        {{"show", "EVENTS", "--grep", "x", "--in", "Cntr,Text"},
         "quellon-cli: --in: Cntr is not searchable"},
        {{"show", "EVENTS", "--grep", "x", "--in", "Txt"}, "quellon-cli: --in: unknown column"},
        {{"show", "EVENTS", "--in", "Text"}, "quellon-cli: --in: "},
        {{"show", "EVENTS", "--match-case"}, "quellon-cli: --match-case: "},
        {{"show", "EVENTS", "--grep", "a", "--regex", "b"}, "choose one of --grep and --regex"},
        {{"export", "EVENTS", "--jsonl", "-", "--sep", ","}, "quellon-cli: --sep: "},
        {{"export", "EVENTS", "--jsonl", "-", "--tsv", "x"}, "exactly one of"},
        {{"show", "EVENTS", "--color=sometimes"}, "--color"},
        {{"stats", "EVENTS", "--top", "many"}, "--top"},
        {{"export", "EVENTS", "--jsonl", "-", "--zone", "Europe/Berln"},
         "quellon-cli: --zone: 'Europe/Berln' is neither a time zone"},
        {{"export", "EVENTS", "--jsonl", "-", "--zone", "+1:00"}, "quellon-cli: --zone: '+1:00'"},
        {{"export", "EVENTS", "--csv", "-", "--zone", "+01:00"},
         "quellon-cli: --zone: gives JSON Lines their time_utc; --csv"},
        {{"export", "EVENTS", "EVENTS", "--tsv", "-", "--zone", "+01:00"}, "quellon-cli: --zone: "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // The table holds the word EVENTS where the event file belongs. Only an argument equal to
        // the whole word is replaced, in a copy because the table is const.
        for (std::string& arg : args) {
            arg = arg == "EVENTS" ? eventFile : arg;
        }
        SCOPED_TRACE(c.err);
        const CProcessResult result = Run(args);
        // Exit code 2 is for a wrong command line; a correct command that fails while running
        // gives 1, as the refused overwrite in the export test does.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
        // A script that reads standard output must not take the usage text for data.
        EXPECT_TRUE(result.out.empty());
    }
}

TEST_F(CliQuery, DataFormatsToFilesAndStandardOutput) {
    const std::string jsonl = dir.File("events.jsonl");
    CProcessResult result =
        Run({"export", eventFile, "--jsonl", jsonl, "--priority", "Warn,Error"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(ReadBytes(jsonl));
    // This has to stop the test on a wrong count, because the next checks index both lines.
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The counter is 2 because the filter leaves two events and the newest comes first.
    EXPECT_EQ(lines[0].rfind("{\"counter\":2,\"time\":\"2011-06-30T14:05:11.000000\"", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[1].find("\"text\":\"Module missing\""), std::string::npos);

    // In the station's zone every line tells its time in UTC, one file or several.
    result = Run({"export", eventFile, "--jsonl", "-", "--zone", "Europe/Berlin"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Berlin is two hours ahead of UTC in June, so 14:05:09 in the station's time becomes
    // 12:05:09Z. The last line is the oldest event, hence counter 1.
    EXPECT_EQ(Lines(result.out)
                  .back()
                  .rfind("{\"counter\":1,\"time\":\"2011-06-30T14:05:09.000000\","
                         "\"time_utc\":\"2011-06-30T12:05:09.000000Z\",",
                         0),
              0u)
        << result.out;
    // Naming the same file twice is enough to take the path for several files. Five hours behind
    // UTC turns 14:05:11 into 19:05:11Z.
    result = Run({"export", eventFile, eventFile, "--jsonl", "-", "--zone", "-05:00"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"time_utc\":\"2011-06-30T19:05:11.000000Z\""), std::string::npos)
        << result.out;

    result = Run({"export", eventFile, "--tsv", "-", "--columns", "Cntr,Name,Rep"});
    // Comparing the whole output also fixes the header, the tabs, the plain line feeds and the "-"
    // for an event without a repeat count.
    EXPECT_EQ(result.out, "Cntr\tName\tRep\n3\tEthernet\t4\n2\tIoScan\t-\n1\tSupervisor\t-\n");

    result = Run({"export", eventFile, "--sheet", "-", "--columns", "Adr", "--grep", "nothing"});
    // A search without hits still gives a complete file: byte order mark, header and CRLF. The
    // literal is split because a hexadecimal escape takes in all hex digits that follow, and the A
    // of Adr is one.
    EXPECT_EQ(result.out,
              "\xEF\xBB\xBF"
              "Adr\r\n");

    // Nothing is written where it cannot be read back.
    result = Run({"export", eventFile, "--jsonl", eventFile});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("The output would overwrite the event file"), std::string::npos);
}

TEST_F(CliQuery, StatsCountWhatTheQueryShows) {
    CProcessResult result = Run({"stats", eventFile});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The Debug event stays hidden without a filter, so the total is 3, the last time is :11 and
    // not :12, and the Debug row is still printed with 0.
    for (const char* line :
         {"Station : 10.1.2.3\n", "File    : CpuEventRam_cr.bin\n", "Events  : 3\n",
          "First   : 2011/06/30 14:05:09.000000\n", "Last    : 2011/06/30 14:05:11.000000\n",
          "          1  Error\n", "          0  Debug\n", "          1  Module 3\n",
          "          1  Module 3 signals\n", "          1  0x02 Ethernet\n",
          "          1  0x0407 Module missing\n", "Events per 1 s\n",
          "  2011/06/30 14:05:09         1 ##################################################\n"}) {
        // Each line is looked for on its own, so the order of the sections is not checked here.
        EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
    }
    result = Run({"stats", eventFile, "--priority", "Debug", "--jsonl", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    // Asking for Debug brings out the hidden event alone, so first and last are both 14:05:12.
    EXPECT_EQ(lines[0],
              "{\"table\":\"summary\",\"station\":\"10.1.2.3\",\"file\":\"CpuEventRam_cr.bin\","
              "\"events\":1,\"first\":\"2011-06-30T14:05:12.000000\",\"last\":"
              "\"2011-06-30T14:05:12.000000\"}");
    EXPECT_NE(
        result.out.find("{\"table\":\"priority\",\"code\":2,\"name\":\"Debug\",\"events\":1}"),
        std::string::npos);
    // Task 7 has no name in this setting; the row says "unknown" but keeps the number, so unnamed
    // tasks can still be told apart.
    EXPECT_NE(
        result.out.find("{\"table\":\"task\",\"task_id\":7,\"task\":\"unknown\",\"events\":1}"),
        std::string::npos);
    EXPECT_NE(result.out.find("{\"table\":\"histogram\",\"start\":\"2011-06-30T14:05:12.000000\","
                              "\"seconds\":1,\"events\":1}"),
              std::string::npos);
}

// A station whose clock holds no calendar time (month 13, ticks past the
// second): every JSON output writes null where an ISO 8601 time would be,
// with the list's texts beside it, as the events' and the statistics' do.
TEST_F(CliQuery, JsonTimesThatAreNoneAreNull) {
    CEventFileBuilder file(2, 0, {10, 1, 2, 3}, 0x10);
    CRecordSpec valid;  // 2011/06/30 14:05:09
    CRecordSpec ticks = valid;
    ticks.second = 10;
    // The valid range ends below 50000 ticks: the list prints this value as 1000000 microseconds,
    // a full second, which gives seven digits after the point.
    ticks.ticks = 50000;
    CRecordSpec month = valid;
    month.month = 13;
    file.Record(valid).Record(ticks).Record(month).Empty(2);
    const std::string clock = dir.File("clock.bin");
    WriteBytes(clock, file.Bytes());
    const std::string events = Run({"export", clock, "--jsonl", "-"}).out;
    // The fixture's file shares no event with this one, so the comparison lists all three records
    // as new and yields as many lines as the export.
    const std::string compared = Run({"diff", eventFile, clock, "--jsonl", "-"}).out;
    for (const std::string& out : {events, compared}) {
        const std::vector<std::string> lines = Lines(out);
        ASSERT_EQ(lines.size(), 3u) << out;
        // The pattern starts at the comma before "time", so it fits both outputs although the
        // comparison puts a change field in front.
        EXPECT_NE(lines[0].find(",\"time\":null,\"time_text\":\"2011/13/30 14:05:09.000000\","
                                "\"task_id\":0,"),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[1].find(",\"time\":null,\"time_text\":\"2011/06/30 14:05:10.1000000\","),
                  std::string::npos)
            << lines[1];
        EXPECT_NE(lines[2].find(",\"time\":\"2011-06-30T14:05:09.000000\","), std::string::npos)
            << lines[2];
    }
    const std::string stats = Run({"stats", clock, "--jsonl", "-"}).out;
    // The summary treats its two times separately: the valid first one stays an ISO time without a
    // text beside it, while the last one becomes null and brings its text.
    EXPECT_EQ(Lines(stats).at(0),
              "{\"table\":\"summary\",\"station\":\"10.1.2.3\",\"file\":\"Event.bin\","
              "\"events\":3,\"first\":\"2011-06-30T14:05:09.000000\",\"last\":null,"
              "\"last_text\":\"2011/13/30 14:05:09.000000\"}");
    // The histogram's buckets are counted in calendar arithmetic: valid times.
    EXPECT_EQ(stats.find("\"start\":null"), std::string::npos);
}

TEST_F(CliQuery, ColoursOnlyWhereAsked) {
    const std::vector<std::string> args = {"show", eventFile, "--columns", "Cntr,Prio"};
    // Puts the program in front and the extra options behind the common arguments, then starts the
    // process directly, because some cases need their own environment.
    const auto with = [&](std::vector<std::string> more, std::vector<std::string> env = {}) {
        std::vector<std::string> all = args;
        all.insert(all.end(), more.begin(), more.end());
        all.insert(all.begin(), program);
        return RunProcess(all, env);
    };
    const CProcessResult plain = with({});
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    EXPECT_NE(plain.out.find("    3|Warn \n"), std::string::npos);  // not a terminal: unchanged
    EXPECT_EQ(WithoutTimeLine(with({"--color=never"}).out), WithoutTimeLine(plain.out));

    // An explicit --color=always must win over NO_COLOR, so both passes expect the same colours.
    for (const std::vector<std::string>& env : {std::vector<std::string>{}, {"NO_COLOR=1"}}) {
        const CProcessResult colored = with({"--color", "always"}, env);
        // The colour spans the whole row including the padding blank and is reset before the line
        // feed, so it cannot run into the next row. 33 is yellow, and 1;31 below is bold red.
        EXPECT_NE(colored.out.find("\x1b[33m    3|Warn \x1b[0m\n"), std::string::npos)
            << colored.out;
        EXPECT_NE(colored.out.find("\x1b[1;31m    2|Error\x1b[0m\n"), std::string::npos);
        // The line feed directly before the row proves that no escape sequence opens an Info row,
        // even with colours on.
        EXPECT_NE(colored.out.find("\n    1|Info \n"), std::string::npos);
    }
}

// On a terminal (a pseudo-terminal of the test's own, handed to the program
// as an open descriptor): colours unless NO_COLOR or TERM=dumb say otherwise,
// and no blanks at the line ends. Each case sets the variables itself: the
// caller's own (a CI runner's TERM=dumb) must not decide.
TEST_F(CliQuery, OnATerminalRowsAreColouredAndTrimmed) {
    CPseudoTerminal pty;
    if (!pty.IsOpen()) {
        GTEST_SKIP() << "no pseudo-terminal peer here";
    }
    CProcessStreams streams;
    streams.output = pty.Node();
    const std::vector<std::string> args = {program, "show", eventFile, "--columns", "Cntr,Prio"};
    struct CCase {
        std::vector<std::string> environment;
        bool coloured;
    };
    // The label below reads two entries from each environment, so a new case must give both
    // variables.
    const CCase cases[] = {
        {{"TERM=xterm-256color", "NO_COLOR"}, true},
        {{"TERM=xterm-256color", "NO_COLOR="}, true},  // set but empty: no choice made
        {{"TERM=xterm-256color", "NO_COLOR=1"}, false},
        {{"TERM=dumb", "NO_COLOR"}, false},
    };
    for (const CCase& c : cases) {
        const std::string label = c.environment[0] + " " + c.environment[1];
        const CProcessResult result = RunProcess(args, c.environment, streams);
        ASSERT_EQ(result.exitCode, 0) << label << ": " << result.err;
        // Reading after each run also empties the terminal, so the next case does not see this
        // one's rows.
        const std::string screen = pty.ReadAll();
        if (c.coloured) {
            // Compared with the output that is not a terminal, the blank after Warn is gone, and
            // the reset follows the word directly.
            EXPECT_NE(screen.find("\x1b[33m    3|Warn\x1b[0m\n"), std::string::npos)
                << label << ": " << screen;
            EXPECT_NE(screen.find("\n    1|Info\n"), std::string::npos) << label;
        } else {
            EXPECT_EQ(screen.find('\x1b'), std::string::npos) << label << ": " << screen;
            EXPECT_NE(screen.find("\n    3|Warn\n    2|Error\n    1|Info\n"), std::string::npos)
                << label << ": " << screen;
        }
    }
}

}  // namespace

namespace {

// Every option of every subcommand says what it takes with an example.
TEST_F(CliQuery, EveryOptionInTheHelpHasAnExample) {
    for (const char* command : {"show", "export", "stats", "report", "fetch", "diff", "watch"}) {
        const CProcessResult help = Run({command, "--help"});
        ASSERT_EQ(help.exitCode, 0);
        // Without the heading, find returns npos and substr throws, so a changed help layout fails
        // the test instead of passing with nothing checked.
        const std::string options = help.out.substr(help.out.find("Options:"));
        std::vector<std::string> entries;
        for (const std::string& line : Lines(options)) {
            // Two blanks and a dash begin an option. Lines indented by at least four blanks
            // continue it and are joined on, so an example on a later line counts too.
            if (line.rfind("  -", 0) == 0) {
                entries.push_back(line);
            } else if (!entries.empty() && line.rfind("    ", 0) == 0) {
                entries.back() += line;
            }
        }
        // Guards the loop below, which would pass without checking anything if no option had been
        // recognised.
        EXPECT_GE(entries.size(), 6u) << command;
        for (const std::string& entry : entries) {
            if (entry.find("--help") == std::string::npos) {
                EXPECT_NE(entry.find("e.g."), std::string::npos) << command << ": " << entry;
            }
        }
    }
}

}  // namespace

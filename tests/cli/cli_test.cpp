// quellon-cli as a script uses it: a copy of the program in a directory of its
// own, with the catalogue and settings beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli_fixture.h"
#include "core/view/export.h"
#include "event_file_builder.h"
#include "history_fixture.h"
#include "process.h"
#include "pseudo_terminal.h"

namespace fs = std::filesystem;

namespace {

// Has no members of its own: it gives these tests their suite name, while the set-up and what they
// share come from CliFixture. GoogleTest builds a new fixture object for each test.
class Cli : public CliFixture {};

TEST_F(Cli, ExportIsTheBytesOfTheCoreExport) {
    // The same export made directly on the core, as the desktop program does it.
    CHistoryFixture reference;
    // Has to succeed before anything else runs, since both expected files are made from what this
    // open leaves in reference.last.
    ASSERT_TRUE(reference.Open(ReadBytes(eventFile)).IsOk());
    const std::string expectedCsv = reference.dir.File("expected.csv");
    const std::string expectedTxt = reference.dir.File("expected.txt");
    // Sets every flag, the counterpart of "--columns all" in the first run below.
    const CColumnFlags all = [] {
        CColumnFlags flags;
        flags.fill(1);
        return flags;
    }();
    // Neither run passes --sep, so these two values also pin the program's own defaults: a
    // semicolon for CSV, a bar for ASCII.
    const std::string sep = ";", bar = "|";
    ASSERT_TRUE(ExportToFile(
        EExportFormat::kCsv,
        {reference.last.infoLines, reference.last.rows, reference.last.widths, all, sep},
        expectedCsv));
    // The ASCII run names no columns and has no settings file beside it, so it has to fall back on
    // the same defaults as the core.
    const CColumnFlags defaults = DefaultColumnFlags();
    ASSERT_TRUE(ExportToFile(
        EExportFormat::kAscii,
        {reference.last.infoLines, reference.last.rows, reference.last.widths, defaults, bar},
        expectedTxt));

    const std::string csv = dir.File("out.csv");
    CProcessResult result = Run({"export", eventFile, "--csv", csv, "--columns", "all"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Only the time line is left out of the comparison; a difference in any other byte, line ends
    // included, fails the test.
    EXPECT_EQ(WithoutTimeLine(ReadBytes(csv)), WithoutTimeLine(ReadBytes(expectedCsv)));

    // A "-" in place of the path sends the export to standard output, which is why result.out is
    // compared here and not a file.
    result = Run({"export", eventFile, "--ascii", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(WithoutTimeLine(result.out), WithoutTimeLine(ReadBytes(expectedTxt)));
    EXPECT_TRUE(result.err.empty());
    // Read only: no settings file appears.
    EXPECT_FALSE(fs::exists(dir.File("quellon.ini")));
}

TEST_F(Cli, ShowPrintsUtf8LinesForTheTerminal) {
    const CProcessResult result = Run({"show", eventFile, "--columns", "Cntr,us,Text,AddInfo"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("  File : CpuEventRam_cr.bin\n"), std::string::npos);
    EXPECT_NE(result.out.find("  IP Adr: 10.1.2.3\n"), std::string::npos);
    EXPECT_NE(result.out.find("  Events : 3 / new: 3\n"), std::string::npos);
    // \xC2\xB5 is the UTF-8 form of the micro sign. The "s" after it is no hex digit and so ends
    // the escape; a letter from a to f there would be read as part of it.
    EXPECT_NE(result.out.find("Cntr |\xC2\xB5s |Text          |AddInfo\n"), std::string::npos);
    EXPECT_NE(result.out.find("    1|000|Cpu started   |FW 4.0 \n"), std::string::npos);
    // The exports end their lines with \r\n, but lines shown on a terminal must end with a plain
    // \n.
    EXPECT_EQ(result.out.find('\r'), std::string::npos);
}

TEST_F(Cli, FiltersAsTheFilterPanelSetsThem) {
    // The rows are "Cntr;Text", newest first. The counter is given after filtering: "Module
    // missing" is 2 in the full list but 1 when "module:3" leaves just two rows. 0x407 is 4 * 256
    // + 7 = 1031, so the three spellings of that code have to find the same event. 99999999999
    // does not fit in 32 bits and must match nothing, not the event of a cut-down value.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> rows;
    } cases[] = {
        {{}, {"    3;Wire break", "    2;Module missing", "    1;Cpu started"}},
        {{"--address", "module:3"}, {"    2;Wire break", "    1;Module missing"}},
        {{"--address", "signal:all:5"}, {"    1;Wire break"}},
        {{"--address", "cpu:own"}, {"    2;Cpu started", "    1;Cpu started"}},
        {{"--address", "ethernet"}, {}},
        {{"--event", "0x407"}, {"    1;Module missing"}},
        {{"--event", "1031"}, {"    1;Module missing"}},
        {{"--event", "0X407"}, {"    1;Module missing"}},
        {{"--event", "99999999999"}, {}},
        {{"--priority", "Warn,Error"}, {"    2;Wire break", "    1;Module missing"}},
        {{"--priority", "Debug"}, {"    1;Cpu started"}},
        {{"--task", "1"}, {"    1;Module missing"}},
        {{"--task", "0x01"}, {"    1;Module missing"}},
        // Past the task list (three tasks and "<< not available >>"): its last item.
        {{"--task", "0x63"}, {}},
    };
    for (const auto& c : cases) {
        // The first case has no arguments, so args[0] may be read only after the check for empty;
        // the other cases have exactly two.
        SCOPED_TRACE(c.args.empty() ? "no filter" : c.args[0] + " " + c.args[1]);
        EXPECT_EQ(CsvRows(c.args), c.rows);
    }
}

// The counterpart of the 0x63 case above, which finds no rows: here an event does carry the last
// item's index, so 200 is brought down to 3 and matches it.
TEST_F(Cli, TaskIdPastTheListMeansItsLastItem) {
    CRecordSpec fields;
    fields.taskId = 3;  // the index of "<< not available >>"
    // Replaces the fixture's events, since none of them is listed under the last item.
    WriteBytes(eventFile, CEventFileBuilder().Record(fields).Empty(1).Bytes());
    const CProcessResult result =
        Run({"export", eventFile, "--csv", "-", "--columns", "Name", "--task", "200"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Header and row are searched as one string, so the row must come directly after the header.
    EXPECT_NE(result.out.find("Name\r\n<< not available >>\r\n"), std::string::npos);
}

TEST_F(Cli, SettingsBesideTheProgramGiveColumnsAndSeparators) {
    // Only Cntr and Text are switched on. The quotes around the separator keep its trailing blank
    // and are not part of it: the header becomes "Cntr, Text".
    const std::string settings =
        "; hand-edited\r\n[Setting]\r\nCntr=1\r\nDate=0\r\nTime=0\r\nms=0\r\nName=0\r\nAdr=0\r\n"
        "Prio=0\r\nText=1\r\nRep=0\r\nAddInfo=0\r\nInfo=0\r\n[export]\r\nSepCsv=\", \"\r\n";
    WriteBytes(dir.File("quellon.ini"), settings);
    CProcessResult result = Run({"export", eventFile, "--csv", "-"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("Cntr, Text\r\n    3, Wire break\r\n"), std::string::npos);
    // The priority flags of the settings apply to --priority's absence only.
    result = Run({"export", eventFile, "--csv", "-", "--sep", "#", "--priority", "Info"});
    // --sep wins over the separator of the settings, while the columns still come from them: "#"
    // replaces ", " between the same two columns.
    EXPECT_NE(result.out.find("Cntr#Text\r\n    1#Cpu started\r\n"), std::string::npos);
    // The file must stay the same byte for byte, including the hand-written comment line, which
    // would be lost if the program wrote its settings back.
    EXPECT_EQ(ReadBytes(dir.File("quellon.ini")), settings);
}

// A message that does not name the file it concerns gets the file before it,
// so that a loop over many files tells which one failed.
TEST_F(Cli, FailuresAndTheirExitCodes) {
    // Read before the loop, because some cases overwrite the file and later ones need the
    // fixture's contents again.
    const std::string original = ReadBytes(eventFile);
    // The two broken files fail at different checks: 15 bytes are too few for the header, while 32
    // bytes get past the size check and are then refused for the version 3 read from them. Exit
    // code 1 stands for a failure while working, as opposed to 2 for bad usage.
    const struct {
        std::vector<std::string> args;
        std::string bytes;  // the event file's contents ("" keeps the fixture's)
        int exitCode;
        std::string err;  // EVENTS stands for the event file's path
    } cases[] = {
        {{"show", "/no/such/file.bin"},
         "",
         1,
         "quellon-cli: /no/such/file.bin: Error reading diag file.\n"},
        {{"show", "EVENTS"},
         std::string(15, '\x02'),
         1,
         "quellon-cli: EVENTS: Wrong header size.\n"},
        {{"show", "EVENTS"},
         std::string(32, '\x03'),
         1,
         "quellon-cli: EVENTS: Version number of event file not compatible. File Version: 3 "
         "Program Version: 2\n"},
        // A message that ends with the file's name names it in front, and the
        // reason follows on a line of its own.
        {{"export", "EVENTS", "--csv", "/no/such/dir/out.csv"},
         "",
         1,
         "quellon-cli: /no/such/dir/out.csv: Error writing file\n"
         "quellon-cli: /no/such/dir/out.csv: No such file or directory\n"},
        {{"show", "EMPTY"}, "", 1, "quellon-cli: EMPTY: No data found in event file\n"},
        {{"export", "EVENTS", "--csv", "EVENTS"},
         "",
         1,
         "quellon-cli: EVENTS: The output would overwrite the event file\n"},
    };
    // An empty "bytes" already means the fixture's contents, so the case of an empty file needs a
    // file of its own.
    const std::string empty = dir.File("empty.bin");
    WriteBytes(empty, "");
    // Puts the real paths in place of the tokens, in the arguments as well as in the expected
    // message, since the temporary directory is known only at run time.
    const auto withPaths = [&](std::string text) {
        // The first pair spells out its type and the second takes it over. The token is therefore
        // a plain char pointer, and its length has to come from a string_view.
        for (const auto& [token, path] : {std::pair{"EVENTS", eventFile}, {"EMPTY", empty}}) {
            // Each search starts again at the front of the text, so the loop ends only because the
            // path put in does not contain its own token.
            for (size_t at; (at = text.find(token)) != std::string::npos;) {
                text.replace(at, std::string_view(token).size(), path);
            }
        }
        return text;
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        for (std::string& arg : args) {
            arg = withPaths(arg);
        }
        const std::string err = withPaths(c.err);
        // Written anew for every case, so that no case sees the bytes of the one before.
        WriteBytes(eventFile, c.bytes.empty() ? original : c.bytes);
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.err;
        // Compares the whole of standard error, so an additional line or a missing one fails as
        // well.
        EXPECT_EQ(result.err, err);
        EXPECT_TRUE(result.out.empty());
    }
}

TEST_F(Cli, BadUsageExitsWithTwo) {
    // Covers a missing subcommand, file or output format, two formats at once, and values that are
    // not accepted. The event file itself is good, so the exit code can come only from the
    // arguments.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"show"},
        {"frobnicate", "x.bin"},
        {"export", eventFile},
        {"export", eventFile, "--csv", "a", "--ascii", "b"},
        {"show", eventFile, "--columns", "Cntr,Nope"},
        {"show", eventFile, "--address", "module:17"},
        {"show", eventFile, "--address", "signal:1:16"},
        {"show", eventFile, "--priority", "Loud"},
        {"show", eventFile, "--since", "noon"},
    };
    for (const auto& args : cases) {
        const CProcessResult result = Run(args);
        // The first case is empty, and calling back() on an empty vector is undefined.
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args.back());
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
    // Help that was asked for is no error: it exits with 0 and goes to standard output, whereas
    // the usage text above goes to standard error.
    const CProcessResult help = Run({"export", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--csv", "--ascii", "--columns", "--sep", "--address", "--event",
                               "--priority", "--task"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

// A typing error never filters on 0: it is a usage error naming the option.
TEST_F(Cli, NumbersAndListsThatAreNoneAreUsageErrors) {
    // Most values are near misses that a lenient conversion would let through: strtoul skips the
    // blank of " 7", takes the sign of "+7" and stops quietly at the "a" of "12abc". "Warn," fails
    // for the empty item after its comma.
    const struct {
        const char* option;
        const char* value;
    } cases[] = {
        {"--event", "foo"}, {"--event", "0x"},   {"--event", ""},    {"--event", "12abc"},
        {"--event", " 7"},  {"--event", "0x4g"}, {"--event", "+7"},  {"--task", "abc"},
        {"--task", "0x"},   {"--task", "1.5"},   {"--priority", ""}, {"--priority", "Warn,"},
    };
    for (const auto& c : cases) {
        // The quotes make the empty value and the leading blank visible in a failure report.
        SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
        const CProcessResult result = Run({"show", eventFile, c.option, c.value});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(std::string("quellon-cli: ") + c.option + ": "),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
        EXPECT_TRUE(result.out.empty());
    }
}

TEST_F(Cli, VersionAndHelp) {
    const CProcessResult version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The left operand has to be a std::string, as two string literals cannot be joined with +.
    EXPECT_EQ(version.out, std::string("quellon-cli (Orvanel) ") + QUELLON_VERSION + "\n");

    // --columns never changes the order of the columns: the help says so.
    for (const char* command : {"show", "export"}) {
        const CProcessResult help = Run({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        // Both words must stand on the same line of the help: a line break between them would make
        // this search fail.
        EXPECT_NE(help.out.find("list's order"), std::string::npos) << command;
    }
    const CProcessResult reordered =
        Run({"export", eventFile, "--csv", "-", "--columns", "Text,Cntr"});
    EXPECT_NE(reordered.out.find("Cntr;Text\r\n"), std::string::npos);
}

// Bad usage says what was wrong, naming the word or the option.
TEST_F(Cli, UsageErrorsNameWhatIsWrong) {
    // Each "said" is only the start of the message. The port cases show why the sign matters: in
    // 16 bits -65515 would become 65536 - 65515 = 21, a valid port, and the program would go on
    // with the wrong one.
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"bogus"}, "quellon-cli: unknown subcommand 'bogus' (subcommands: show, export,"},
        {{"frobnicate", "x.bin"}, "quellon-cli: unknown subcommand 'frobnicate'"},
        {{}, "quellon-cli: A subcommand is required"},
        // A negative number would wrap around to a huge unsigned one.
        {{"stats", eventFile, "--top", "-1"}, "quellon-cli: --top: '-1' is negative"},
        {{"stats", eventFile, "--top", " -3"}, "quellon-cli: --top: ' -3' is negative"},
        {{"fetch", "--host", "127.0.0.1", "--file", "AR", "--output", "x.bin", "--port", "-1"},
         "quellon-cli: --port: '-1' is negative"},
        {{"watch", "--host", "127.0.0.1", "--file", "AR", "--port", "-65515"},
         "quellon-cli: --port: '-65515' is negative"},
        {{"fetch", "--hosts", "list.txt", "--file", "AR", "--output-dir", "d", "--parallel", "-2"},
         "quellon-cli: --parallel: '-2' is negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const CProcessResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        // rfind with position 0 tests for a prefix: it can match only at the very start, so
        // nothing may be printed before the message.
        EXPECT_EQ(result.err.rfind(c.said, 0), 0u) << result.err;
        EXPECT_NE(result.err.find("\nUsage: "), std::string::npos);
        EXPECT_TRUE(result.out.empty());
    }
    // Zero is the smallest value allowed: not negative, hence no usage error, and the heading
    // repeats it as the limit.
    const CProcessResult none = Run({"stats", eventFile, "--top", "0"});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_NE(none.out.find("Top event codes (at most 0)\n"), std::string::npos);
}

// Every help is broken into lines that fit: 80 columns into a pipe, the
// terminal's width on one; nothing of the text is lost on the way.
TEST_F(Cli, HelpFitsTheTerminal) {
    // The widest line but those of a single word too long for any line
    // (they stand alone, never cut).
    const auto widestLine = [](const std::string& text) {
        size_t widest = 0;
        size_t start = 0;
        // Looks only at lines closed by a line break; text after the last one is not measured.
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = text.substr(start, end - start);
            const size_t first = line.find_first_not_of(' ');
            // Skips blank lines, where "first" is npos, and lines without a blank after their
            // first word, which are the single words that cannot be broken.
            if (first == std::string::npos || line.find(' ', first) == std::string::npos) {
                continue;
            }
            // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and
            // are left out, so the two bytes of a micro sign count as one column. The explicit
            // size_t is needed because count_if returns a signed type.
            widest = std::max<size_t>(widest, std::count_if(line.begin(), line.end(), [](char c) {
                                          return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                                      }));
        }
        return widest;
    };
    // Wrapping at another width changes only blanks and line breaks. With both removed, the
    // 50-column and the 80-column help must be the same text.
    const auto withoutBlanks = [](std::string text) {
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
        return text;
    };
    // One terminal serves all the commands, so each round has to read its output completely or the
    // next would find the rest of it.
    CPseudoTerminal narrow(50);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"--help-all"},
                                               {"show", "--help"},
                                               {"export", "--help"},
                                               {"stats", "--help"},
                                               {"fetch", "--help"},
                                               {"diff", "--help"},
                                               {"watch", "--help"}}) {
        SCOPED_TRACE(args.front());
        const CProcessResult piped = Run(args);
        ASSERT_EQ(piped.exitCode, 0);
        EXPECT_LE(widestLine(piped.out), 80u) << piped.out;
        // The lower bound shows that the piped help really uses its 80 columns; without it, text
        // wrapped far too narrowly would pass too.
        EXPECT_GT(widestLine(piped.out), 70u);
        // Where no pseudo terminal can be opened, the checks on the piped help still run for every
        // command.
        if (!narrow.IsOpen()) {
            continue;
        }
        CProcessStreams streams;
        streams.output = narrow.Node();
        ASSERT_EQ(Run(args, streams).exitCode, 0);
        const std::string screen = narrow.ReadAll();
        EXPECT_LE(widestLine(screen), 50u) << screen;
        EXPECT_EQ(withoutBlanks(screen), withoutBlanks(piped.out));
    }
}

// Without the catalogue every event reads "msg not defined": said once, with
// where the files were looked for.
TEST_F(Cli, AMissingCatalogueIsSaidOnce) {
    CTempDir alone;
    const std::string copy = alone.File("quellon-cli");
    fs::copy_file(program, copy);
    // Starts the lone copy by its path. The catalogue is looked for beside the program being run,
    // so the fixture's complete directory must not be used here.
    const CProcessResult bare = RunProcess({copy, "show", eventFile});
    EXPECT_EQ(bare.exitCode, 0);
    // Comparing the whole text proves that there is a single warning for all five files, not one
    // for each file or event.
    EXPECT_EQ(bare.err, "quellon-cli: warning: event text catalogue not found in " + alone.Str() +
                            " (ClassId.ini, Class0.ini, Class1.ini, Class2.ini, Class3.ini); "
                            "event texts and task names are missing\n");
    EXPECT_NE(bare.out.find("msg not defined"), std::string::npos);

    // One file short: that one is named.
    fs::remove(dir.File("Class3.ini"));
    // The CSV goes to standard output and the warning to standard error, so the export stays
    // usable in a pipe and the exit code remains 0.
    const CProcessResult partial = Run({"export", eventFile, "--csv", "-"});
    EXPECT_EQ(partial.exitCode, 0);
    EXPECT_EQ(partial.err, "quellon-cli: warning: event text catalogue not found in " + dir.Str() +
                               " (Class3.ini); event texts and task names are missing\n");
}

// A catalogue file too large to be read is as good as missing: said once,
// naming it.
TEST_F(Cli, AnOversizedCatalogueFileIsSaidOnce) {
    const std::string huge = dir.File("Class2.ini");
    // The contents are a well-formed section, so its size is the only reason left for not reading
    // the file.
    WriteBytes(huge, "[EventClass2]\r\nmsg1=Cable break\r\n");
    // 16u << 20 is 16777216 bytes, or 16 MiB; one more byte gives the smallest size over the
    // limit.
    fs::resize_file(huge, (16u << 20) + 1);  // sparse: no disk space taken
    // The event file is given twice, so a warning repeated for each file shown would fail the
    // exact comparison below.
    const CProcessResult result =
        Run({"show", eventFile, eventFile, "--columns", "Text", "--sep", "|"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "quellon-cli: warning: event text catalogue file " + huge +
                              " is larger than 16 MiB and is not read; its texts are missing\n");
}

}  // namespace

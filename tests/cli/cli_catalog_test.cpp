// quellon-cli catalog check as a catalogue's maintainer runs it: the lines
// and the exit status for a catalogue with and without faults, the codes of
// event files and of an archive's stations, the JSON objects, and texts from the catalogue that
// reach the terminal without a control byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

// Runs the command line program's catalog check against a catalogue written into the fixture's
// directory and compares exit status, stdout and stderr. A test first puts the catalogue into a
// known state, complete through ExplainEveryCode or with gaps through WriteTestCatalog, then may
// overwrite single files to plant the faults it expects. Findings go to stdout with exit status 1,
// a check without findings ends with 0, and wrong usage ends with 2 and a message on stderr. Most
// expected outputs are compared whole, so wording, order and counts are all fixed here.
class CliCatalogCheck : public CliFixture {
  protected:
    // The test catalogue with a cause and a remedy for each of its codes.
    void ExplainEveryCode() {
        // A code is the class number times 0x400 plus the key's number: msg7 of class 1 is 0x400 +
        // 7 = 0x0407. ClassId.ini is not written here, yet the check counts it as the fifth
        // catalogue file.
        WriteBytes(dir.File("Class0.ini"),
                   "[EventClass0]\r\nmsg1=Cpu started\r\ncause1=On\r\nremedy1=None\r\n");
        WriteBytes(dir.File("Class1.ini"),
                   "[EventClass1]\r\nmsg7=Module missing\r\ncause7=Out\r\nremedy7=In\r\n");
        WriteBytes(dir.File("Class2.ini"),
                   "[EventClass2]\r\nmsg5=Wire break\r\ncause5=Cut\r\nremedy5=Mend\r\n");
        WriteBytes(dir.File("Class3.ini"),
                   "[EventClass3]\r\nmsg5=Link down\r\ncause5=Pulled\r\nremedy5=Plug\r\n");
    }
};

TEST_F(CliCatalogCheck, TheLinesAndTheExitStatus) {
    const std::string classFile = dir.File("Class1.ini");
    // Without event files the catalogue's own four codes are checked; with them only the three
    // codes that occur, so 0x0C05 drops out. Event counts add up over the files named: 0x0001 has
    // 4 events when the file is given twice, hence 2 in one file. The unnamed task id is found
    // only through events, and its line comes before those of the classes.
    const struct {
        const char* what;
        bool explained;
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    } cases[] = {
        {"nothing to fix", true, {}, 0, "5 catalogue files, 4 codes checked: nothing to fix\n"},
        {"the catalogue's codes without a cause or remedy",
         false,
         {},
         1,
         dir.File("Class0.ini") + ":2: code 0x0001 has no cause (cause1), no remedy (remedy1)\n" +
             classFile + ":2: code 0x0407 has no cause (cause7), no remedy (remedy7)\n" +
             dir.File("Class2.ini") +
             ":2: code 0x0805 has no cause (cause5), no remedy (remedy5)\n" +
             dir.File("Class3.ini") +
             ":2: code 0x0C05 has no cause (cause5), no remedy (remedy5)\n" +
             "5 catalogue files, 4 codes checked: 4 findings\n"},
        // The Debug event that no filter shows counts as well.
        {"the codes and tasks of an event file",
         true,
         {"EVENTS"},
         1,
         dir.File("ClassId.ini") +
             ": task id 7 (1 event) has no name (task7): it shows as \"unknown\"\n"
             "5 catalogue files, 3 codes checked: 1 finding\n"},
        {"an event file named twice counts twice",
         false,
         {"EVENTS", "EVENTS", "--catalog", "DIR"},
         1,
         dir.File("ClassId.ini") +
             ": task id 7 (2 events) has no name (task7): it shows as \"unknown\"\n" +
             dir.File("Class0.ini") +
             ":2: code 0x0001 (4 events) has no cause (cause1), no remedy (remedy1)\n" + classFile +
             ":2: code 0x0407 (2 events) has no cause (cause7), no remedy (remedy7)\n" +
             dir.File("Class2.ini") +
             ":2: code 0x0805 (2 events) has no cause (cause5), no remedy (remedy5)\n" +
             "5 catalogue files, 3 codes checked: 4 findings\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so each must write the four class files anew; otherwise
        // it would check what the case before it left behind.
        if (c.explained) {
            ExplainEveryCode();
        } else {
            WriteTestCatalog(dir);
        }
        std::vector<std::string> args = {"catalog", "check"};
        for (const std::string& arg : c.args) {
            // EVENTS and DIR are placeholders for the fixture's event file and directory; other
            // arguments pass unchanged.
            args.push_back(arg == "EVENTS" ? eventFile : arg == "DIR" ? dir.Str() : arg);
        }
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, c.out);
        // Findings are a result, not an error: stderr stays empty even when the exit status is 1.
        EXPECT_EQ(result.err, "");
    }
}

// The codes of an archive's events as those of the files it was given:
// every station's, or those --station names, counted over all of them.
TEST_F(CliCatalogCheck, TheCodesOfAnArchivesStations) {
    // This catalogue lacks causes and remedies, so the runs below have findings with event counts
    // to compare.
    WriteTestCatalog(dir);
    const std::string archive = dir.File("plant.db");
    ASSERT_EQ(Run({"archive", "add", archive, eventFile}).exitCode, 0);
    // The same file goes in again under a second station, so the archive holds its events twice,
    // once for each station.
    ASSERT_EQ(Run({"archive", "add", archive, eventFile, "--station", "press"}).exitCode, 0);
    const CProcessResult one = Run({"catalog", "check", eventFile});
    const CProcessResult twice = Run({"catalog", "check", eventFile, eventFile});
    // Station press alone must read like the file checked once, and no --station like the file
    // named twice: 0x0001 with 2 events against 4. The references bind to the two local results
    // above, which outlive the table.
    const struct {
        std::vector<std::string> stations;
        const CProcessResult& expected;
    } cases[] = {{{"--station", "press"}, one}, {{}, twice}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"catalog", "check", "--archive", archive};
        args.insert(args.end(), c.stations.begin(), c.stations.end());
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(result.out, c.expected.out);
        EXPECT_EQ(result.err, "");
    }
    const CProcessResult unknown =
        Run({"catalog", "check", "--archive", archive, "--station", "nope"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("holds no station nope"), std::string::npos) << unknown.err;
    // An archive and an event file together are wrong usage, hence 2, where an unknown station
    // gives 1.
    EXPECT_EQ(Run({"catalog", "check", "--archive", archive, eventFile}).exitCode, 2);
}

TEST_F(CliCatalogCheck, WrongUsageAndFilesThatCannotBeRead) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* err;
    } cases[] = {
        {{"--language", "../de"}, 2, "--language: '../de' is no language code"},
        {{"--catalog", "/nonexistent-quellon-catalog"}, 2, "is not a directory"},
        {{"missing.bin"}, 1, "missing.bin"},
        {{}, 2, "A subcommand is required"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"catalog"};
        // The case without arguments leaves out check as well, so that the bare catalog command
        // reports its missing subcommand.
        if (!c.args.empty()) {
            args.push_back("check");
        }
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.err;
    }
}

// A catalogue line is text from outside: its control bytes are shown, never
// sent, and its letters arrive as UTF-8.
TEST_F(CliCatalogCheck, ControlBytesOfTheCatalogueAreShownNotSent) {
    ExplainEveryCode();
    WriteBytes(dir.File("Class2.ini"),
               "[EventClass2]\r\nmsg5=Wire break\r\ncause5=Cut\r\nremedy5=Mend\r\n"
               "Dr\xE4ht\x1B]0;owned\x07\x1B[2J\x9B\x7F\r\nmsg5=again\r\n");
    const CProcessResult result = Run({"catalog", "check"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, dir.File("Class2.ini") +
                              ":5: neither a section, a key nor a comment, passed over: "
                              "\"Dr\xC3\xA4ht\\x1B]0;owned\\x07\\x1B[2J\xE2\x80\xBA\\x7F\"\n" +
                              dir.File("Class2.ini") +
                              ":6: key \"msg5\" again (first at line 2): ignored\n" +
                              "5 catalogue files, 4 codes checked: 2 findings\n");

    const CProcessResult json = Run({"catalog", "check", "--jsonl"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out,
              "{\"kind\":\"malformed_line\",\"file\":\"" + dir.File("Class2.ini") +
                  "\",\"line\":5,\"text\":\"Dr\xC3\xA4ht\\u001B]0;owned\\u0007\\u001B[2J"
                  "\xE2\x80\xBA\\u007F\",\"message\":\"neither a section, a key nor a comment, "
                  "passed over: \\\"Dr\xC3\xA4ht\\u001B]0;owned\\u0007\\u001B[2J\xE2\x80\xBA"
                  "\\u007F\\\"\"}\n"
                  "{\"kind\":\"duplicate_key\",\"file\":\"" +
                  dir.File("Class2.ini") +
                  "\",\"line\":6,\"other_line\":2,\"key\":\"msg5\",\"message\":\"key \\\"msg5\\\" "
                  "again (first at line 2): ignored\"}\n");
}

TEST_F(CliCatalogCheck, TheFilesOfALanguage) {
    ExplainEveryCode();
    // Only class 1 has a German file, and it holds just the message. The other four files are
    // reported missing, which with the incomplete code makes five lines.
    WriteBytes(dir.File("Class1.de.ini"), "[EventClass1]\r\nmsg7=Baugruppe fehlt\r\n");
    const CProcessResult result = Run({"catalog", "check", "--language", "de", "--jsonl"});
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<std::string> lines = [&result] {
        std::vector<std::string> split;
        // Takes only text ended by a newline; an unterminated rest would be dropped and the count
        // below would fail.
        for (size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos;
             start = end + 1) {
            split.push_back(result.out.substr(start, end - start));
        }
        return split;
    }();
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(lines[0],
              "{\"kind\":\"file_missing\",\"file\":\"" + dir.File("ClassId.de.ini") +
                  "\",\"file_without_language\":\"ClassId.ini\",\"language\":\"de\",\"message\":"
                  "\"not found: ClassId.ini gives every text of language de\"}");
    // The code is a decimal number in its field, 1031, and hexadecimal in the message, 0x0407.
    EXPECT_EQ(lines[2], "{\"kind\":\"code_incomplete\",\"file\":\"" + dir.File("Class1.de.ini") +
                            "\",\"line\":2,\"code\":1031,\"missing\":[\"cause7\",\"remedy7\"],"
                            "\"language\":\"de\",\"message\":\"code 0x0407 has no cause (cause7), "
                            "no remedy (remedy7) of language de: Class1.ini gives it\"}");
    // Without --language the files of a language are not read.
    EXPECT_EQ(Run({"catalog", "check"}).exitCode, 0);
}

}  // namespace

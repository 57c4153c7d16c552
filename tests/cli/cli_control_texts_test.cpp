// An event file crafted to take over the terminal (escape sequences that set
// the window title, clear the screen, ring the bell, in the additional
// information, the task names, the event texts and their causes and
// remedies): every table and text quellon-cli prints for people shows them
// as \xHH, in columns as wide as that form, and keeps the colours it was
// asked for. What the user typed comes back in a usage error the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "event_file_builder.h"
#include "pseudo_terminal.h"

namespace {

class CliControlTexts : public CliFixture {
  protected:
    void SetUp() override {
        CliFixture::SetUp();
        WriteBytes(dir.File("ClassId.ini"),
                   "[TaskId]\r\ntask0=Super\x1b[2Jvisor\r\ntask1=IoScan\r\n");
        WriteBytes(dir.File("Class0.ini"), "[EventClass0]\r\nmsg1=Cpu \x07started\r\n");
        WriteBytes(dir.File("Class2.ini"), "[EventClass2]\r\nmsg5=Wire break\r\n");
        hostile = dir.File("hostile.bin");
        WriteBytes(hostile, File({{"\x1b]0;pwned\x07", 0x5001, 0, 1},
                                  {"tab\there\r\n\x9d", 0xB805, 1, 2},
                                  {"FW 4.0", 0x8805, 1, 3}}));
        plain = dir.File("plain.bin");
        WriteBytes(plain, File({{"FW 4.0", 0x8805, 1, 3}}));
    }

    struct CEvent {
        std::string info;
        uint16_t eventWord;
        uint8_t taskId;
        uint8_t second;
    };
    static std::string File(const std::vector<CEvent>& events) {
        CEventFileBuilder file(2, 0, {10, 1, 2, 3}, 0x11);
        for (const CEvent& event : events) {
            CRecordSpec fields;
            fields.info = event.info;
            fields.eventWord = event.eventWord;
            fields.taskId = event.taskId;
            fields.second = event.second;
            file.Record(fields);
        }
        file.Empty(2);
        return file.Bytes();
    }

    std::string hostile, plain;
};

// The control characters a terminal would act on: C0 but the line feed,
// DEL, and C1 in UTF-8 (U+0080 to U+009F).
std::vector<std::string> ControlCharactersIn(const std::string& text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            found.push_back(std::to_string(byte) + " at " + std::to_string(i));
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            found.push_back("C1 at " + std::to_string(i));
        }
    }
    return found;
}

std::string WithoutColours(std::string text) {
    for (const std::string colour : {"\x1b[1;31m", "\x1b[33m", "\x1b[0m"}) {
        for (size_t at; (at = text.find(colour)) != std::string::npos;) {
            text.erase(at, colour.size());
        }
    }
    return text;
}

// The lines from the header on hold their separators where the ruler holds
// its "+" (the last one trimmed off the end).
void ExpectColumnsInLine(const std::vector<std::string>& lines, size_t header) {
    ASSERT_LT(header + 1, lines.size());
    const std::string& ruler = lines[header + 1];
    std::vector<size_t> crosses;
    for (size_t at = ruler.find('+'); at != std::string::npos; at = ruler.find('+', at + 1)) {
        crosses.push_back(at);
    }
    crosses.pop_back();
    for (size_t i = header; i < lines.size(); ++i) {
        if (i == header + 1) {
            continue;
        }
        for (const size_t at : crosses) {
            EXPECT_EQ(lines[i].substr(at, 1), "|") << lines[i];
        }
    }
}

TEST_F(CliControlTexts, TablesAndTextsShowThemVisiblyInLine) {
    const std::vector<std::string> table = {
        "--columns", "Cntr,Name,Prio,Text,Rep,AddInfo", "--sep", "|", "--color", "always"};
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool isTable;
    } cases[] = {
        {"show", {"show", hostile}, true},
        {"show of several files", {"show", hostile, plain}, true},
        {"diff", {"diff", plain, hostile, "--all"}, true},
        {"stats", {"stats", hostile}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        if (c.isTable) {
            args.insert(args.end(), table.begin(), table.end());
        }
        const CProcessResult result = Run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string text = WithoutColours(result.out);
        EXPECT_EQ(ControlCharactersIn(text), std::vector<std::string>{}) << text;
        EXPECT_NE(text.find("Super\\x1B[2Jvisor"), std::string::npos) << text;
        EXPECT_NE(text.find("Cpu \\x07started"), std::string::npos) << text;
        if (!c.isTable) {
            continue;
        }
        EXPECT_NE(text.find("|\\x1B]0;pwned\\x07"), std::string::npos) << text;
        EXPECT_NE(text.find("|tab\\x09here\\x0D\\x0A\\x9D"), std::string::npos) << text;
        // The colours asked for are still there, around the rows.
        EXPECT_NE(result.out.find("\x1b[1;31m"), std::string::npos);
        const std::vector<std::string> lines = Lines(text);
        size_t header = 0;
        while (header < lines.size() && lines[header].find("Cntr") == std::string::npos) {
            ++header;
        }
        ExpectColumnsInLine(lines, header);
    }
}

// The station's exports keep their bytes, into a file or a pipe; written to
// a terminal, they and the sheet show the control characters visibly too.
TEST_F(CliControlTexts, ExportsShowThemVisiblyOnATerminalOnly) {
    CPseudoTerminal terminal;
    if (!terminal.IsOpen()) {
        GTEST_SKIP() << "no pseudo-terminal peer here";
    }
    CProcessStreams streams;
    streams.output = terminal.Node();
    const struct {
        const char* format;
        const char* visible;
        const char* raw;
    } cases[] = {
        {"--csv", "\\x1B]0;pwned\\x07\r\n", "\x1b]0;pwned\x07\r\n"},
        {"--ascii", "\\x1B]0;pwned\\x07", "\x1b]0;pwned\x07"},
        {"--sheet", "\\x1B]0;pwned\\x07\r\n", "\x1b]0;pwned\x07\r\n"},
        {"--tsv", "\\x1B]0;pwned\\x07\n", "\\x1B]0;pwned\\x07\n"},
        {"--jsonl", "\\u001B]0;pwned\\u0007", "\\u001B]0;pwned\\u0007"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::vector<std::string> args = {"export", hostile,     c.format,
                                               "-",      "--columns", "Cntr,Text,AddInfo"};
        const CProcessResult piped = Run(args);
        ASSERT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_NE(piped.out.find(c.raw), std::string::npos) << piped.out;
        ASSERT_EQ(Run(args, streams).exitCode, 0);
        std::string screen = terminal.ReadAll();
        EXPECT_NE(screen.find(c.visible), std::string::npos) << screen;
        std::erase_if(screen, [](char ch) { return ch == '\t' || ch == '\r'; });
        EXPECT_EQ(ControlCharactersIn(screen), std::vector<std::string>{}) << screen;
    }
}

// Rows without control characters keep the bytes they had: the ASCII
// export's, in UTF-8.
TEST_F(CliControlTexts, OrdinaryRowsAreTheAsciiExport) {
    const std::vector<std::string> columns = {"--columns", "all", "--sep", "|"};
    std::vector<std::string> show = {"show", plain};
    show.insert(show.end(), columns.begin(), columns.end());
    std::vector<std::string> ascii = {"export", plain, "--ascii", "-"};
    ascii.insert(ascii.end(), columns.begin(), columns.end());
    const CProcessResult shown = Run(show);
    const CProcessResult exported = Run(ascii);
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    std::string expected = exported.out;
    for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) {
        expected.erase(at, 1);
    }
    const size_t micro = expected.find("|\xB5s");  // the one letter past ASCII
    ASSERT_NE(micro, std::string::npos);
    expected.replace(micro + 1, 1, "\xC2\xB5");
    EXPECT_EQ(WithoutTimeLine(shown.out), WithoutTimeLine(expected));
}

// The catalogue's cause and remedy under each row it explains (a cause
// alone or a remedy alone where it gives only that), their control
// characters visible, in one file's table and in that of several; without
// the explanations the table is show's without --explain, byte for byte.
TEST_F(CliControlTexts, ExplanationsStandUnderTheirRowsVisibly) {
    WriteBytes(dir.File("Class0.ini"),
               "[EventClass0]\r\nmsg1=Cpu \x07started\r\nremedy1=Nothing\x9d to do\r\n");
    WriteBytes(dir.File("Class2.ini"),
               "[EventClass2]\r\nmsg5=Wire break\r\ncause5=Wire \x1b[2Jbroken\r\n"
               "remedy5=Check the wiring\r\n");
    const std::string unexplained = dir.File("unexplained.bin");
    WriteBytes(unexplained, File({{"", 0x5002, 0, 4}}));
    const std::vector<std::string> wireBreak = {"    Cause: Wire \\x1B[2Jbroken",
                                                "    Remedy: Check the wiring"};
    const struct {
        const char* name;
        std::vector<std::string> args;
        // The rows' event texts, each with the explanation lines under it.
        std::vector<std::pair<std::string, std::vector<std::string>>> rows;
    } cases[] = {
        {"one file",
         {"show", hostile},
         {{"Wire break", wireBreak},
          {"Wire break", wireBreak},
          {"Cpu \\x07started", {"    Remedy: Nothing\\x9D to do"}}}},
        {"several files",
         {"show", unexplained, plain},
         {{"msg not defined", {}}, {"Wire break", wireBreak}}},
    };
    for (const auto& c : cases) {
        for (const char* color : {"never", "always"}) {
            SCOPED_TRACE(std::string(c.name) + ", colours " + color);
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"--columns", "Cntr,Prio,Text", "--color", color});
            const CProcessResult plainTable = Run(args);
            args.push_back("--explain");
            const CProcessResult explained = Run(args);
            ASSERT_EQ(explained.exitCode, 0) << explained.err;
            EXPECT_EQ(ControlCharactersIn(WithoutColours(explained.out)),
                      std::vector<std::string>{});

            // Each row's explanation lines, uncoloured, right under it.
            std::vector<std::pair<std::string, std::vector<std::string>>> rows;
            std::string withoutExplanations;
            const std::vector<std::string> lines = Lines(explained.out);
            const size_t header = std::find_if(lines.begin(), lines.end(),
                                               [](const std::string& line) {
                                                   return line.find("Cntr") != std::string::npos;
                                               }) -
                                  lines.begin();
            for (size_t i = 0; i < lines.size(); ++i) {
                const std::string& line = lines[i];
                const bool explanation =
                    line.rfind("    Cause: ", 0) == 0 || line.rfind("    Remedy: ", 0) == 0;
                if (explanation && i > header + 1) {
                    ASSERT_FALSE(rows.empty()) << line;
                    rows.back().second.push_back(line);
                    continue;
                }
                withoutExplanations += line + "\n";
                if (i > header + 1) {
                    // Text is the last column, after the files' and the others.
                    const std::string uncoloured = WithoutColours(line);
                    const std::string text = uncoloured.substr(uncoloured.rfind('|') + 1);
                    rows.push_back({text.substr(0, text.find_last_not_of(' ') + 1), {}});
                }
            }
            EXPECT_EQ(rows, c.rows);
            EXPECT_EQ(WithoutTimeLine(withoutExplanations), WithoutTimeLine(plainTable.out));
        }
    }
}

// A usage error says what the user typed with its control characters
// visible (an option's value, a subcommand, a line of a list of stations),
// C1 controls of UTF-8 too, and keeps every other character whole.
TEST_F(CliControlTexts, UsageErrorsShowWhatWasTypedVisibly) {
    const std::string list = dir.File("stations.txt");
    WriteBytes(list, "10.0.0.1\nhall \x1b]0;pwned\x07 7\n");
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"show", plain, "--color", "\x1b[31mred"}, "\\x1B[31mred"},
        {{"show", plain, "--since", "noon\r\nquellon-cli: done"},
         "'noon\\x0D\\x0Aquellon-cli: done'"},
        {{"\x1b[2Jshow"}, "unknown subcommand '\\x1B[2Jshow'"},
        {{"show", plain, "--columns",
          "Cntr,\xc2\x9b"
          "2J"},
         "unknown column '\\x9B2J'"},
        {{"show", plain, "--columns", "Z\xc3\xa4hler"}, "unknown column 'Z\xc3\xa4hler'"},
        {{"fetch", "--hosts", list, "--file", "AR", "--output-dir", dir.File("out")},
         "line 2: 'hall \\x1B]0;pwned\\x07 7'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const CProcessResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_EQ(ControlCharactersIn(result.err), std::vector<std::string>{}) << result.err;
        EXPECT_NE(result.err.find("\nUsage: quellon-cli (show EVENTFILE..."), std::string::npos);
    }
}

}  // namespace

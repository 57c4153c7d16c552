// The export lines and files, and Save As.
#include "core/view/export.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/view/export_lines.h"
#include "core/view/save_event_file.h"
#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

CColumnFlags OnlyColumns(std::initializer_list<size_t> shown) {
    CColumnFlags flags{};
    for (size_t column : shown) {
        flags[column] = 1;
    }
    return flags;
}

CRowTexts Texts(std::initializer_list<std::pair<size_t, const char*>> cells) {
    CRowTexts texts;
    for (const auto& [column, text] : cells) {
        texts[column] = text;
    }
    return texts;
}

TEST(ExportLines, HeaderAndRowLinesWithTheTrailingTrim) {
    const CColumnFlags three = OnlyColumns({kColCntr, kColDate, kColTime});
    EXPECT_EQ(BuildHeaderLine(three, ";", nullptr), "Cntr;Date;Time\r\n");

    const CColumnFlags four = OnlyColumns({kColCntr, kColDate, kColTime, kColMs});
    const CRowTexts lastTwoEmpty = Texts({{kColCntr, "a"}, {kColDate, "b"}});
    EXPECT_EQ(BuildRowLine(lastTwoEmpty, four, ";", nullptr), "a;b\r\n");

    // Only flags of exactly 1 count.
    CColumnFlags odd = four;
    odd[kColDate] = 2;
    EXPECT_EQ(BuildHeaderLine(odd, ";", nullptr), "Cntr;Time;ms\r\n");

    // Every trailing character of the separator goes, blanks included.
    const CRowTexts spaced = Texts({{kColCntr, "x "}, {kColDate, "y,"}});
    EXPECT_EQ(BuildRowLine(spaced, four, ", ", nullptr), "x , y\r\n");
    // An empty separator: columns run into each other, nothing is trimmed.
    EXPECT_EQ(BuildRowLine(spaced, four, "", nullptr), "x y,\r\n");
    // No columns at all: empty lines.
    EXPECT_EQ(BuildHeaderLine(CColumnFlags{}, "|", nullptr), "\r\n");
    EXPECT_EQ(BuildRulerLine(CColumnFlags{}, CColumnWidths{}), "\r\n");
}

TEST(ExportLines, AsciiPaddingAndRuler) {
    CColumnWidths widths{};
    widths[kColCntr] = 5;
    widths[kColDate] = 10;
    widths[kColAddInfo] = 7;
    const CColumnFlags flags = OnlyColumns({kColCntr, kColDate, kColAddInfo});
    EXPECT_EQ(BuildHeaderLine(flags, "|", &widths), "Cntr |Date      |AddInfo\r\n");
    EXPECT_EQ(BuildRulerLine(flags, widths), "-----+----------+-------+\r\n");
    // The padding of an empty last cell stays; only the separator goes.
    const CRowTexts row = Texts({{kColCntr, "    1"}, {kColDate, "2011/06/30"}});
    EXPECT_EQ(BuildRowLine(row, flags, "|", &widths), "    1|2011/06/30|       \r\n");
    // A separator with a blank removes the padding at the end too.
    EXPECT_EQ(BuildRowLine(row, flags, " | ", &widths), "    1 | 2011/06/30\r\n");
    // Longer texts are never cut.
    EXPECT_EQ(PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(PadRight("ab", 4), "ab  ");
}

class ExportFile : public ::testing::Test {
  protected:
    void SetUp() override {
        CEventFileBuilder file(2, 0, {192, 168, 1, 10}, 0x10);
        CRecordSpec first;
        first.info = "PS-24";
        file.Record(first);
        CRecordSpec second;
        second.eventWord = 0xB407;
        second.second = 10;
        file.Record(second);
        file.Empty(1);
        bytes = file.Bytes();
        ASSERT_TRUE(fixture.Open(bytes).IsOk());
    }

    CExportView View(const CColumnFlags& flags, const std::string& separator) const {
        return {fixture.last.infoLines, fixture.last.rows, fixture.last.widths, flags, separator};
    }

    CHistoryFixture fixture;
    std::string bytes;
};

TEST_F(ExportFile, CsvAndAsciiFilesAsShown) {
    const CColumnFlags flags = OnlyColumns({kColCntr, kColTime, kColText, kColAddInfo});
    const std::string sep = ";";
    const std::string csv = fixture.dir.File("out.csv");
    ASSERT_TRUE(ExportToFile(EExportFormat::kCsv, View(flags, sep), csv).IsOk());
    std::string expected;
    for (const std::string& line : fixture.last.infoLines) {
        expected += line + "\r\n";
    }
    const std::string summary = expected;
    expected += "Cntr;Time;Text;AddInfo\r\n";
    expected += "    2;14:05:10;Module missing\r\n";
    expected += "    1;14:05:09;Cpu started;PS-24\r\n";
    EXPECT_EQ(ReadBytes(csv), expected);

    const std::string txt = fixture.dir.File("out.txt");
    const std::string bar = "|";
    ASSERT_TRUE(ExportToFile(EExportFormat::kAscii, View(flags, bar), txt).IsOk());
    EXPECT_EQ(ReadBytes(txt), summary +
                                  "Cntr |Time    |Text          |AddInfo\r\n"
                                  "-----+--------+--------------+-------+\r\n"
                                  "    2|14:05:10|Module missing|       \r\n"
                                  "    1|14:05:09|Cpu started   |PS-24  \r\n");
}

TEST_F(ExportFile, FilterThatShowsNothingStillExportsTheHeader) {
    fixture.filter.mode = kFilterTaskId;
    fixture.filter.taskId = 99;
    fixture.Refresh();
    const CColumnFlags flags = OnlyColumns({kColCntr});
    const std::string csv = fixture.dir.File("none.csv");
    const std::string sep = ";";
    ASSERT_TRUE(ExportToFile(EExportFormat::kCsv, View(flags, sep), csv).IsOk());
    const std::string written = ReadBytes(csv);
    EXPECT_NE(written.find("  Events : 0 / new: 0\r\nCntr\r\n"), std::string::npos);
    EXPECT_EQ(written.substr(written.size() - 6), "Cntr\r\n");
}

TEST_F(ExportFile, AFailedWriteLeavesNoFileAndKeepsTheOldOne) {
    const CColumnFlags flags = DefaultColumnFlags();
    const std::string sep = ";";
    // A directory that does not exist: the file cannot be created.
    const std::string nowhere = fixture.dir.File("no/such/dir/out.csv");
    CStatus status = ExportToFile(EExportFormat::kCsv, View(flags, sep), nowhere);
    EXPECT_EQ(status.Message().text, "Error writing file:\n" + nowhere);
    EXPECT_EQ(status.Message().caption, "7316 - RZ5 Ethernet CPU - Error");

#if !defined(_WIN32)
    // The file system refuses the bytes half-way (a file size limit, which
    // only POSIX sets per process): the old file under the name stays as it was.
    const std::string existing = fixture.dir.File("keep.csv");
    WriteBytes(existing, "old contents");
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        CStatus full = ExportToFile(EExportFormat::kCsv, View(flags, sep), existing);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(full.Message().text, "Error writing file:\n" + existing);
        EXPECT_EQ(ReadBytes(existing), "old contents");
    }
#endif
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(fixture.dir.Path())) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// An export over the event file it is made from would destroy the station's
// history, whatever name leads there; Save As onto it writes the same bytes.
TEST_F(ExportFile, AnExportOntoTheEventFileIsRefused) {
    const std::string& events = fixture.path;
#if !defined(_WIN32)
    // Windows lets only administrators (or developer mode) make symbolic links.
    std::filesystem::create_symlink(events, fixture.dir.File("link.bin"));
#endif
    std::filesystem::create_hard_link(events, fixture.dir.File("hard.bin"));
    std::filesystem::create_directory(fixture.dir.File("folder"));
    const struct {
        std::string target;
        std::string message;  // empty: the export may go there
    } cases[] = {
        {events, "The output would overwrite the event file:\n" + events},
#if !defined(_WIN32)
        {fixture.dir.File("link.bin"),
         "The output would overwrite the event file:\n" + fixture.dir.File("link.bin")},
#endif
        {fixture.dir.File("hard.bin"),
         "The output would overwrite the event file:\n" + fixture.dir.File("hard.bin")},
        {fixture.dir.File("folder"), "Error writing file:\n" + fixture.dir.File("folder")},
        {fixture.dir.File("events.csv"), ""},
    };
    for (const auto& c : cases) {
        const CStatus status = CheckExportTarget(c.target, events);
        EXPECT_EQ(status.IsOk(), c.message.empty()) << c.target;
        EXPECT_EQ(status.Message().text, c.message);
    }
    EXPECT_TRUE(CheckExportTarget(events, "").IsOk());
    EXPECT_EQ(ReadBytes(events), bytes);

    ASSERT_TRUE(SaveEventFile(fixture.history, events).IsOk());
    EXPECT_EQ(ReadBytes(events), bytes);
}

TEST_F(ExportFile, SaveAsCopiesTheBufferByteForByte) {
    const std::string saved = fixture.dir.File("saved.bin");
    ASSERT_TRUE(SaveEventFile(fixture.history, saved).IsOk());
    EXPECT_EQ(ReadBytes(saved), bytes);

    // Sizes at and around the 1024-byte block of the original copy loop.
    for (size_t size : {1024u, 2048u, 1040u}) {
        CEventFileBuilder file;
        std::string exact = file.Bytes() + std::string(size - 16, '\x11');
        CHistoryFixture other;
        ASSERT_TRUE(other.Open(exact).IsOk());
        ASSERT_TRUE(SaveEventFile(other.history, saved).IsOk());
        EXPECT_EQ(ReadBytes(saved), exact);
    }
    EXPECT_EQ(SavedFileTitle(fixture.dir.File("192.168.1.10_AR_131015_1425.bin")),
              "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: 192.168.1.10_AR_131015_1425.bin>");

    CloseHistory(fixture.history);
    EXPECT_EQ(SaveEventFile(fixture.history, saved).Message().text, "No data for export loaded");
    EXPECT_EQ(CheckDataLoaded(fixture.history).Message().text, "No data for export loaded");
}

TEST_F(ExportFile, DefaultFileNameOfStationTagAndLoadTime) {
#if defined(_WIN32)
    ::_putenv_s("TZ", "UTC");
    ::_tzset();
#else
    ::setenv("TZ", "UTC", 1);
    ::tzset();
#endif
    fixture.history.loadTime = 1381847100;  // 2013-10-15 14:25 UTC
    EXPECT_EQ(DefaultFileName(fixture.history), "192.168.1.10_AR_131015_1425");
    fixture.history.loadedSource.fileCode = 0x77;
    EXPECT_EQ(DefaultFileName(fixture.history), "192.168.1.10_xx_131015_1425");
}

}  // namespace

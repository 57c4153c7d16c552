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
#include "core/view/output_block.h"
#include "core/view/save_event_file.h"
#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

// Checks the text export from single lines up to whole files, and the saving of the event file
// itself. The line tests feed hand-made cells and widths to the line builders; the record test
// then holds the direct path from record to line against the path through the rows' texts. The
// file tests share a fixture with one opened event file, whose last refresh supplies the summary
// lines, rows and widths of each export, so a changed filter counts only after another refresh.
// Failed writes, refused targets and a closed history are checked by their messages and by what is
// left on disk.
CColumnFlags OnlyColumns(std::initializer_list<size_t> shown) {
    CColumnFlags flags{};
    for (size_t column : shown) {
        flags[column] = 1;
    }
    return flags;
}

// Cells that are not listed stay empty strings, which is how the tests get rows with empty columns
// at the end.
CRowTexts Texts(std::initializer_list<std::pair<size_t, const char*>> cells) {
    CRowTexts texts;
    for (const auto& [column, text] : cells) {
        texts[column] = text;
    }
    return texts;
}

// The trim works on the finished line and takes off separator characters from its end. Cells a, b
// and two empty ones joined by semicolons end in a run of semicolons, and only a;b is left.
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
    // The trim does not know where a cell ends: the comma that belongs to the cell "y," goes
    // together with the separators after it. The blank inside "x " stays, because it is not at the
    // end of the line.
    EXPECT_EQ(BuildRowLine(spaced, four, ", ", nullptr), "x , y\r\n");
    // An empty separator: columns run into each other, nothing is trimmed.
    EXPECT_EQ(BuildRowLine(spaced, four, "", nullptr), "x y,\r\n");
    // No columns at all: empty lines.
    EXPECT_EQ(BuildHeaderLine(CColumnFlags{}, "|", nullptr), "\r\n");
    EXPECT_EQ(BuildRulerLine(CColumnFlags{}, CColumnWidths{}), "\r\n");
}

// With widths the cells are padded with blanks on the right, and the ruler draws one dash per
// character of width and a plus after each column. Width 5 turns Cntr into four letters and one
// blank, above five dashes.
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

// Records of every shape a text can take: each address type, each
// priority and unknown codes, bytes out of their ranges, additional
// information of characters (with a zero inside, with separator characters
// at its end), of hex bytes (up to 127), cut by the end of the file.
std::string OddRecordsFile() {
    CEventFileBuilder file;
    // Ten addresses against eight event words: their pairs repeat only after 40 records, the least
    // common multiple, so the loop of 40 meets each of its pairs once.
    const uint16_t addresses[] = {0x0000, 0x0100, 0x0200, 0x1F00, 0x2FF0,
                                  0x2030, 0x3000, 0x4000, 0x5000, 0xF123};
    const uint16_t eventWords[] = {0x5001, 0xB407, 0x8805, 0xEC05, 0x2001, 0x0000, 0xFFFF, 0x3ABC};
    for (size_t i = 0; i < 40; ++i) {
        CRecordSpec fields;
        fields.address = addresses[i % std::size(addresses)];
        fields.eventWord = eventWords[i % std::size(eventWords)];
        // The casts wrap on purpose-sized products: i = 7 gives 259, stored as 3. The values
        // therefore jump about the whole byte range instead of rising steadily.
        fields.taskId = static_cast<uint8_t>(i * 37);  // mostly past the task list
        fields.repeat = static_cast<uint8_t>(i * 53);
        // The largest product, 39 * 1657 = 64623, still fits 16 bits. From i = 31 on the value is
        // above 50000 ticks of 20 microseconds, which is more than a full second.
        fields.ticks = static_cast<uint16_t>(i * 1657);
        fields.year = static_cast<uint8_t>(i * 7);
        // Every third month is 123, and i = 13 and i = 26 give month 0, so both ends of the valid
        // range are passed.
        fields.month = static_cast<uint8_t>(i % 3 == 0 ? 123 : i % 13);
        fields.hour = static_cast<uint8_t>(i % 5 == 0 ? 200 : i % 24);
        switch (i % 6) {
            case 0:
                break;
            case 1:
                // The explicit length keeps the zero byte and the characters behind it in the
                // record; the semicolons then follow as part of the information.
                fields.info = std::string("ab\0cd", 5) + ";;";
                break;
            case 2:
                // The text ends in characters that are also used as separators below, so the trim
                // at the end of the line has to cut into the cell in the same way on both paths.
                fields.info = "ends in blanks  ;|";
                break;
            case 3:
                fields.infoHex = true;
                fields.info = std::string(127, '\xA5');
                break;
            case 4:
                fields.infoHex = true;
                fields.info = "\x00\x01\xFF";
                break;
            case 5:
                fields.info = std::string(120, 'W');
                break;
        }
        file.Record(fields);
    }
    CRecordSpec cut;  // eight continuation slots announced, one there
    cut.descriptor = 0x7F;
    cut.info = "only sixteen....";
    // This record has to stay the last one: anything written after it would fill the continuation
    // slots it announces, and the information would no longer be cut by the end of the file.
    file.Record(cut);
    return file.Bytes();
}

// The lines an export makes straight from the records are those made from
// the rows' texts, for every separator, column set and width; the texts
// are those of the record's own functions.
TEST(RecordLines, AreTheLinesOfTheRowsTexts) {
    CHistoryFixture fixture;
    // Every row, the Debug ones too.
    fixture.filter.mode = kFilterPriority;
    fixture.filter.priorityFlags.fill(1);
    ASSERT_TRUE(fixture.Open(OddRecordsFile()).IsOk());
    const CEventList& rows = fixture.last.rows;
    // Guards the loops below, which would pass without comparing anything if the filter let no
    // rows through.
    ASSERT_GT(rows.RowCount(), 30u);

    CColumnFlags all;
    all.fill(1);
    // A width of 40 pads the short cells but is less than the 120 characters of the longest
    // character information, so both padding and overlong cells occur. The all-zero widths below
    // must give the same cells as no padding, since texts are never cut.
    CColumnWidths wide;
    wide.fill(40);
    const CColumnWidths narrow{};
    const CColumnFlags columnSets[] = {
        all,
        DefaultColumnFlags(),
        OnlyColumns({kColAddInfo}),
        OnlyColumns({kColCntr}),
        OnlyColumns({kColText, kColRep, kColAddInfo}),
        CColumnFlags{},
    };
    // Six column sets, eight separators and four width choices give 192 combinations. The
    // separators with blanks matter most with widths, because the trim then removes padding as
    // well.
    const std::string separators[] = {";", "|", " | ", ", ", "", "  ", "\t", ";|"};
    const CColumnWidths* widthSets[] = {nullptr, &fixture.last.widths, &wide, &narrow};
    for (const CColumnFlags& flags : columnSets) {
        for (const std::string& separator : separators) {
            for (const CColumnWidths* widths : widthSets) {
                // One writer serves all rows of a combination, so anything it carried over from
                // one row to the next would show as a difference in the later lines.
                const CRecordLineWriter writer(rows.Texts(), flags, separator, widths);
                COutputBlock direct;
                std::string expected;
                // The same texts object is filled again for each row. GetRowTexts has to set every
                // cell, or a text of the row before would appear in the expected line.
                CRowTexts texts;
                for (size_t row = 0; row < rows.RowCount(); ++row) {
                    writer.Append(direct, rows.RecordAt(row), rows.Row(row).counter);
                    rows.GetRowTexts(row, texts);
                    AppendRowLine(expected, texts, flags, separator, widths);
                }
                // The comparison is made once per combination over all lines together, which also
                // covers the line ends between the rows.
                ASSERT_EQ(direct.View(), expected)
                    << "separator '" << separator << "', widths " << (widths != nullptr);
            }
        }
    }

    // The first half only shows that two paths agree; this half ties the cells to the record's own
    // functions, so that a mistake common to both paths is found too.
    CRowTexts texts;
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        SCOPED_TRACE(row);
        rows.GetRowTexts(row, texts);
        CEventRecord record = rows.RecordAt(row);
        std::string counter;
        AppendCounterText(counter, rows.Row(row).counter);
        EXPECT_EQ(texts[kColCntr], counter);
        EXPECT_EQ(texts[kColDate], record.GetDateText());
        EXPECT_EQ(texts[kColTime], record.GetTimeText());
        EXPECT_EQ(texts[kColMs], record.GetMsText());
        EXPECT_EQ(texts[kColUs], record.GetUsText());
        EXPECT_EQ(texts[kColId], record.GetTaskIdText());
        // The task name and the event text come from the rows' text source, because the record
        // itself carries only their numbers.
        EXPECT_EQ(texts[kColName], rows.Texts().GetTaskName(record.TaskId()));
        EXPECT_EQ(texts[kColAdr], record.GetAddressText());
        EXPECT_EQ(texts[kColPrio], record.GetPriorityText());
        std::string code;
        record.AppendEventCodeText(code);
        EXPECT_EQ(texts[kColCode], code);
        EXPECT_EQ(texts[kColText], rows.Texts().GetEventText(record.EventCode()));
        EXPECT_EQ(texts[kColRep], record.GetRepeatText());
        EXPECT_EQ(texts[kColAddInfo], record.GetAddInfoText());
    }
}

// Opens a file of two events and one empty slot before each test and keeps its bytes, so that a
// test can tell whether the event file or a copy of it is still exact.
class ExportFile : public ::testing::Test {
  protected:
    void SetUp() override {
        CEventFileBuilder file(2, 0, {192, 168, 1, 10}, 0x10);
        CRecordSpec first;
        first.info = "PS-24";
        file.Record(first);
        CRecordSpec second;
        // The second event is one second later than the first and has no additional information,
        // which gives the exports a newest row with an empty last column.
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
    // The summary lines are the same in both formats, so they are set aside here, before the CSV
    // header and rows are added.
    const std::string summary = expected;
    expected += "Cntr;Time;Text;AddInfo\r\n";
    // The counter is right-aligned to five characters even in CSV. The newer event has no AddInfo,
    // so its line ends after the text without a separator.
    expected += "    2;14:05:10;Module missing\r\n";
    expected += "    1;14:05:09;Cpu started;PS-24\r\n";
    EXPECT_EQ(ReadBytes(csv), expected);

    const std::string txt = fixture.dir.File("out.txt");
    const std::string bar = "|";
    // The widths come from the longest text of a column, header included: Module missing makes
    // Text 14 wide, while AddInfo keeps the 7 of its header because PS-24 is shorter.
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
    // View reads the result of the last refresh, so without this call the export would still show
    // both events.
    fixture.Refresh();
    const CColumnFlags flags = OnlyColumns({kColCntr});
    const std::string csv = fixture.dir.File("none.csv");
    const std::string sep = ";";
    ASSERT_TRUE(ExportToFile(EExportFormat::kCsv, View(flags, sep), csv).IsOk());
    const std::string written = ReadBytes(csv);
    EXPECT_NE(written.find("  Events : 0 / new: 0\r\nCntr\r\n"), std::string::npos);
    // The last six characters are Cntr and the line end, which proves that no row follows the
    // header.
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
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write call fails instead, and the export can report it.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process is allowed to put
        // the old value back afterwards.
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The limit holds for every file the process writes, so it covers just this call and is
        // lifted before the checks, whose own output may go to a file.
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
    // A hard link is a second name for the same file and has no target path to follow, so
    // comparing path texts would miss it.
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
        // CheckExportTarget only judges the path; no export is written here. The message names the
        // target as given, not the event file it leads to.
        const CStatus status = CheckExportTarget(c.target, events);
        EXPECT_EQ(status.IsOk(), c.message.empty()) << c.target;
        EXPECT_EQ(status.Message().text, c.message);
    }
    // An empty event path means there is no event file to protect, so even this target is
    // accepted.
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
        // The filler of size - 16 bytes is 1008, 2032 and 1024 bytes long and follows what the
        // builder gives without records.
        CEventFileBuilder file;
        std::string exact = file.Bytes() + std::string(size - 16, '\x11');
        CHistoryFixture other;
        ASSERT_TRUE(other.Open(exact).IsOk());
        // Each pass saves over the file of the pass before. The last size, 1040, is smaller than
        // the 2048 before it, so a tail left from the old contents would fail the comparison.
        ASSERT_TRUE(SaveEventFile(other.history, saved).IsOk());
        EXPECT_EQ(ReadBytes(saved), exact);
    }
    EXPECT_EQ(SavedFileTitle(fixture.dir.File("192.168.1.10_AR_131015_1425.bin")),
              "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: 192.168.1.10_AR_131015_1425.bin>");

    // Closing comes last because the saves above need the loaded bytes. Afterwards both the save
    // and the check report the missing data.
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
    // The name shows the load time in local time, so the zone is fixed to UTC first; otherwise the
    // expected 1425 would depend on the machine.
    fixture.history.loadTime = 1381847100;  // 2013-10-15 14:25 UTC
    EXPECT_EQ(DefaultFileName(fixture.history), "192.168.1.10_AR_131015_1425");
    // A file code without a known tag gives xx in the name, and the station and time parts stay
    // the same.
    fixture.history.loadedSource.fileCode = 0x77;
    EXPECT_EQ(DefaultFileName(fixture.history), "192.168.1.10_xx_131015_1425");
}

}  // namespace

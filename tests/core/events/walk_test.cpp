// The walk over the ring of record slots: which entries become rows, in
// which order, with which counters, and what the summary says.
#include <gtest/gtest.h>

#include "core/events/event_file_header.h"
#include "core/events/ring_walk.h"
#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

// An entry that carries its slot number in its seconds, to tell rows apart.
CRecordSpec Entry(int slot, std::string info = {}) {
    CRecordSpec fields;
    fields.second = static_cast<uint8_t>(slot % 60);
    fields.minute = static_cast<uint8_t>(slot / 60);
    fields.taskId = 1;
    fields.info = std::move(info);
    return fields;
}

// Slots 'first' to 'last' filled with one-slot entries.
void Entries(CEventFileBuilder& file, int first, int last) {
    for (int slot = first; slot <= last; ++slot) {
        file.Record(Entry(slot));
    }
}

struct CWalkCase {
    const char* name;
    std::string bytes;
    std::vector<uint32_t> slotsInListOrder;
    const char* records;
};

std::vector<CWalkCase> WalkCases() {
    std::vector<CWalkCase> cases;
    {
        CEventFileBuilder file;
        Entries(file, 1, 5);
        file.Empty(5);
        cases.push_back({"plain ring ended by an empty slot", file.Bytes(), {5, 4, 3, 2, 1}, "6"});
    }
    {
        CEventFileBuilder file(2, 1);
        Entries(file, 1, 3);
        file.Empty(2);
        Entries(file, 6, 10);
        cases.push_back({"wrapped ring: oldest behind the gap, then slot 1 on",
                         file.Bytes(),
                         {3, 2, 1, 10, 9, 8, 7, 6},
                         "8"});
    }
    {
        CEventFileBuilder file(2, 1);
        file.Empty(2);
        Entries(file, 3, 5);
        cases.push_back({"wrapped ring with slot 1 empty", file.Bytes(), {5, 4, 3}, "3"});
    }
    {
        CEventFileBuilder file;
        file.Empty(1);
        Entries(file, 2, 4);
        cases.push_back({"slot 1 empty without rollover", file.Bytes(), {}, "1"});
    }
    {
        CEventFileBuilder file;
        cases.push_back({"header only", file.Bytes(), {}, "0"});
    }
    {
        CEventFileBuilder file;
        Entries(file, 1, 4);
        file.Empty(1);
        cases.push_back({"the last slot is the only empty one", file.Bytes(), {4, 3, 2, 1}, "5"});
    }
    // A full file has no gap: every entry in file order, with or without rollover.
    for (int rollover : {0, 3}) {
        CEventFileBuilder file(2, static_cast<uint8_t>(rollover));
        Entries(file, 1, 6);
        cases.push_back(
            {rollover ? "full wrapped file" : "full file", file.Bytes(), {6, 5, 4, 3, 2, 1}, "6"});
    }
    {
        // The search for the end runs into slot N through continuation slots.
        CEventFileBuilder file;
        Entries(file, 1, 3);
        file.Record(Entry(4, std::string(20, 'i')));  // slots 5 and 6
        cases.push_back(
            {"full file ending in continuation slots", file.Bytes(), {4, 3, 2, 1}, "6"});
    }
    {
        // Continuation slots of zero bytes are not the end of the data.
        CEventFileBuilder file;
        file.Record(Entry(1, std::string(32, '\0')));  // slots 2 and 3 all zero
        Entries(file, 4, 5);
        file.Empty(2);
        cases.push_back({"zero continuation slots", file.Bytes(), {5, 4, 1}, "6"});
    }
    {
        // A stray empty slot among the oldest entries is skipped, not shown.
        CEventFileBuilder file(2, 1);
        Entries(file, 1, 2);
        file.Empty(2);
        file.Record(Entry(5));
        file.Empty(1);
        file.Record(Entry(7));
        cases.push_back({"empty slot among the oldest entries", file.Bytes(), {2, 1, 7, 5}, "5"});
    }
    {
        // A partial slot at the end is never an event.
        CEventFileBuilder file(2, 1);
        Entries(file, 1, 2);
        file.Empty(1);
        Entries(file, 4, 5);
        file.Tail("\x01\x02\x03");
        cases.push_back({"partial last slot, wrapped", file.Bytes(), {2, 1, 5, 4}, "4"});
    }
    {
        CEventFileBuilder file;
        Entries(file, 1, 3);
        file.Tail(std::string(15, '\x07'));
        cases.push_back({"partial last slot, no empty slot", file.Bytes(), {3, 2, 1}, "3"});
    }
    {
        // Announced continuation slots beyond the end of the file.
        CEventFileBuilder file(2, 1);
        Entries(file, 1, 1);
        file.Empty(1);
        file.Record(Entry(3));
        CRecordSpec truncated = Entry(4);
        truncated.descriptor = 0x7F;  // eight continuation slots, none there
        file.Record(truncated);
        cases.push_back({"continuation beyond the end", file.Bytes(), {1, 4, 3}, "3"});
    }
    return cases;
}

TEST(Walk, RowsInListOrderForEveryRingShape) {
    for (const CWalkCase& c : WalkCases()) {
        SCOPED_TRACE(c.name);
        CHistoryFixture fixture;
        ASSERT_TRUE(fixture.Open(c.bytes).IsOk());
        const CRefreshResult& result = fixture.last;
        EXPECT_TRUE(result.status.IsOk());
        EXPECT_EQ(fixture.RowSlots(), c.slotsInListOrder);
        EXPECT_EQ(result.records, c.records);
        EXPECT_EQ(result.dbSize, std::to_string(c.bytes.size() / 16 - 1));

        // Counters run from 1 at the bottom upwards.
        std::vector<uint32_t> counters;
        for (size_t i = c.slotsInListOrder.size(); i > 0; --i) {
            counters.push_back(static_cast<uint32_t>(i));
        }
        EXPECT_EQ(fixture.RowCounters(), counters);
        EXPECT_EQ(result.infoLines.back(), "  Events : " + std::to_string(counters.size()) +
                                               " / new: " + std::to_string(counters.size()));
        for (size_t row = 0; row < result.rows.RowCount(); ++row) {
            EXPECT_NE(fixture.Cell(row, kColDate), "2000/00/00") << "row " << row;
        }
    }
}

// The walk on its own: bytes, a filter and an empty catalogue snapshot, no
// history, no load. The same rows as through Open File, and the observer sees
// each shown row's texts once, oldest first.
TEST(Walk, WalksBytesWithoutAHistory) {
    for (const CWalkCase& c : WalkCases()) {
        SCOPED_TRACE(c.name);
        const CEventBuffer buffer(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
        const std::optional<CEventFileHeader> header = ReadEventFileHeader(buffer);
        ASSERT_TRUE(header.has_value());
        std::vector<std::string> observedCounters;
        CNoProgress progress;
        CWalkObservers observers;
        observers.texts = [&](const CRowTexts& texts) {
            observedCounters.push_back(texts[kColCntr]);
        };
        const CRingWalk walk = WalkEventRing(buffer, header->IsWrapped(), CQuery{},
                                             CEventTextSnapshot{}, progress, observers);

        std::vector<uint32_t> slots;
        for (const CEventRow& row : walk.rows) {
            slots.push_back(row.slot);
        }
        EXPECT_EQ(slots, c.slotsInListOrder);
        EXPECT_EQ(std::to_string(walk.records), c.records);
        EXPECT_EQ(walk.slotCount, static_cast<int64_t>(c.bytes.size() / 16) - 1);
        EXPECT_EQ(walk.EventCount(), static_cast<int32_t>(c.slotsInListOrder.size()));
        std::vector<std::string> counters;
        for (size_t i = 1; i <= c.slotsInListOrder.size(); ++i) {
            counters.push_back(std::string(5 - std::to_string(i).size(), ' ') + std::to_string(i));
        }
        EXPECT_EQ(observedCounters, counters);
    }
}

TEST(Walk, FilteredEntryWithContinuationSlotsIsSteppedOver) {
    CEventFileBuilder file;
    CRecordSpec hidden = Entry(1, std::string(20, 'h'));
    hidden.taskId = 2;
    file.Record(hidden);  // slots 1 to 3
    file.Record(Entry(4, "shown"));
    file.Empty(1);
    CHistoryFixture fixture;
    fixture.filter.mode = kFilterTaskId;
    fixture.filter.taskId = 1;
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    EXPECT_EQ(fixture.RowSlots(), std::vector<uint32_t>{4});
    EXPECT_EQ(fixture.Cell(0, kColAddInfo), "shown");
}

TEST(Walk, ProgressCountsDbSizeAndRecords) {
    struct CProgressLog : IProgressSink {
        void SetAccessText(const std::string& text) override { access.push_back(text); }
        void SetDbSize(const std::string& text) override { dbSize = text; }
        void SetRecordCount(const std::string& text) override { records = text; }
        void StartProgress(int64_t n) override { range = n; }
        void StepProgress() override { ++steps; }
        std::vector<std::string> access;
        std::string dbSize, records;
        int64_t range = -1, steps = 0;
    } log;
    CEventFileBuilder file(2, 1);
    Entries(file, 1, 3);
    file.Empty(2);
    Entries(file, 6, 10);
    CHistoryFixture fixture;
    WriteBytes(fixture.path, file.Bytes());
    ChooseLocalFile(fixture.history, fixture.path);
    ASSERT_TRUE(LoadEventFile(fixture.history, log).IsOk());
    EXPECT_EQ(log.access, (std::vector<std::string>{"open diagnosis file", "reading information",
                                                    "data ready"}));
    static_cast<void>(RefreshEventList(fixture.history, fixture.filter, fixture.catalog, log));
    EXPECT_EQ(log.dbSize, "10");
    EXPECT_EQ(log.records, "8");
    EXPECT_EQ(log.range, 8);
    EXPECT_GE(log.steps, 8);
}

TEST(Walk, NewCountAgainstThePreviousRefresh) {
    CEventFileBuilder file;
    Entries(file, 1, 20);
    file.Empty(10);
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    EXPECT_EQ(fixture.last.infoLines.back(), "  Events : 20 / new: 20");
    EXPECT_FALSE(fixture.last.rows.IsNew(0));  // the first look at a file marks nothing

    ASSERT_TRUE(fixture.Update(file.Bytes()).IsOk());
    EXPECT_EQ(fixture.last.infoLines.back(), "  Events : 20 / new: 0");

    CEventFileBuilder grown;
    Entries(grown, 1, 23);
    grown.Empty(7);
    ASSERT_TRUE(fixture.Update(grown.Bytes()).IsOk());
    EXPECT_EQ(fixture.last.infoLines.back(), "  Events : 23 / new: 3");
    // The three new events are the top rows.
    EXPECT_TRUE(fixture.last.rows.IsNew(0));
    EXPECT_TRUE(fixture.last.rows.IsNew(2));
    EXPECT_FALSE(fixture.last.rows.IsNew(3));

    // A stricter filter shows fewer events than before: nothing is new.
    fixture.filter.mode = kFilterTaskId;
    fixture.filter.taskId = 9;
    fixture.Refresh();
    EXPECT_EQ(fixture.last.infoLines.back(), "  Events : 0 / new: 0");

    // Opening the file anew starts counting from 1 again.
    fixture.filter.mode = kFilterNone;
    ASSERT_TRUE(fixture.Open(grown.Bytes()).IsOk());
    EXPECT_EQ(fixture.last.infoLines.back(), "  Events : 23 / new: 23");
}

TEST(Walk, ColumnWidthsAreTheLongestTextsHeaderIncluded) {
    CEventFileBuilder file;
    CRecordSpec fields = Entry(1, "twelve chars");
    fields.repeat = 200;
    fields.eventWord = 0x5002;
    file.Record(fields);
    file.Empty(1);
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    const CColumnWidths expected = {5, 10, 8, 3, 3, 4, 6, 7, 4, 6, 15, 3, 12};
    EXPECT_EQ(fixture.last.widths, expected);
    EXPECT_EQ(fixture.Cell(0, kColName), "IoScan");
    EXPECT_EQ(fixture.Cell(0, kColText), "msg not defined");
}

TEST(Walk, RowTextsComeFromTheCatalogueOfTheirRefresh) {
    CEventFileBuilder file;
    CRecordSpec fields = Entry(1);
    fields.eventWord = 0xB407;
    file.Record(fields);
    file.Empty(1);
    CHistoryFixture fixture;
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    const CEventList before = fixture.last.rows;
    EXPECT_EQ(before.GetCellText(0, kColText), "Module missing");

    // An edited class file shows at the next refresh; rows of the earlier
    // refresh keep their texts.
    WriteBytes(fixture.dir.File("Class1.ini"), "[EventClass1]\r\nmsg7=Module removed\r\n");
    fixture.Refresh();
    EXPECT_EQ(fixture.Cell(0, kColText), "Module removed");
    EXPECT_EQ(before.GetCellText(0, kColText), "Module missing");
}

}  // namespace

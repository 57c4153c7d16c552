// Rows of several histories read as one by time stamp: newest first, each
// history's own order kept, equal time stamps in the order the histories
// were given.
#include "core/events/merged_lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

// An event at second s and tick t of 14:05, its task telling its station.
CRecordSpec At(int second, uint16_t ticks, uint8_t station) {
    CRecordSpec fields;
    fields.second = static_cast<uint8_t>(second);
    fields.ticks = ticks;
    fields.taskId = station;
    return fields;
}

struct CStation {
    std::unique_ptr<CHistoryFixture> history = std::make_unique<CHistoryFixture>();
};

// The file's events in time order; they become its list newest first.
CStation Station(const std::vector<CRecordSpec>& events) {
    CStation station;
    CEventFileBuilder file;
    for (const CRecordSpec& event : events) {
        file.Record(event);
    }
    file.Empty(1);
    EXPECT_TRUE(station.history->Open(file.Bytes()).IsOk());
    return station;
}

TEST(MergedLists, InterleavedAndEqualTimeStamps) {
    // Station 0 and 2 share time stamps with station 1; station 2's clock
    // was set back between its second and third event.
    std::vector<CStation> stations;
    stations.push_back(Station({At(1, 0, 0), At(3, 0, 0), At(5, 100, 0)}));
    stations.push_back(Station({At(2, 0, 1), At(3, 0, 1), At(5, 100, 1), At(6, 0, 1)}));
    stations.push_back(Station({At(3, 0, 2), At(7, 0, 2), At(4, 0, 2)}));
    std::vector<const CEventList*> lists;
    for (const CStation& station : stations) {
        lists.push_back(&station.history->last.rows);
    }
    std::vector<std::string> merged;
    for (const CMergedRow& row : MergeByTime(lists)) {
        const CEventList& list = *lists[row.list];
        merged.push_back(std::to_string(row.list) + "@" + list.GetCellText(row.row, kColTime) +
                         "." + list.GetCellText(row.row, kColUs));
    }
    // Equal time stamps in the order of the lists (14:05:05 and 14:05:03);
    // station 2's events never change places among themselves: its newest
    // entry, 14:05:04, waits until it is the newest of the heads, and
    // 14:05:07 comes after it.
    EXPECT_EQ(merged, (std::vector<std::string>{
                          "1@14:05:06.000", "0@14:05:05.000", "1@14:05:05.000", "2@14:05:04.000",
                          "2@14:05:07.000", "0@14:05:03.000", "1@14:05:03.000", "2@14:05:03.000",
                          "1@14:05:02.000", "0@14:05:01.000"}));
    EXPECT_EQ(MergeByTime({}).size(), 0u);
}

TEST(MergedLists, ChosenRowsOfEachList) {
    std::vector<CStation> stations;
    stations.push_back(Station({At(1, 0, 0), At(2, 0, 0), At(3, 0, 0)}));
    stations.push_back(Station({At(2, 0, 1), At(4, 0, 1)}));
    const std::vector<const CEventList*> lists = {&stations[0].history->last.rows,
                                                  &stations[1].history->last.rows};
    // Rows 0 and 2 of the first list (14:05:03 and :01), row 1 of the second (:02).
    const std::vector<CMergedRow> merged = MergeByTime(lists, {{0, 2}, {1}});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].list, 0u);
    EXPECT_EQ(merged[0].row, 0u);
    EXPECT_EQ(merged[1].list, 1u);
    EXPECT_EQ(merged[1].row, 1u);
    EXPECT_EQ(merged[2].list, 0u);
    EXPECT_EQ(merged[2].row, 2u);
}

}  // namespace

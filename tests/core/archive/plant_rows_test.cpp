// The plant overview's rows: the list's stations matched with the archived
// ones, the newest fetch state of each, and the order of urgency.
#include "core/archive/plant_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The fetch state stays empty here, so a test that needs one sets it on the result. By default the
// station has no new severe events and no gaps.
CStationOverview Archived(int64_t id, const std::string& name, const std::string& host,
                          CNewSevereCounts fresh = {}, int64_t gaps = 0) {
    CStationOverview station;
    station.station.id = id;
    station.station.name = name;
    station.station.gaps = gaps;
    station.host = host;
    station.fresh = fresh;
    return station;
}

// A failingSince of 0 means the fetch succeeded, so answeredAt becomes checkedAt. State("a", 100,
// 10, false) instead gives answeredAt 0 and failingSince 10.
CFetchStateRecord State(const std::string& host, int64_t checkedAt, int64_t failingSince = 0,
                        bool reachable = true) {
    return {host, 0, checkedAt, failingSince == 0 ? checkedAt : 0, failingSince, reachable, ""};
}

TEST(PlantRows, TheListsStationsFindTheirArchivedOnesAndTheNewestFetchState) {
    CPlantOverview overview;
    overview.stations = {
        Archived(1, "boiler", "127.0.0.1:2121"),
        // Named by its header address and never fetched: the list's entry on port 21.
        Archived(2, "192.168.0.20", ""),
        Archived(3, "press", "192.168.0.30"),
    };
    overview.stations[2].fetch = State("192.168.0.30", 50, 40, false);
    const std::vector<CStationAddress> list = {
        {"192.168.0.20", 21}, {"127.0.0.1", 2121}, {"192.168.0.99", 21}};
    // The watch's own states: newer for the boiler, older for the press.
    const std::map<std::string, CFetchStateRecord> live = {
        {"127.0.0.1:2121", State("127.0.0.1:2121", 100)},
        {"192.168.0.30", State("192.168.0.30", 10)},
    };
    // Three listed stations, two of them archived, plus the press, which is archived but not
    // listed, make four rows.
    const std::vector<CPlantRow> rows = MergePlantRows(list, overview, live);
    ASSERT_EQ(rows.size(), 4u);
    struct CExpected {
        std::string name;
        std::string host;
        bool archived;
        std::optional<int64_t> checkedAt;
    };
    // Listed stations keep the list's order and the unlisted press follows. Port 21 is left out of
    // the host text, 2121 is kept, and a station without an archive entry goes by its address.
    const std::vector<CExpected> expected = {
        {"192.168.0.20", "192.168.0.20", true, std::nullopt},
        {"boiler", "127.0.0.1:2121", true, 100},
        {"192.168.0.99", "192.168.0.99", false, std::nullopt},
        {"press", "192.168.0.30", true, 50},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].host, expected[i].host);
        EXPECT_EQ(rows[i].archived.has_value(), expected[i].archived);
        EXPECT_EQ(rows[i].fetch ? std::optional<int64_t>(rows[i].fetch->checkedAt) : std::nullopt,
                  expected[i].checkedAt);
    }
    // Only the archived state, checked at 50, is unreachable. The live one, checked at 10, would
    // have made this false.
    EXPECT_TRUE(rows[3].Unreachable());
}

TEST(PlantRows, TheMostUrgentComeFirst) {
    // In the order of urgency.
    std::vector<CPlantRow> rows(9);
    rows[0].name = "silent the longest";
    // Checked at the same time as the next row, so only failingSince, 10 against 20, can decide
    // between them.
    rows[0].fetch = State("a", 100, 10, false);
    rows[1].name = "silent since later";
    rows[1].fetch = State("b", 100, 20, false);
    rows[2].name = "two Fatal";
    rows[2].archived = Archived(1, "", "", {2, 0, 0});
    rows[3].name = "one Fatal, many Error";
    rows[3].archived = Archived(2, "", "", {1, 50, 0});
    // One Fatal outranks any number of Errors here: the counts are compared by severity, not
    // summed.
    rows[4].name = "Error";
    rows[4].archived = Archived(3, "", "", {0, 1, 9});
    rows[5].name = "fetch failing";
    // Still reachable, unlike the first two, so this failure ranks below new Errors.
    rows[5].fetch = State("c", 100, 30, true);
    rows[6].name = "a gap";
    rows[6].archived = Archived(4, "", "", {}, 1);
    rows[7].name = "Warn";
    rows[7].archived = Archived(5, "", "", {0, 0, 3});
    rows[8].name = "quiet";
    const std::vector<CPlantRow> expected = rows;
    // The fixed seed repeats the same shuffles on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 shuffle(7316);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(rows.begin(), rows.end(), shuffle);
        // std::sort does not keep the order of equal elements, so MoreUrgent must strictly
        // separate each pair of neighbours for this check to hold.
        std::sort(rows.begin(), rows.end(), MoreUrgent);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].name, expected[i].name) << i;
        }
    }
}

}  // namespace

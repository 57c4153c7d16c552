// What the plant overview reads of each station, against both engines: the
// severe events new since a position, the last day hour by hour, the gaps
// in it, where a station is fetched from, how its fetches went, and the
// schema step that brought an older archive to these queries.
#include "core/archive/plant_overview.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "archive_fixture.h"
#include "core/archive/add_source.h"
#include "plant_fixture.h"

namespace {

using PlantOverviewTest = ArchiveEngineTest;

constexpr std::array<uint8_t, 4> kBoiler = {10, 0, 0, 1};
constexpr std::array<uint8_t, 4> kPress = {10, 0, 0, 2};

// The boiler house: two Fatal, an Error, three Warn and Info events on the
// 17th, the last of them between 10:00 and 11:00.
const std::vector<CTestPlantEvent> kBoilerEvents = {
    {6, 0, 5}, {7, 10, 14}, {7, 20, 8},  {8, 5, 11},   {9, 0, 8},
    {9, 1, 5}, {9, 2, 2},   {10, 15, 8}, {10, 30, 14},
};

// Acknowledged up to a station's nth event in ring order.
class CAcknowledgedAt final : public IAcknowledgedPosition {
  public:
    explicit CAcknowledgedAt(size_t index) : m_index(index) {}
    CResult<std::optional<CArchivedEventKey>> LastAcknowledged(
        CEventArchive& archive, const CStationRecord& station) override {
        CResult<std::unique_ptr<IArchiveView>> view = archive.Store().BeginRead();
        CEventRows rows;
        EXPECT_TRUE(view && view.Value()->ReadEvents(station.id, INT64_MIN, INT64_MAX, rows));
        rows.SortByRingOrder();
        if (rows.Size() <= m_index) {
            return std::optional<CArchivedEventKey>();
        }
        return std::optional<CArchivedEventKey>(rows.Key(m_index));
    }
    bool KnowsAcknowledgements() const override { return true; }

  private:
    size_t m_index;
};

const CStationOverview* Find(const CPlantOverview& overview, const std::string& name) {
    for (const CStationOverview& station : overview.stations) {
        if (station.station.name == name) {
            return &station;
        }
    }
    return nullptr;
}

TEST_P(PlantOverviewTest, CountsNewSevereEventsAfterThePositionAndTheLastDayByHour) {
    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(PlantStationFile(kBoiler, kBoilerEvents)),
                             FetchAddSource("127.0.0.1:2121", "E:\\Event.bin", 1'000)));
    ASSERT_TRUE(archive->Add(BufferOf(PlantStationFile(kPress, {{9, 0, 5}})), TestSource()));

    struct CCase {
        const char* what;
        std::shared_ptr<IAcknowledgedPosition> acknowledged;
        CNewSevereCounts expected;
    };
    const std::vector<CCase> cases = {
        {"nothing acknowledged", std::make_shared<CNothingAcknowledged>(), {2, 1, 3}},
        // Up to the Error at 08:05: what came after it alone.
        {"up to the fourth", std::make_shared<CAcknowledgedAt>(3), {1, 0, 2}},
        {"up to the last", std::make_shared<CAcknowledgedAt>(kBoilerEvents.size() - 1), {0, 0, 0}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.what);
        const CResult<CPlantOverview> overview =
            ReadPlantOverview(*archive, *test.acknowledged, PlantTimeKey(17, 11));
        ASSERT_TRUE(overview) << overview.Message().text;
        ASSERT_EQ(overview->stations.size(), 2u);
        const CStationOverview* boiler = Find(overview.Value(), "10.0.0.1");
        ASSERT_NE(boiler, nullptr);
        EXPECT_EQ(boiler->fresh, test.expected);
        EXPECT_EQ(Find(overview.Value(), "10.0.0.2")->fresh, CNewSevereCounts{});
    }

    // The day ending at 11:00: hour 23 is 10:00 to 11:00, hour 17 is 04:00.
    const CResult<CPlantOverview> overview = ReadPlantOverview(
        *archive, *std::make_shared<CNothingAcknowledged>(), PlantTimeKey(17, 11));
    ASSERT_TRUE(overview);
    const CStationOverview& boiler = *Find(overview.Value(), "10.0.0.1");
    const auto hour = [&](int at) { return boiler.lastDay[static_cast<size_t>(at - 11 + 24)]; };
    EXPECT_EQ(hour(6), (CSeverityCounts{0, 0, 0, 1}));
    EXPECT_EQ(hour(7), (CSeverityCounts{1, 0, 1, 0}));
    EXPECT_EQ(hour(8), (CSeverityCounts{0, 1, 0, 0}));
    EXPECT_EQ(hour(9), (CSeverityCounts{0, 0, 1, 2}));
    EXPECT_EQ(hour(10), (CSeverityCounts{1, 0, 1, 0}));
    EXPECT_EQ(boiler.lastDay[0], (CSeverityCounts{}));
    // Fetched, so the overview knows from where; the other only came as a file.
    EXPECT_EQ(boiler.host, "127.0.0.1:2121");
    EXPECT_EQ(Find(overview.Value(), "10.0.0.2")->host, "");

    // A day that ends before the first event shows none of them.
    const CResult<CPlantOverview> earlier =
        ReadPlantOverview(*archive, *std::make_shared<CNothingAcknowledged>(), PlantTimeKey(17, 6));
    ASSERT_TRUE(earlier);
    for (const CSeverityCounts& counts : Find(earlier.Value(), "10.0.0.1")->lastDay) {
        EXPECT_EQ(counts, (CSeverityCounts{}));
    }
}

TEST_P(PlantOverviewTest, TheGapsOfTheDayAreTheHoursTheyReachInto) {
    auto archive = Open();
    CStationRing ring(8, kBoiler);
    ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(3).Bytes()), TestSource()));
    // The ring turned: 06:00:20 onwards shares nothing, a gap after 06:00:03.
    ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(26).Bytes()), TestSource()));
    const CResult<CPlantOverview> overview =
        ReadPlantOverview(*archive, *std::make_shared<CNothingAcknowledged>(), PlantTimeKey(17, 9));
    ASSERT_TRUE(overview);
    ASSERT_EQ(overview->stations.size(), 1u);
    EXPECT_EQ(overview->stations[0].station.gaps, 1);
    // 06:00 to 07:00 is the 21st hour of the day that ends at 09:00.
    EXPECT_EQ(overview->stations[0].gapBuckets, std::vector<int64_t>{21});
}

TEST_P(PlantOverviewTest, FetchStatesAreKeptPerAddressAndGoWithTheirStation) {
    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(PlantStationFile(kBoiler, kBoilerEvents)), TestSource()));
    const int64_t boiler = archive->Stations()->front().id;
    const CFetchStateRecord answered{"127.0.0.1:2121", boiler, 5'000, 5'000, 0, true, ""};
    CFetchStateRecord silent{"127.0.0.1:2122",         0, 6'000, 0, 6'000, false,
                             "CPU login not possible."};
    ASSERT_TRUE(archive->Store().RecordFetchState(answered));
    ASSERT_TRUE(archive->Store().RecordFetchState(silent));
    // Replaced, not added: one record per address.
    silent.checkedAt = 7'000;
    silent.failure = "Transfer of the event file failed. \xC3\xA4";
    ASSERT_TRUE(archive->Store().RecordFetchState(silent));

    const CResult<CPlantOverview> overview = ReadPlantOverview(
        *Open(EArchiveAccess::kRead), *std::make_shared<CNothingAcknowledged>(), 0);
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->fetches, (std::vector<CFetchStateRecord>{answered, silent}));
    ASSERT_EQ(overview->stations.size(), 1u);
    ASSERT_TRUE(overview->stations[0].fetch);
    EXPECT_EQ(*overview->stations[0].fetch, answered);
    EXPECT_EQ(overview->stations[0].host, "127.0.0.1:2121");
}

// An archive of the version before (the outboxes, no index of the severe
// events): the first program of this one that opens it adds the index and
// the table, and keeps every event.
TEST_P(PlantOverviewTest, AnArchiveOfTheVersionBeforeIsBroughtUpToThisOne) {
    {
        auto archive = Open();
        ASSERT_TRUE(archive->Add(BufferOf(PlantStationFile(kBoiler, kBoilerEvents)), TestSource()));
    }
    RunSql("DROP TABLE fetch_states");
    RunSql("DROP INDEX events_by_severity");
    RunSql("DROP TABLE annotations");
    RunSql(IsSqlite() ? "PRAGMA user_version = 2"
                      : "UPDATE archive_info SET value = '2' WHERE key = 'schema_version'");
    const CResult<CPlantOverview> overview = ReadPlantOverview(
        *Open(EArchiveAccess::kRead), *std::make_shared<CNothingAcknowledged>(), 0);
    ASSERT_TRUE(overview) << overview.Message().text;
    EXPECT_EQ(overview->stations.at(0).fresh, (CNewSevereCounts{2, 1, 3}));
    EXPECT_EQ(RunSql(IsSqlite() ? "PRAGMA user_version"
                                : "SELECT value FROM archive_info WHERE key = 'schema_version'"),
              std::to_string(kArchiveSchemaVersion));
    EXPECT_EQ(RunSql("SELECT count(*) FROM fetch_states"), "0");
}

// The counts come from the index: the engine's plan names it.
TEST_P(PlantOverviewTest, TheCountsAreARangeOfTheSeverityIndex) {
    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(PlantStationFile(kBoiler, kBoilerEvents)), TestSource()));
    const std::string count =
        "SELECT count(*) FROM events WHERE station = 1 AND priority = 14 AND priority >= 8 AND "
        "(seq, add_id) > (5, 0)";
    std::string plan;
    if (IsSqlite()) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(archiveName.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + count).c_str(), -1, &statement,
                                     nullptr),
                  SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    } else {
        // As the archive's own reads tell the planner (a small table would
        // otherwise be read whole).
        plan = RunSql(
            "SET enable_seqscan = off; SET enable_bitmapscan = off; EXPLAIN (FORMAT "
            "JSON) " +
            count);
    }
    EXPECT_NE(plan.find("events_by_severity"), std::string::npos) << plan;
}

INSTANTIATE_ARCHIVE_ENGINES(PlantOverviewTest);

}  // namespace

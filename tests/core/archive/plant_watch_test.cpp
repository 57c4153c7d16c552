// The plant watched against real FTP test servers and both engines: every
// station fetched at each interval into the archive, one that stops
// answering and comes back, and an archive out of reach (the PostgreSQL
// server stopped and started) whose fetches are added once it answers.
#include "core/archive/plant_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "archive_fixture.h"
#include "changing_station.h"
#include "plant_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kWaitFor = 20s;

std::string StationFileOf(uint8_t last, const std::vector<CTestPlantEvent>& events) {
    return PlantStationFile({10, 0, 0, last}, events);
}

class PlantWatchTest : public ArchiveEngineTest {
  protected:
    CPlantWatchSetup Setup(const std::vector<CStationAddress>& stations) {
        CPlantWatchSetup setup;
        setup.archive = archiveName;
        setup.stations = stations;
        setup.fetch.timeout = 2s;
        setup.fetch.fileCode = 0x10;
        setup.fetch.directory = dir.File("copies");
        std::filesystem::create_directories(setup.fetch.directory);
        setup.interval = 100ms;
        setup.fetching = true;
        setup.pollStep = 5ms;
        setup.dayEnd = [] { return PlantTimeKey(17, 12); };
        return setup;
    }

    // Takes the watch's updates until the condition holds of everything
    // taken so far (false after the wait).
    bool TakeUntil(CPlantWatch& watch, const std::function<bool()>& condition) {
        const auto until = std::chrono::steady_clock::now() + kWaitFor;
        while (std::chrono::steady_clock::now() < until) {
            for (CPlantUpdate& update : watch.TakeUpdates()) {
                if (update.fetch) {
                    states[update.fetch->host] = *update.fetch;
                    ++fetches[update.fetch->host];
                }
                if (update.archive) {
                    archiveStates.push_back(update.archive->IsOk());
                }
                if (update.overview && update.wholeOverview) {
                    overview = std::move(update.overview);
                }
            }
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    int64_t ArchivedEvents(const std::string& name) {
        CResult<std::unique_ptr<CEventArchive>> archive =
            OpenEventArchive(archiveName, EArchiveAccess::kRead);
        if (!archive) {
            return -1;
        }
        const CResult<std::vector<CStationRecord>> stations = archive.Value()->Stations();
        if (!stations) {
            return -1;
        }
        for (const CStationRecord& station : stations.Value()) {
            if (station.name == name) {
                return station.events;
            }
        }
        return -1;
    }

    std::map<std::string, CFetchStateRecord> states;
    std::map<std::string, int> fetches;
    std::vector<bool> archiveStates;
    std::optional<CPlantOverview> overview;
};

TEST_P(PlantWatchTest, EveryStationGoesIntoTheArchiveAndOneThatStopsAnsweringComesBack) {
    const std::string boilerFile = StationFileOf(1, {{9, 0, 14}, {10, 0, 8}});
    const CChangingStation boiler(std::vector<std::optional<std::string>>(400, boilerFile),
                                  "E:\\Event.bin");
    // Answers twice, then not for three fetches, then again with a new Error.
    std::vector<std::optional<std::string>> pressFiles = {StationFileOf(2, {{8, 0, 5}}),
                                                          StationFileOf(2, {{8, 0, 5}})};
    pressFiles.insert(pressFiles.end(), 3, std::nullopt);
    pressFiles.insert(pressFiles.end(), 400, StationFileOf(2, {{8, 0, 5}, {11, 0, 11}}));
    const CChangingStation press(pressFiles, "E:\\Event.bin");
    const CStationAddress boilerAddress{"127.0.0.1", boiler.Port()};
    const CStationAddress pressAddress{"127.0.0.1", press.Port()};
    const CStationAddress nobody{"127.0.0.1", UnusedLocalPort()};
    // Answers, with a file that is no event file: its fetch fails all the same.
    const CChangingStation junk(std::vector<std::optional<std::string>>(400, "no event file"),
                                "E:\\Event.bin");
    const CStationAddress junkAddress{"127.0.0.1", junk.Port()};

    CPlantWatch watch(Setup({boilerAddress, pressAddress, nobody, junkAddress}));
    ASSERT_TRUE(TakeUntil(watch, [&] {
        return states.count(boilerAddress.Text()) && states.count(pressAddress.Text()) &&
               states.count(nobody.Text()) && states.count(junkAddress.Text()) &&
               ArchivedEvents("10.0.0.2") == 1;
    }));
    EXPECT_TRUE(states[junkAddress.Text()].reachable);
    EXPECT_NE(states[junkAddress.Text()].failingSince, 0);
    EXPECT_EQ(states[junkAddress.Text()].answeredAt, 0);
    EXPECT_FALSE(states[junkAddress.Text()].failure.empty());
    EXPECT_EQ(ArchivedEvents("10.0.0.1"), 2);
    EXPECT_TRUE(states[boilerAddress.Text()].reachable);
    EXPECT_EQ(states[boilerAddress.Text()].failingSince, 0);
    EXPECT_NE(states[boilerAddress.Text()].station, 0);
    EXPECT_FALSE(states[nobody.Text()].reachable);
    EXPECT_EQ(states[nobody.Text()].failure, "CPU login not possible.");
    const int64_t silentSince = states[nobody.Text()].failingSince;
    EXPECT_NE(silentSince, 0);

    // The press stops answering: since when is its first failure's time.
    ASSERT_TRUE(TakeUntil(watch, [&] { return !states[pressAddress.Text()].reachable; }));
    const CFetchStateRecord down = states[pressAddress.Text()];
    EXPECT_NE(down.failingSince, 0);
    EXPECT_NE(down.answeredAt, 0);
    EXPECT_LT(down.answeredAt, down.failingSince);
    ASSERT_TRUE(TakeUntil(watch, [&] { return fetches[pressAddress.Text()] >= 4; }));
    if (!states[pressAddress.Text()].reachable) {
        EXPECT_EQ(states[pressAddress.Text()].failingSince, down.failingSince);
    }
    // And comes back with its new Error, which the overview counts.
    ASSERT_TRUE(TakeUntil(watch, [&] {
        if (!states[pressAddress.Text()].reachable || !overview) {
            return false;
        }
        for (const CStationOverview& station : overview->stations) {
            if (station.station.name == "10.0.0.2" && station.fresh.error == 1) {
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(states[pressAddress.Text()].failingSince, 0);
    EXPECT_EQ(states[nobody.Text()].failingSince, silentSince);
    EXPECT_EQ(ArchivedEvents("10.0.0.2"), 2);

    // Every program that opens the archive sees how the fetches went.
    auto archive = Open(EArchiveAccess::kRead);
    const CResult<CPlantOverview> read =
        ReadPlantOverview(*archive, *std::make_shared<CNothingAcknowledged>(), 0);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->fetches.size(), 4u);
    for (const CStationOverview& station : read->stations) {
        ASSERT_TRUE(station.fetch) << station.station.name;
        EXPECT_TRUE(station.fetch->reachable);
    }
    EXPECT_TRUE(archiveStates.empty());
}

// Without a list, the stations are those the archive was fetched from.
TEST_P(PlantWatchTest, WithoutAListTheArchivesStationsAreFetched) {
    const CChangingStation boiler(
        std::vector<std::optional<std::string>>(400, StationFileOf(1, {{9, 0, 14}})),
        "E:\\Event.bin");
    const CStationAddress address{"127.0.0.1", boiler.Port()};
    {
        CPlantWatch first(Setup({address}));
        ASSERT_TRUE(TakeUntil(first, [&] { return ArchivedEvents("10.0.0.1") == 1; }));
    }
    const int before = boiler.Sessions();
    CPlantWatch watch(Setup({}));
    ASSERT_TRUE(TakeUntil(watch, [&] { return boiler.Sessions() >= before + 2; }));
    ASSERT_TRUE(overview);
    ASSERT_EQ(overview->stations.size(), 1u);
    EXPECT_EQ(overview->stations[0].host, address.Text());
}

INSTANTIATE_ARCHIVE_ENGINES(PlantWatchTest);

// The PostgreSQL server stopped while the plant is watched: the stations
// are fetched still, the watch says the archive is out of reach, and once
// it is back the fetches made meanwhile are in it, those whose events the
// station no longer holds too.
class PlantWatchArchiveDown : public PlantWatchTest {};

TEST_P(PlantWatchArchiveDown, FetchesMadeWhileTheArchiveIsDownAreAddedOnceItIsBack) {
    // Each fetch shows one event more and the three newest alone: what a
    // fetch brought is gone from the station three fetches later.
    std::vector<std::optional<std::string>> files;
    std::vector<CTestPlantEvent> events;
    for (int fetch = 0; fetch < 400; ++fetch) {
        events.push_back({9, fetch % 60, 5, 0, 17 + fetch / 60, fetch + 1});
        files.push_back(PlantStationFile(
            {10, 0, 0, 7},
            std::vector<CTestPlantEvent>(events.end() - std::min<ptrdiff_t>(events.size(), 3),
                                         events.end())));
    }
    const CChangingStation station(files, "E:\\Event.bin");
    const CStationAddress address{"127.0.0.1", station.Port()};
    // Slow enough that the fetches of the outage stay within what is kept.
    CPlantWatchSetup setup = Setup({address});
    setup.interval = 250ms;
    CPlantWatch watch(setup);
    ASSERT_TRUE(TakeUntil(watch, [&] { return fetches[address.Text()] >= 1; }));

    CPostgresServer::Shared().Stop();
    const int fetchesBefore = fetches[address.Text()];
    const bool toldDown = TakeUntil(watch, [&] {
        return !archiveStates.empty() && !archiveStates.back() &&
               fetches[address.Text()] >= fetchesBefore + 4;
    });
    CPostgresServer::Shared().Start();
    ASSERT_TRUE(toldDown);
    EXPECT_TRUE(states[address.Text()].reachable);
    ASSERT_TRUE(TakeUntil(watch, [&] { return archiveStates.back(); }));
    // Every event any fetch showed, one after another without a gap.
    ASSERT_TRUE(
        TakeUntil(watch, [&] { return ArchivedEvents("10.0.0.7") == fetches[address.Text()]; }))
        << ArchivedEvents("10.0.0.7") << " archived, " << fetches[address.Text()] << " fetches, "
        << fetchesBefore << " before the outage";
    EXPECT_EQ(Open(EArchiveAccess::kRead)->Stations()->front().gaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, PlantWatchArchiveDown,
                         ::testing::Values(EArchiveEngine::kPostgres), ArchiveEngineName);

}  // namespace

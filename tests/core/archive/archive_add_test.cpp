// Which events an add takes, matched as diff matches two files.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "archive_fixture.h"
#include "core/events/event_record.h"
#include "core/events/history_comparison.h"
#include "core/events/ring_walk.h"

namespace {

using ArchiveAddTest = ArchiveEngineTest;

int64_t NewEvents(CEventArchive& archive, const std::string& bytes,
                  const std::string& station = {}) {
    CResult<CAddOutcome> added = archive.Add(BufferOf(bytes), TestSource(), station);
    EXPECT_TRUE(added) << added.Message().text;
    return added ? added->newEvents : -1;
}

TEST_P(ArchiveAddTest, TheSameFileTwiceAddsNothingTheSecondTime) {
    auto archive = Open();
    const std::string visit = CStationRing(16).WriteUpTo(12).Bytes();
    EXPECT_EQ(NewEvents(*archive, visit), 12);
    EXPECT_EQ(NewEvents(*archive, visit), 0);
    // The same events in other bytes: record byte 8 is none of an event's,
    // nor are the slots behind the ring's end.
    std::string other = visit;
    other[16 * 3 + 8] = '\x5A';
    other += std::string(16, '\x01');
    EXPECT_EQ(NewEvents(*archive, other), 0);
    EXPECT_EQ(ArchivedEventNumbers(*archive, "192.168.0.10"), Range(1, 12));
    const CStationRecord station = archive->Stations().Value().at(0);
    EXPECT_EQ(station.events, 12);
    EXPECT_EQ(station.adds, 3);
    EXPECT_EQ(station.gaps, 0);
}

// Loads of one ring at different times: B after A adds exactly what diff A B
// calls new, whatever the ring did in between; A after B adds what B lacks.
TEST_P(ArchiveAddTest, AddsWhatDiffCallsNewInEitherOrder) {
    struct Case {
        const char* name;
        size_t slots;
        int a, b;  // events written before each load
        bool clockSet;
    } cases[] = {
        {"nothing in between", 16, 10, 10, true}, {"a few more, no wrap", 16, 10, 14, true},
        {"wrapped in between", 12, 10, 17, true}, {"wrapped before and after", 12, 30, 38, true},
        {"clock never set", 12, 8, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStationRing ring(c.slots, {10, 0, 0, 7}, c.clockSet);
        const std::string a = ring.WriteUpTo(c.a).Bytes();
        const std::string b = ring.WriteUpTo(c.b).Bytes();
        const size_t diffNew = CompareHistories(*BufferOf(a), *BufferOf(b)).NewSlots().size();
        const size_t diffVanished =
            CompareHistories(*BufferOf(a), *BufferOf(b)).VanishedSlots().size();
        const std::string station = std::string("forward ") + c.name;
        EXPECT_EQ(
            NewEvents(*Open(), a, station),
            static_cast<int64_t>(CompareHistories(CEventBuffer(), *BufferOf(a)).NewSlots().size()));
        EXPECT_EQ(NewEvents(*Open(), b, station), static_cast<int64_t>(diffNew));
        const std::string backward = std::string("backward ") + c.name;
        NewEvents(*Open(), b, backward);
        EXPECT_EQ(NewEvents(*Open(), a, backward), static_cast<int64_t>(diffVanished));
        auto archive = Open();
        if (c.clockSet) {
            const int oldest = std::max(1, c.a - static_cast<int>(c.slots) + 2);
            EXPECT_EQ(ArchivedEventNumbers(*archive, station), Range(oldest, c.b));
            EXPECT_EQ(ArchivedEventNumbers(*archive, backward), Range(oldest, c.b));
        }
        CResult<std::vector<std::string>> problems = archive->Check();
        ASSERT_TRUE(problems) << problems.Message().text;
        EXPECT_TRUE(problems->empty()) << problems->front();
    }
}

// Identical records (the same event in one tick, a clock never set) are
// counted: k archived and m in a load, the load adds m - k of them.
TEST_P(ArchiveAddTest, IdenticalRecordsAreCountedInOrder) {
    CStationRing ring(12, {10, 0, 0, 8}, false, 1);
    auto archive = Open();
    EXPECT_EQ(NewEvents(*archive, ring.WriteUpTo(4).Bytes()), 4);
    EXPECT_EQ(NewEvents(*archive, ring.WriteUpTo(9).Bytes()), 5);
    EXPECT_EQ(NewEvents(*archive, ring.WriteUpTo(9).Bytes()), 0);
    EXPECT_EQ(NewEvents(*archive, CStationRing(12, {10, 0, 0, 8}, false, 1).WriteUpTo(3).Bytes()),
              0);
    EXPECT_EQ(archive->Stations().Value().at(0).events, 9);
}

TEST_P(ArchiveAddTest, AnOlderFileThatSharesNothingGoesBeforeTheOldestWithNoGap) {
    auto archive = Open();
    CStationRing ring(12);
    const std::string older = ring.WriteUpTo(10).Bytes();
    const std::string newer = ring.WriteUpTo(40).Bytes();
    EXPECT_EQ(NewEvents(*archive, newer), 11);
    EXPECT_EQ(NewEvents(*archive, older), 10);
    EXPECT_EQ(ArchivedEventNumbers(*archive, "192.168.0.10"), [] {
        std::vector<int> expected = Range(1, 10);
        const std::vector<int> later = Range(30, 40);
        expected.insert(expected.end(), later.begin(), later.end());
        return expected;
    }());
    EXPECT_TRUE(archive->Gaps()->empty());
}

TEST_P(ArchiveAddTest, AClearedStationThatFillsAgainLosesNothing) {
    auto archive = Open();
    CStationRing ring(16);
    EXPECT_EQ(NewEvents(*archive, ring.WriteUpTo(9).Bytes()), 9);
    EXPECT_EQ(NewEvents(*archive, ring.Clear().WriteUpTo(14).Bytes()), 5);
    std::vector<int> expected = Range(1, 14);
    EXPECT_EQ(ArchivedEventNumbers(*archive, "192.168.0.10"), expected);
    const std::vector<CGapRecord> gaps = archive->Gaps().Value();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].kind, EGapKind::kStationCleared);
}

TEST_P(ArchiveAddTest, StationsAreNamedByTheHeaderOrByTheUser) {
    auto archive = Open();
    const std::string press = CStationRing(16, {10, 0, 0, 7}).WriteUpTo(3).Bytes();
    const std::string spare = CStationRing(16, {10, 0, 0, 7}).WriteUpTo(5).Bytes();
    NewEvents(*archive, press);
    // Two stations behind one address: the user tells them apart.
    EXPECT_EQ(NewEvents(*archive, spare, "spare CPU"), 5);
    const std::vector<CStationRecord> stations = archive->Stations().Value();
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].name, "10.0.0.7");
    EXPECT_EQ(stations[0].events, 3);
    EXPECT_EQ(stations[1].name, "spare CPU");
    EXPECT_EQ(stations[1].address, "10.0.0.7");
    EXPECT_EQ(stations[1].events, 5);
}

// More events of a file added later than there are places between two
// archived neighbours: the station's places are given anew in the same
// add, and what refers to them (a gap, the first and last event) follows.
TEST_P(ArchiveAddTest, EventsBetweenTwoNeighboursWithoutRoomGetNewPlaces) {
    const auto event = [](int second, int tick, uint16_t code) {
        CRecordSpec fields;
        fields.hour = 6;
        fields.minute = static_cast<uint8_t>(second / 60);
        fields.second = static_cast<uint8_t>(second % 60);
        fields.ticks = static_cast<uint16_t>(tick);
        fields.eventWord = static_cast<uint16_t>(0x5000 | code);
        return fields;
    };
    constexpr int kBetween = 70'000;  // more than the places between two appended events
    CEventFileBuilder neighbours(2, 0, {10, 0, 0, 4});
    neighbours.Record(event(0, 0, 1)).Record(event(120, 0, 2)).Empty(1);
    CEventFileBuilder filled(2, 0, {10, 0, 0, 4});
    filled.Reserve(kBetween + 3).Record(event(0, 0, 1));
    for (int i = 0; i < kBetween; ++i) {
        filled.Record(event(1 + i / 40'000, i % 40'000, 3));
    }
    filled.Record(event(120, 0, 2)).Empty(1);
    CEventFileBuilder later(2, 1, {10, 0, 0, 4});
    later.Record(event(600, 0, 4)).Empty(1);

    auto archive = Open();
    EXPECT_EQ(NewEvents(*archive, neighbours.Bytes()), 2);
    EXPECT_EQ(NewEvents(*archive, later.Bytes()), 1);  // after a gap
    EXPECT_EQ(NewEvents(*archive, filled.Bytes()), kBetween);
    const CStationRecord station = archive->Stations().Value().at(0);
    EXPECT_EQ(station.events, kBetween + 3);
    std::vector<unsigned> codes;
    VisitRingEntries(*archive->History(station)->buffer, false,
                     [&codes](const CEventRecord& record) { codes.push_back(record.EventCode()); });
    ASSERT_EQ(codes.size(), static_cast<size_t>(kBetween + 3));
    EXPECT_EQ(codes.front(), 1u);
    EXPECT_EQ(std::count(codes.begin() + 1, codes.end() - 2, 3u), kBetween);
    EXPECT_EQ(codes[codes.size() - 2], 2u);
    EXPECT_EQ(codes.back(), 4u);
    ASSERT_EQ(archive->Gaps()->size(), 1u);
    const CResult<std::vector<std::string>> problems = archive->Check();
    ASSERT_TRUE(problems) << problems.Message().text;
    EXPECT_TRUE(problems->empty()) << problems->front();
}

// A watch and a fleet fetch into one archive: each writer its own
// connection, both succeed, no event twice, none lost.
TEST_P(ArchiveAddTest, TwoWritersAtOnceBothSucceed) {
    CStationRing ring(400);
    std::vector<std::string> loads;
    for (int n = 40; n <= 360; n += 40) {
        loads.push_back(ring.WriteUpTo(n).Bytes());
    }
    Open();  // the schema, before the writers race for it
    std::vector<std::string> failures(2);
    const auto writer = [&](size_t which) {
        auto archive = OpenEventArchive(archiveName, EArchiveAccess::kWrite);
        if (!archive) {
            failures[which] = archive.Message().text;
            return;
        }
        for (size_t i = which; i < loads.size() * 2; i += 2) {
            const CResult<CAddOutcome> added =
                archive.Value()->Add(BufferOf(loads[i % loads.size()]), TestSource());
            if (!added) {
                failures[which] = added.Message().text;
                return;
            }
        }
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    auto archive = Open();
    EXPECT_EQ(ArchivedEventNumbers(*archive, "192.168.0.10"), Range(1, 360));
    EXPECT_TRUE(archive->Check()->empty());
}

}  // namespace

INSTANTIATE_ARCHIVE_ENGINES(ArchiveAddTest);

// Where a station's ring turned between two adds: "we lost events" told
// apart from "nothing happened".
#include <gtest/gtest.h>

#include "archive_fixture.h"

namespace {

using ArchiveGapsTest = ArchiveEngineTest;

void Add(CEventArchive& archive, const std::string& bytes, int64_t seenAt = 1'700'000'000'000'000) {
    CAddSource source = TestSource();
    source.seenAt = seenAt;
    const CResult<CAddOutcome> added = archive.Add(BufferOf(bytes), source);
    ASSERT_TRUE(added) << added.Message().text;
}

// The event number of an archived event's key.
int NumberAt(CEventArchive& archive, const CArchivedEventKey& key) {
    const CStationRecord station = archive.Stations().Value().at(0);
    const std::vector<uint8_t> bytes = archive.EventBytes(station, key).Value();
    EXPECT_EQ(bytes.size(), 16u);
    return bytes.size() < 16 ? -1 : ((bytes[12] & 0x0F) << 8 | bytes[13]) | bytes[9] << 12;
}

TEST_P(ArchiveGapsTest, ATurnedRingRecordsAGapBetweenTheEventsOnEitherSide) {
    auto archive = Open();
    CStationRing ring(12);
    Add(*archive, ring.WriteUpTo(10).Bytes());
    // Fetched again while nothing was lost: no gap.
    Add(*archive, ring.WriteUpTo(18).Bytes());
    EXPECT_TRUE(archive->Gaps()->empty());
    // The ring turned more than once before the next fetch.
    Add(*archive, ring.WriteUpTo(45).Bytes(), 1'700'000'600'000'000);
    const std::vector<CGapRecord> gaps = archive->Gaps().Value();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(gaps[0].kind, EGapKind::kRingTurned);
    EXPECT_EQ(gaps[0].seenAt, 1'700'000'600'000'000);
    EXPECT_EQ(NumberAt(*archive, gaps[0].before), 18);
    EXPECT_EQ(NumberAt(*archive, gaps[0].after), 35);
    EXPECT_EQ(archive->Stations().Value().at(0).gaps, 1);
    std::vector<int> expected = Range(1, 18);
    const std::vector<int> after = Range(35, 45);
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(ArchivedEventNumbers(*archive, "192.168.0.10"), expected);
}

// A file saved in between, added later, fills the gap in: wholly when it
// holds the events on both sides, in part when it holds one side.
TEST_P(ArchiveGapsTest, AFileAddedLateFillsAGapIn) {
    struct Case {
        const char* name;
        int savedAt;        // events written when the file was saved (it holds 23)
        int before, after;  // the gap that remains (0: none)
    } cases[] = {
        {"both sides", 40, 0, 0},
        {"the older side", 30, 30, 38},
        {"the newer side", 50, 18, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archiveName = IsSqlite() ? dir.File(std::string(c.name) + ".db")
                                 : CPostgresServer::Shared().NewDatabase();
        auto archive = Open();
        CStationRing ring(24);
        Add(*archive, ring.WriteUpTo(10).Bytes());
        Add(*archive, ring.WriteUpTo(18).Bytes());
        const std::string saved = ring.WriteUpTo(c.savedAt).Bytes();
        Add(*archive, ring.WriteUpTo(60).Bytes());
        ASSERT_EQ(archive->Gaps()->size(), 1u);
        const CResult<CAddOutcome> filled = archive->Add(BufferOf(saved), TestSource());
        ASSERT_TRUE(filled) << filled.Message().text;
        const std::vector<CGapRecord> gaps = archive->Gaps().Value();
        std::vector<int> expected;
        if (c.before == 0) {
            EXPECT_TRUE(gaps.empty());
            EXPECT_EQ(filled->gapsClosed, 1);
            expected = Range(1, 60);
        } else {
            ASSERT_EQ(gaps.size(), 1u);
            EXPECT_EQ(NumberAt(*archive, gaps[0].before), c.before);
            EXPECT_EQ(NumberAt(*archive, gaps[0].after), c.after);
            expected = Range(1, c.before);
            const std::vector<int> after = Range(c.after, 60);
            expected.insert(expected.end(), after.begin(), after.end());
        }
        EXPECT_EQ(ArchivedEventNumbers(*archive, "192.168.0.10"), expected);
        EXPECT_TRUE(archive->Check()->empty());
    }
}

// A clock that was never set cannot tell the order: the later add is the
// newer, and a load that shares nothing is a gap.
TEST_P(ArchiveGapsTest, AStationWithoutAClockGetsItsGapByTheOrderOfTheAdds) {
    auto archive = Open();
    CStationRing ring(8, {10, 0, 0, 9}, false);
    Add(*archive, ring.WriteUpTo(6).Bytes());
    Add(*archive, ring.WriteUpTo(30).Bytes());
    ASSERT_EQ(archive->Gaps()->size(), 1u);
    std::vector<int> expected = Range(1, 6);
    const std::vector<int> after = Range(24, 30);
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(ArchivedEventNumbers(*archive, "10.0.0.9"), expected);
}

}  // namespace

INSTANTIATE_ARCHIVE_ENGINES(ArchiveGapsTest);

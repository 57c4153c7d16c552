// Archived stations as the desktop program lists them: one station's bytes
// as its history, several merged as the command line merges several files,
// the gaps and annotations at the slots of their events, each listed
// event's archived key found again, and a read the user cancels.
#include "core/archive/archive_listing.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "archive_fixture.h"
#include "core/archive/archive_time.h"
#include "core/events/event_list.h"
#include "core/events/merged_lists.h"
#include "core/events/refresh.h"
#include "core/events/ring_walk.h"

namespace {

using ArchiveListingTest = ArchiveEngineTest;

CArchivedListing Listed(CEventArchive& archive, const std::vector<std::string>& names = {}) {
    CListingProgress progress;
    CResult<CArchivedListing> listing = ReadArchivedListing(archive, names, progress);
    EXPECT_TRUE(listing) << listing.Message().text;
    return listing ? std::move(listing).Value() : CArchivedListing{};
}

// The station's entries of a buffer as (station, record bytes), oldest first.
std::vector<std::pair<size_t, std::string>> EntriesOf(const CArchivedListing& listing) {
    std::vector<std::pair<size_t, std::string>> entries;
    VisitRingEntries(*listing.buffer, false, [&](const CEventRecord& record) {
        const uint64_t slot = record.GetPosition() / 16 - 1;
        entries.emplace_back(
            listing.StationOf(static_cast<uint32_t>(slot)),
            std::string(reinterpret_cast<const char*>(listing.buffer->Data()) + slot * 16, 16));
    });
    return entries;
}

CEventList AllRowsOf(const CEventBufferPtr& buffer) {
    CEventHistory history;
    ChooseLocalFile(history, "station.bin");
    AcceptLoadedBuffer(history, buffer, 0);
    CQuery everything;
    everything.panel.priorityFlags.fill(1);
    CNoProgress progress;
    return RefreshEventList(history, everything, CEventTextCatalog(), progress).rows;
}

// One station: its listing is byte for byte its history as an event file,
// also where the read is split into parts and where the clock was set back
// (the time keys' order is not the ring's).
TEST_P(ArchiveListingTest, OneStationIsListedAsItsHistory) {
    struct Case {
        const char* name;
        CStationRing ring;
        int events;
    } cases[] = {
        {"a few events", CStationRing(16), 12},
        {"a clock set back", CStationRing(64, {10, 0, 0, 2}, true, 0, 30), 60},
        {"read in parts", CStationRing(250'001, {10, 0, 0, 3}), 250'000},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto archive = Open();
        ASSERT_TRUE(archive->Add(BufferOf(c.ring.WriteUpTo(c.events).Bytes()), TestSource()));
        const std::vector<CStationRecord> stations = archive->Stations().Value();
        const CStationRecord station = stations.back();
        const CArchivedListing listing = Listed(*archive, {station.name});
        ASSERT_EQ(listing.stations.size(), 1u);
        EXPECT_EQ(listing.stationOfSlot, nullptr);
        const CEventBufferPtr history = archive->History(station)->buffer;
        ASSERT_EQ(listing.buffer->GetLength(), history->GetLength());
        EXPECT_TRUE(std::equal(listing.buffer->Bytes().begin(), listing.buffer->Bytes().end(),
                               history->Bytes().begin()));
    }
}

// Several stations: newest first by time, of equal times the station named
// first first, each station in its own order: the command line's merge of
// the stations' histories.
TEST_P(ArchiveListingTest, SeveralStationsAreMergedAsTheCommandLineMergesThem) {
    auto archive = Open();
    // Two stations whose events share their seconds, and one whose clock
    // was set back, so its order is not the order of its times.
    CStationRing a(40, {10, 0, 0, 1}), b(40, {10, 0, 0, 2}), c(40, {10, 0, 0, 3}, true, 0, 20);
    ASSERT_TRUE(archive->Add(BufferOf(a.WriteUpTo(30).Bytes()), TestSource()));
    ASSERT_TRUE(archive->Add(BufferOf(b.WriteUpTo(25).Bytes()), TestSource()));
    ASSERT_TRUE(archive->Add(BufferOf(c.WriteUpTo(35).Bytes()), TestSource()));
    const std::vector<std::string> names = {"10.0.0.2", "10.0.0.3", "10.0.0.1"};
    const CArchivedListing listing = Listed(*archive, names);
    ASSERT_EQ(listing.stations.size(), 3u);
    ASSERT_NE(listing.stationOfSlot, nullptr);

    std::vector<CEventList> lists;
    const std::vector<CStationRecord> stations = archive->Stations().Value();
    for (const std::string& name : names) {
        for (const CStationRecord& station : stations) {
            if (station.name == name) {
                lists.push_back(AllRowsOf(archive->History(station)->buffer));
            }
        }
    }
    std::vector<const CEventList*> pointers;
    for (const CEventList& list : lists) {
        pointers.push_back(&list);
    }
    std::vector<std::pair<size_t, std::string>> expected;
    for (const CMergedRow& row : MergeByTime(pointers)) {
        const CEventRecord record = lists[row.list].RecordAt(row.row);
        const uint64_t slot = record.GetPosition() - 16;
        expected.emplace_back(
            row.list,
            std::string(reinterpret_cast<const char*>(lists[row.list].Buffer().Data()) + slot, 16));
    }
    std::vector<std::pair<size_t, std::string>> listed = EntriesOf(listing);
    std::reverse(listed.begin(), listed.end());  // newest first, as listed
    EXPECT_EQ(listed, expected);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(listing.stations[i].name, names[i]);
    }
}

// What the list shows beside the events: each gap between the slots of the
// events on either side, each annotation at its event's slot, with the
// event's key to write it back under.
TEST_P(ArchiveListingTest, GapsAndAnnotationsComeAtTheSlotsOfTheirEvents) {
    auto archive = Open();
    CStationRing ring(12), other(12, {10, 0, 0, 8});
    ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(10).Bytes()), TestSource()));
    ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(45).Bytes()), TestSource()));
    ASSERT_TRUE(archive->Add(BufferOf(other.WriteUpTo(8).Bytes()), TestSource()));
    const std::vector<CStationRecord> stations = archive->Stations().Value();
    const CStationRecord& station = stations.back();  // "192.168.0.10" after "10.0.0.8"
    ASSERT_EQ(station.name, "192.168.0.10");
    const CGapRecord gap = archive->Gaps()->at(0);
    CEventAnnotation note;
    note.note = "breaker tripped";
    ASSERT_TRUE(archive->WriteAnnotations({{station.id, gap.after, note}}));

    for (const auto& names : {std::vector<std::string>{"192.168.0.10"},
                              std::vector<std::string>{"192.168.0.10", "10.0.0.8"}}) {
        SCOPED_TRACE(names.size());
        const CArchivedListing listing = Listed(*archive, names);
        ASSERT_EQ(listing.gaps.size(), 1u);
        const CListedGap& listed = listing.gaps[0];
        EXPECT_EQ(listed.station, 0u);
        const auto numberAt = [&](uint32_t slot) {
            const uint8_t* record = listing.buffer->Data() + uint64_t{slot} * 16;
            return record[4] * 60 + record[5];
        };
        ASSERT_NE(listed.beforeSlot, 0u);
        ASSERT_NE(listed.afterSlot, 0u);
        EXPECT_EQ(numberAt(listed.beforeSlot), 10);
        EXPECT_EQ(numberAt(listed.afterSlot), 35);
        ASSERT_EQ(listing.annotations.Size(), 1u);
        const CEventAnnotation* found = listing.annotations.Find(listed.afterSlot);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->note, "breaker tripped");
        EXPECT_EQ(listing.keysOfSlots.at(listed.afterSlot), gap.after);
        EXPECT_EQ(listing.StationOf(listed.afterSlot), 0u);
    }
}

// Every listed event's key is found again from its bytes, also among
// events alike in everything (a clock never set, the same few records over
// and over) and with several stations: no two events share one.
TEST_P(ArchiveListingTest, EachListedEventsKeyIsFoundAgainEvenAmongAlikes) {
    auto archive = Open();
    ASSERT_TRUE(archive->Add(
        BufferOf(CStationRing(40, {10, 0, 0, 5}, false, 3).WriteUpTo(20).Bytes()), TestSource()));
    ASSERT_TRUE(archive->Add(
        BufferOf(CStationRing(40, {10, 0, 0, 6}, false, 3).WriteUpTo(9).Bytes()), TestSource()));
    const CArchivedListing listing = Listed(*archive);
    ASSERT_EQ(listing.stations.size(), 2u);
    std::set<std::tuple<size_t, int64_t, int64_t, int64_t>> keys;
    size_t entries = 0;
    VisitRingEntries(*listing.buffer, false, [&](const CEventRecord& record) {
        const auto slot = static_cast<uint32_t>(record.GetPosition() / 16 - 1);
        const size_t station = listing.StationOf(slot);
        const CResult<std::optional<CArchivedEventKey>> key =
            KeyOfListedEvent(*archive, listing.stations[station], listing.buffer,
                             listing.stationOfSlot, station, slot);
        ASSERT_TRUE(key) << key.Message().text;
        ASSERT_TRUE(key->has_value()) << "slot " << slot;
        const CArchivedEventKey found = key.Value().value();
        const std::vector<uint8_t> bytes =
            archive->EventBytes(listing.stations[station], found).Value();
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), listing.buffer->Data() + slot * 16));
        keys.insert({station, found.time, found.seq, found.add});
        ++entries;
    });
    EXPECT_EQ(entries, 29u);
    EXPECT_EQ(keys.size(), entries);
}

TEST_P(ArchiveListingTest, ACancelledReadEndsWithItsOwnFailureAndAMissingStationIsNamed) {
    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(CStationRing(9000).WriteUpTo(8990).Bytes()), TestSource()));
    CListingProgress progress;
    progress.cancelled = true;
    const CResult<CArchivedListing> cancelled = ReadArchivedListing(*archive, {}, progress);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.Kind(), EStatusKind::kNoData);
    EXPECT_LE(progress.events.load(), 4096);

    CListingProgress fresh;
    const CResult<CArchivedListing> missing = ReadArchivedListing(*archive, {"press 9"}, fresh);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Message().text.find("press 9"), std::string::npos);
    const CResult<CArchivedListing> read = ReadArchivedListing(*archive, {}, fresh);
    ASSERT_TRUE(read);
    EXPECT_EQ(fresh.events.load(), 8990);
}

INSTANTIATE_ARCHIVE_ENGINES(ArchiveListingTest);

}  // namespace

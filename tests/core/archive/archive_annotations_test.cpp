// The users' bookmarks, notes and acknowledgements in the archive: kept on
// their events whatever is added later, the schema of an older archive
// brought up by the first program that opens it, and what a plant's
// overview counts of a station without reading its events.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive_fixture.h"
#include "core/archive/archive_time.h"
#include "core/archive/plant_overview.h"
#include "core/events/event_record.h"

namespace {

using ArchiveAnnotationsTest = ArchiveEngineTest;

CRecordSpec EventAt(int second, uint16_t eventWord, int tick = 0) {
    CRecordSpec fields;
    fields.year = 13;
    fields.month = 9;
    fields.day = 17;
    fields.hour = 6;
    fields.minute = static_cast<uint8_t>(second / 60);
    fields.second = static_cast<uint8_t>(second % 60);
    fields.ticks = static_cast<uint16_t>(tick);
    fields.eventWord = eventWord;
    return fields;
}

// The key of the station's event with this event word (the first in ring order).
CArchivedEventKey KeyOfWord(CEventArchive& archive, const CStationRecord& station, uint16_t word) {
    const CEventBufferPtr bytes = archive.History(station)->buffer;
    CEventRows rows;
    CResult<std::unique_ptr<IArchiveView>> view = archive.Store().BeginRead();
    EXPECT_TRUE(view.Value()->ReadEvents(station.id, INT64_MIN, INT64_MAX, rows));
    rows.SortByRingOrder();
    for (size_t i = 0; i < rows.Size(); ++i) {
        const std::span<const uint8_t> event = rows.Bytes(i);
        if ((event[12] << 8 | event[13]) == word) {
            return rows.Key(i);
        }
    }
    ADD_FAILURE() << "no event " << word;
    return {};
}

uint16_t WordOf(CEventArchive& archive, const CStationRecord& station,
                const CArchivedEventKey& key) {
    const std::vector<uint8_t> bytes = archive.EventBytes(station, key).Value();
    return bytes.size() < 16 ? 0 : static_cast<uint16_t>(bytes[12] << 8 | bytes[13]);
}

CEventAnnotation Noted(const std::string& note) {
    CEventAnnotation annotation;
    annotation.note = note;
    annotation.noteBy = "alice";
    annotation.noteAt = 1'700'000'000'000'000;
    return annotation;
}

CEventAnnotation Acknowledged(int64_t at) {
    CEventAnnotation annotation;
    annotation.acknowledged = CAcknowledgement{"bob", at};
    return annotation;
}

// An older file with more events between two archived ones than there are
// places: the station's places are given anew in the add, and every
// annotation follows its event there.
TEST_P(ArchiveAnnotationsTest, AnnotationsStayOnTheirEventsWhenPlacesAreGivenAnew) {
    constexpr int kBetween = 70'000;
    CEventFileBuilder neighbours(2, 0, {10, 0, 0, 4});
    neighbours.Record(EventAt(0, 0x5001)).Record(EventAt(120, 0xB002)).Empty(1);
    CEventFileBuilder filled(2, 0, {10, 0, 0, 4});
    filled.Reserve(kBetween + 3).Record(EventAt(0, 0x5001));
    for (int i = 0; i < kBetween; ++i) {
        filled.Record(EventAt(1 + i / 40'000, 0x5003, i % 40'000));
    }
    filled.Record(EventAt(120, 0xB002)).Empty(1);
    CEventFileBuilder later(2, 1, {10, 0, 0, 4});
    later.Record(EventAt(600, 0xE004)).Empty(1);

    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(neighbours.Bytes()), TestSource()));
    ASSERT_TRUE(archive->Add(BufferOf(later.Bytes()), TestSource()));
    CStationRecord station = archive->Stations().Value().at(0);
    CEventAnnotation both = Noted("relay 3 \"K7\" replaced\nsee log\t2");
    both.bookmark = true;
    both.acknowledged = CAcknowledgement{"bob", 1'700'000'100'000'000};
    ASSERT_TRUE(archive->WriteAnnotations(
        {{station.id, KeyOfWord(*archive, station, 0xB002), both},
         {station.id, KeyOfWord(*archive, station, 0xE004), Acknowledged(7)},
         {station.id, KeyOfWord(*archive, station, 0x5001), Noted("the first")}}));

    ASSERT_TRUE(archive->Add(BufferOf(filled.Bytes()), TestSource()));
    station = archive->Stations().Value().at(0);
    const std::vector<CAnnotationRecord> kept = archive->Annotations(station).Value();
    ASSERT_EQ(kept.size(), 3u);
    // In ring order, each on its own event, as it was written.
    EXPECT_EQ(WordOf(*archive, station, kept[0].key), 0x5001);
    EXPECT_EQ(kept[0].annotation, Noted("the first"));
    EXPECT_EQ(WordOf(*archive, station, kept[1].key), 0xB002);
    EXPECT_EQ(kept[1].annotation, both);
    EXPECT_EQ(WordOf(*archive, station, kept[2].key), 0xE004);
    EXPECT_EQ(kept[2].annotation, Acknowledged(7));
    const CResult<std::vector<std::string>> problems = archive->Check();
    ASSERT_TRUE(problems) << problems.Message().text;
    EXPECT_TRUE(problems->empty()) << problems->front();
}

TEST_P(ArchiveAnnotationsTest, AnEmptyAnnotationRemovesAndAMissingEventIsRefused) {
    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(CStationRing(8).WriteUpTo(5).Bytes()), TestSource()));
    const CStationRecord station = archive->Stations().Value().at(0);
    const CArchivedEventKey key = KeyOfWord(*archive, station, 0x5003);
    ASSERT_TRUE(archive->WriteAnnotations({{station.id, key, Noted("x")}}));
    // Changed, then removed.
    CEventAnnotation marked;
    marked.bookmark = true;
    ASSERT_TRUE(archive->WriteAnnotations({{station.id, key, marked}}));
    EXPECT_EQ(archive->Annotations(station)->at(0).annotation, marked);
    ASSERT_TRUE(archive->WriteAnnotations({{station.id, key, CEventAnnotation{}}}));
    EXPECT_TRUE(archive->Annotations(station)->empty());
    // A key no event holds (another add gave it a new place meanwhile):
    // refused, and nothing of the same write is kept.
    CArchivedEventKey gone = key;
    gone.seq += 1;
    const CStatus refused =
        archive->WriteAnnotations({{station.id, key, marked}, {station.id, gone, marked}});
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.Message().text.find("no longer where it was read"), std::string::npos);
    EXPECT_TRUE(archive->Annotations(station)->empty());
}

// An archive of the version before (the plant's tables, no annotations):
// the first program of this one that opens it, a reader too, adds the
// annotations' table and keeps every event.
TEST_P(ArchiveAnnotationsTest, AnArchiveOfTheVersionBeforeGetsTheAnnotationsTable) {
    {
        auto archive = Open();
        ASSERT_TRUE(archive->Add(BufferOf(CStationRing(8).WriteUpTo(4).Bytes()), TestSource()));
    }
    RunSql(IsSqlite() ? "DROP TABLE annotations; PRAGMA user_version = 3"
                      : "DROP TABLE annotations; UPDATE archive_info SET value = '3' WHERE key = "
                        "'schema_version'");
    const auto version = [this] {
        return RunSql(IsSqlite() ? "PRAGMA user_version"
                                 : "SELECT value FROM archive_info WHERE key = 'schema_version'");
    };
    auto reader = Open(EArchiveAccess::kRead);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(version(), std::to_string(kArchiveSchemaVersion));
    EXPECT_EQ(RunSql("SELECT count(*) FROM annotations"), "0");
    const CStationRecord station = reader->Stations().Value().at(0);
    EXPECT_TRUE(reader->Annotations(station)->empty());
    EXPECT_EQ(reader->LastAcknowledged(station).Value(), std::nullopt);
    EXPECT_EQ(reader->History(station)->buffer->GetLength(), 6u * 16u);
    ASSERT_TRUE(reader->WriteAnnotations(
        {{station.id, KeyOfWord(*reader, station, 0x5002), Noted("kept")}}));
    EXPECT_EQ(Open(EArchiveAccess::kRead)->Annotations(station)->at(0).annotation.note, "kept");
}

// The plant's overview: what came since the last acknowledgement, from the
// severity index's range alone.
TEST_P(ArchiveAnnotationsTest, TheLastAcknowledgedEventAndTheSeveritiesAfterIt) {
    // Seconds 1 to 12: Fatal, Error, Warn, Info in turn.
    const uint16_t priorities[] = {0xE000, 0xB000, 0x8000, 0x5000};
    CEventFileBuilder file(2, 0, {10, 0, 0, 9});
    for (int n = 1; n <= 12; ++n) {
        file.Record(EventAt(n, static_cast<uint16_t>(priorities[(n - 1) % 4] | n)));
    }
    file.Empty(1);
    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(file.Bytes()), TestSource()));
    const CStationRecord station = archive->Stations().Value().at(0);
    EXPECT_EQ(archive->LastAcknowledged(station).Value(), std::nullopt);

    // Fatal, Error and Warn (priority codes 14, 11 and 8) after a position.
    const auto countsAfter = [&](const std::optional<CArchivedEventKey>& position) {
        auto view = archive->Store().BeginRead().Value();
        std::vector<int64_t> counts;
        for (const int priority : {14, 11, 8}) {
            counts.push_back(view->CountAfter(station.id, priority, position).Value());
        }
        return counts;
    };
    EXPECT_EQ(countsAfter(std::nullopt), (std::vector<int64_t>{3, 3, 3}));
    // Event 6 (Error) acknowledged after event 9 (Fatal): the newest in the
    // ring counts, whenever it was acknowledged.
    const CArchivedEventKey nine = KeyOfWord(*archive, station, 0xE009);
    const CArchivedEventKey six = KeyOfWord(*archive, station, 0xB006);
    ASSERT_TRUE(archive->WriteAnnotations({{station.id, nine, Acknowledged(100)}}));
    ASSERT_TRUE(archive->WriteAnnotations({{station.id, six, Acknowledged(200)}}));
    const std::optional<CArchivedEventKey> last = archive->LastAcknowledged(station).Value();
    ASSERT_TRUE(last);
    EXPECT_EQ(*last, nine);
    // Events 10, 11 and 12: an Error, a Warn and an Info.
    EXPECT_EQ(countsAfter(last), (std::vector<int64_t>{0, 1, 1}));
    EXPECT_EQ(countsAfter(six), (std::vector<int64_t>{1, 1, 2}));
    // The plant overview counts from the archive's acknowledgements.
    CArchivedAcknowledgements acknowledgements;
    const CResult<CPlantOverview> overview = ReadPlantOverview(*archive, acknowledgements, 0);
    ASSERT_TRUE(overview) << overview.Message().text;
    EXPECT_EQ(overview->stations.at(0).fresh, (CNewSevereCounts{0, 1, 1}));
    // A bookmark or a note is no acknowledgement.
    CEventAnnotation marked = Noted("later");
    marked.bookmark = true;
    ASSERT_TRUE(
        archive->WriteAnnotations({{station.id, KeyOfWord(*archive, station, 0x500C), marked}}));
    EXPECT_EQ(archive->LastAcknowledged(station).Value(), nine);
}

INSTANTIATE_ARCHIVE_ENGINES(ArchiveAnnotationsTest);

}  // namespace

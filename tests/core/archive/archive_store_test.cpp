// The archive in its engine: the schema version, what is refused and left
// alone, the check of its rules, and events kept byte for byte.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "archive_fixture.h"
#include "core/archive/archive_time.h"
#include "core/config/event_text_catalog.h"
#include "core/events/event_list.h"
#include "core/events/query.h"
#include "core/events/ring_walk.h"
#include "core/view/data_lines.h"

namespace {

using ArchiveStoreTest = ArchiveEngineTest;

// The three events are added first so that there is something to lose. Both access modes are
// tried, because opening for writing is the path that brings an older schema up to the current one
// and must not touch a newer one.
TEST_P(ArchiveStoreTest, ANewerArchiveIsRefusedAndLeftAsItIs) {
    {
        auto archive = Open();
        ASSERT_TRUE(archive->Add(BufferOf(CStationRing(8).WriteUpTo(3).Bytes()), TestSource()));
    }
    // Each engine keeps its schema version in its own place: SQLite in the database's
    // user_version, PostgreSQL in a row of archive_info.
    RunSql(IsSqlite() ? "PRAGMA user_version = 99"
                      : "UPDATE archive_info SET value = '99' WHERE key = 'schema_version'");
    // Only a SQLite archive is a file whose bytes can be compared. For PostgreSQL the version row
    // and the count of 3 events are queried afterwards instead.
    const std::string before = IsSqlite() ? ReadBytes(archiveName) : "";
    for (const EArchiveAccess access : {EArchiveAccess::kRead, EArchiveAccess::kWrite}) {
        const CResult<std::unique_ptr<CEventArchive>> opened =
            OpenEventArchive(archiveName, access);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.Kind(), EStatusKind::kArchiveTooNew);
        EXPECT_NE(opened.Message().text.find("schema version 99"), std::string::npos)
            << opened.Message().text;
        EXPECT_NE(opened.Message().text.find("It was not changed"), std::string::npos);
    }
    if (IsSqlite()) {
        EXPECT_EQ(ReadBytes(archiveName), before);
    } else {
        EXPECT_EQ(RunSql("SELECT value FROM archive_info WHERE key = 'schema_version'"), "99");
        EXPECT_EQ(RunSql("SELECT count(*) FROM events"), "3");
    }
}

// What counts as "made" differs by engine. A SQLite archive is a file, so none may appear at the
// path. A PostgreSQL database exists beforehand, so there the test looks for tables in the public
// schema.
TEST_P(ArchiveStoreTest, ReadingNeverMakesAnArchive) {
    if (IsSqlite()) {
        const CResult<std::unique_ptr<CEventArchive>> opened =
            OpenEventArchive(archiveName, EArchiveAccess::kRead);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.Message().text,
                  "No archive at " + archiveName + " (archive add makes one)");
        EXPECT_FALSE(std::filesystem::exists(archiveName));
    } else {
        const CResult<std::unique_ptr<CEventArchive>> opened =
            OpenEventArchive(archiveName, EArchiveAccess::kRead);
        ASSERT_FALSE(opened);
        EXPECT_EQ(RunSql("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "0");
    }
}

// Files that hold something else are refused, whatever the command, and
// never changed: an event file named by mistake, another program's database.
TEST(ArchiveSqliteFiles, WhatIsNoArchiveIsRefusedAndLeftAsItIs) {
    CTempDir dir;
    const std::string eventFile = dir.File("station.bin");
    WriteBytes(eventFile, CStationRing(8).WriteUpTo(3).Bytes());
    const std::string other = dir.File("notes.db");
    {
        // The database is made with plain sqlite3 calls, so it is a valid SQLite file that merely
        // lacks the archive's tables. The event file beside it is no database at all, which makes
        // two different reasons for one and the same refusal.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before its bytes are read below, so that no connection of the test's own is open
        // on the file while the archive code tries it.
        sqlite3_close(db);
    }
    for (const std::string& path : {eventFile, other}) {
        const std::string bytes = ReadBytes(path);
        for (const EArchiveAccess access : {EArchiveAccess::kRead, EArchiveAccess::kWrite}) {
            const CResult<std::unique_ptr<CEventArchive>> opened = OpenEventArchive(path, access);
            ASSERT_FALSE(opened);
            EXPECT_EQ(opened.Message().text,
                      path + " is not an event archive of this program; it was not changed");
        }
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

TEST_P(ArchiveStoreTest, TheCheckFindsWhatBreaksTheArchivesRules) {
    // Each change breaks one rule, and the numbers follow from the two adds below. The first
    // brings events 1 to 5. By event 30 the ring of 12 slots holds only its last 11 events, 20 to
    // 30, which share nothing with the first add. That makes 16 events and one gap, so raising the
    // count by one gives "counts 17 events, holds 16".
    const struct {
        const char* change;
        const char* found;
    } breaks[] = {
        {"", ""},
        {"UPDATE stations SET events = events + 1", "counts 17 events, holds 16"},
        {"UPDATE events SET time = time + 1 WHERE seq = (SELECT seq FROM events ORDER BY seq "
         "LIMIT 1 OFFSET 2)",
         "has a time key its record does not give"},
        {"DELETE FROM gaps", "counts 1 gaps, holds 0"},
        {"UPDATE adds SET new_events = 4 WHERE id = (SELECT min(id) FROM adds)",
         "add 1 brought 4 new events, the archive holds 5 of them"},
    };
    int n = 0;
    for (const auto& broken : breaks) {
        SCOPED_TRACE(broken.change);
        // A new archive for each case, since the damage done by one change would otherwise show up
        // in the next case's check.
        archiveName = IsSqlite() ? dir.File("archive" + std::to_string(++n) + ".db")
                                 : CPostgresServer::Shared().NewDatabase();
        {
            // The inner scope closes the archive before RunSql changes its tables behind its back.
            auto archive = Open();
            CStationRing ring(12);
            ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(5).Bytes()), TestSource()));
            ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(30).Bytes()), TestSource()));
        }
        if (*broken.change != '\0') {
            RunSql(broken.change);
        }
        const CResult<std::vector<std::string>> problems = Open(EArchiveAccess::kRead)->Check();
        ASSERT_TRUE(problems) << problems.Message().text;
        // The empty change is the control: an archive with two adds and a gap must pass, or the
        // findings of the other cases would prove nothing.
        if (*broken.found == '\0') {
            EXPECT_TRUE(problems->empty()) << problems->front();
            continue;
        }
        // Exactly one problem is expected, so a single broken rule must not set off reports about
        // the others.
        ASSERT_EQ(problems->size(), 1u) << problems->front();
        EXPECT_NE(problems->front().find(broken.found), std::string::npos) << problems->front();
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the station's name.
        EXPECT_EQ(problems->front().rfind("station 192.168.0.10: ", 0), 0u);
    }
}

// Records with additional information (characters, hex, several
// continuation slots) and an entry its file cut short come back as the file
// shows them, and are known again when the file comes again.
TEST_P(ArchiveStoreTest, EventsComeBackAsTheFileShowsThem) {
    CEventFileBuilder file(2, 1, {10, 0, 0, 3}, 0x21);
    CRecordSpec fields;
    fields.info = "FW 4.0";
    file.Record(fields);
    fields.second = 10;
    fields.infoHex = true;
    fields.info = std::string("\x01\xA0\xFF", 3);
    file.Record(fields);
    // The empty slots are the seam of the ring: the records written after them are the older ones,
    // those before them the newer. The history must therefore put the entries in another order
    // than they have in the file.
    file.Empty(2);
    fields.second = 1;
    fields.infoHex = false;
    fields.info = std::string(40, 'x');  // three continuation slots
    file.Record(fields);
    fields.second = 2;
    fields.info = "cut short: the file ends inside me";
    fields.byte8 = 0x5A;
    file.Record(fields);
    // The file ends inside the last entry's continuation slots.
    std::string bytes = file.Bytes();
    // Takes away the last 16-byte slot and 3 bytes of the one before it, so the file ends in the
    // middle of a slot.
    bytes.resize(bytes.size() - 16 - 3);
    auto archive = Open();
    const CResult<CAddOutcome> added = archive->Add(BufferOf(bytes), TestSource());
    ASSERT_TRUE(added) << added.Message().text;
    // The entry cut short counts as an event like the other three.
    EXPECT_EQ(added->newEvents, 4);

    const CEventTextSnapshot texts{};
    // Renders a buffer's entries as JSON lines. The history and the file lay out their slots
    // differently, so they are compared by what they show, not byte by byte.
    const auto lines = [&texts](const CEventBuffer& buffer, bool wrapped) {
        CNoProgress progress;
        const CRingWalk walk = WalkEventRing(buffer, wrapped, CQuery{}, texts, progress);
        std::string out;
        CEventRecord record(buffer);
        for (const CEventRow& row : walk.rows) {
            // The slot number is widened to 64 bits before it becomes a byte offset. One record
            // object serves all rows, so it has to be moved and read anew for each.
            record.Seek(uint64_t{row.slot} * kSlotSize);
            record.ReadNext();
            AppendDataLine(EDataFormat::kJsonLines, record, row.counter, texts, CColumnFlags{},
                           out);
        }
        return out;
    };
    const CStationHistory history = archive->History(archive->Stations().Value().at(0)).Value();
    // The history is laid out oldest first and walked as not wrapped, while the file is walked as
    // a wrapped ring.
    EXPECT_EQ(lines(*history.buffer, false), lines(*BufferOf(bytes), true));
    const CResult<CAddOutcome> again = archive->Add(BufferOf(bytes), TestSource());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->newEvents, 0);
    EXPECT_TRUE(archive->Check()->empty());
}

TEST_P(ArchiveStoreTest, AStationsHistoryCanBeReadForATimeRange) {
    auto archive = Open();
    CStationRing ring(200);
    ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(150).Bytes()), TestSource()));
    const CStationRecord station = archive->Stations().Value().at(0);
    // Event n of the ring is stamped n seconds after 06:00:00, so event 59 gives 06:00:59 and
    // event 150 gives 06:02:30. The casts are needed because braces do not allow narrowing from
    // int.
    const auto timeOf = [](int n) {
        return ArchiveTimeOf(CStationTime{2013, 9, 17, static_cast<uint8_t>(6 + n / 3600),
                                          static_cast<uint8_t>(n / 60 % 60),
                                          static_cast<uint8_t>(n % 60), 0});
    };
    const CStationHistory history = archive->History(station, timeOf(40), timeOf(59)).Value();
    std::vector<int> numbers;
    VisitRingEntries(*history.buffer, false, [&numbers](const CEventRecord& event) {
        numbers.push_back(static_cast<int>(event.EventCode()));
    });
    // Both ends of the range are included: seconds 40 to 59 give 20 events.
    EXPECT_EQ(numbers, Range(40, 59));
}

// A database a plant shares may hold rows another program wrote: one
// shorter than a record slot, an empty slot (which would end the walk),
// slots beyond an entry's own (which would be read as events of their own).
// Reading lists the events the rows hold and nothing else; the check names
// each such row.
TEST_P(ArchiveStoreTest, RowsThatHoldNoEventAreNotListed) {
    // Declared outside the scope below because events 4 and 5, which are never added, are taken
    // from it later.
    CStationRing ring(8);
    {
        auto archive = Open();
        ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(3).Bytes()), TestSource()));
    }
    // The foreign rows get the time key of event 3, the newest one added, and differ from each
    // other only in seq and bytes.
    const std::string time = RunSql("SELECT max(time) FROM events");
    // Writes bytes as a blob literal of the engine, x'0102' for SQLite and '\x0102'::bytea for
    // PostgreSQL. Without the unsigned cast a negative char would be sign-extended, and the two
    // digits that fit would be "ff" for a byte such as 0xA0.
    const auto hex = [this](const std::string& bytes) {
        std::string text;
        for (const char c : bytes) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
            text += digits;
        }
        return IsSqlite() ? "x'" + text + "'" : "'\\x" + text + "'::bytea";
    };
    // The third row holds event 4 followed by the slot of event 5. Its first slot is a real event
    // and is listed, hence 1 to 4 below, but 5 must not appear.
    const struct {
        int64_t seq;
        std::string slots;
    } rows[] = {
        {int64_t{1} << 50, std::string("\x01\x02", 2)},
        {(int64_t{1} << 50) + 1, std::string(16, '\0')},
        {(int64_t{1} << 50) + 2, RecordSlotBytes(ring.Event(4)) + RecordSlotBytes(ring.Event(5))},
    };
    for (const auto& row : rows) {
        // Selecting from stations supplies the station's id. The archive has one station, so each
        // statement inserts one row.
        RunSql(
            "INSERT INTO events(station, time, seq, add_id, priority, code, address, task, "
            "slots) SELECT id, " +
            time + ", " + std::to_string(row.seq) + ", 1, 0, 0, 0, 0, " + hex(row.slots) +
            " FROM stations");
    }
    auto archive = Open(EArchiveAccess::kRead);
    EXPECT_EQ(ArchivedEventNumbers(*archive, "192.168.0.10"), Range(1, 4));
    const CResult<std::vector<std::string>> problems = archive->Check();
    ASSERT_TRUE(problems);
    std::string all;
    for (const std::string& problem : problems.Value()) {
        all += problem + "\n";
    }
    // The messages are searched as one text, not counted, because these rows break other rules
    // too: the station still counts 3 events but now has 6 rows.
    for (const char* found : {"holds less than a record slot", "is an empty slot",
                              "holds more bytes than its continuation slots"}) {
        EXPECT_NE(all.find(found), std::string::npos) << all;
    }
}

}  // namespace

// Supplies the engines for the TEST_P cases above. ArchiveSqliteFiles is a plain TEST and does not
// depend on it.
INSTANTIATE_ARCHIVE_ENGINES(ArchiveStoreTest);

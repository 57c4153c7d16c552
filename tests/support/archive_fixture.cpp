/*
 * Gives the archive tests a store on either engine and simulated station data to fill it with.
 * SetUp fixes archiveName for the test; Open and RunSql both reach the store through it, each over
 * its own connection, so SetUp must come first. CStationRing turns event numbers into slots, Bytes
 * packs them as an event file and BufferOf wraps that as a buffer. ArchivedEventNumbers goes the
 * other way, from stored records to numbers in the form Range builds.
 */
#include "archive_fixture.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "core/events/event_record.h"
#include "core/events/ring_walk.h"

void PrintTo(EArchiveEngine engine, std::ostream* out) {
    *out << (engine == EArchiveEngine::kSqlite ? "SQLite" : "PostgreSQL");
}

std::string ArchiveEngineName(const ::testing::TestParamInfo<EArchiveEngine>& engine) {
    return engine.param == EArchiveEngine::kSqlite ? "SQLite" : "PostgreSQL";
}

void ArchiveEngineTest::SetUp() {
    archiveName = IsSqlite() ? dir.File("archive.db") : CPostgresServer::Shared().NewDatabase();
}

// A failed open is recorded as a test failure and gives null, so callers must check the pointer
// before use.
std::unique_ptr<CEventArchive> ArchiveEngineTest::Open(EArchiveAccess access) {
    CResult<std::unique_ptr<CEventArchive>> opened = OpenEventArchive(archiveName, access);
    if (!opened) {
        ADD_FAILURE() << opened.Message().text;
        return nullptr;
    }
    return std::move(opened).Value();
}

std::string ArchiveEngineTest::RunSql(const std::string& sql) {
    std::string first;
    if (IsSqlite()) {
        sqlite3* db = nullptr;
        if (sqlite3_open(archiveName.c_str(), &db) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + archiveName);
        }
        // Waits up to ten seconds for a lock held by another connection, such as one from Open.
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        const char* rest = sql.c_str();
        while (*rest != '\0') {
            // Each prepare compiles one statement and moves rest past it; trailing blanks or a
            // comment give a null statement, which ends the loop.
            if (sqlite3_prepare_v2(db, rest, -1, &statement, &rest) != SQLITE_OK) {
                const std::string reason = sqlite3_errmsg(db);
                sqlite3_close(db);
                throw std::runtime_error(sql + ": " + reason);
            }
            if (statement == nullptr) {
                break;
            }
            int step;
            while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
                // Keeps the first non-empty value over all rows and statements; NULL is passed
                // over.
                if (first.empty() && sqlite3_column_text(statement, 0) != nullptr) {
                    first = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                }
            }
            sqlite3_finalize(statement);
            if (step != SQLITE_DONE) {
                const std::string reason = sqlite3_errmsg(db);
                sqlite3_close(db);
                throw std::runtime_error(sql + ": " + reason);
            }
        }
        sqlite3_close(db);
        return first;
    }
    PGconn* connection = PQconnectdb(archiveName.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    // Copied now because the text belongs to the connection, which is closed before the throw. A
    // failed connection ends there too: PQexec gives null, whose status is PGRES_FATAL_ERROR.
    const std::string reason = PQerrorMessage(connection);
    if (status == PGRES_TUPLES_OK && PQntuples(result) > 0) {
        first = PQgetvalue(result, 0, 0);
    }
    PQclear(result);
    PQfinish(connection);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        throw std::runtime_error(sql + ": " + reason);
    }
    return first;
}

CStationRing::CStationRing(size_t slots, std::array<uint8_t, 4> ip, bool clockSet, int kinds,
                           int setBackAt)
    : m_slots(slots),
      m_ip(ip),
      m_clockSet(clockSet),
      m_kinds(kinds),
      m_setBackAt(setBackAt),
      m_ring(slots, std::string(16, '\0')) {}

CRecordSpec CStationRing::Event(int n) const {
    if (m_kinds > 0) {
        // Reduced first, so the clock, setBackAt and the event word all work from the remainder.
        n %= m_kinds;
    }
    CRecordSpec fields;
    fields.year = 13;
    fields.month = 9;
    fields.day = 17;
    if (m_clockSet) {
        const bool setBack = m_setBackAt > 0 && n >= m_setBackAt;
        // Event 3725 falls at 07:02:05, or at 06:02:05 once the clock is set back.
        fields.hour = static_cast<uint8_t>(6 + n / 3600 - (setBack ? 1 : 0));
        fields.minute = static_cast<uint8_t>(n / 60 % 60);
        fields.second = static_cast<uint8_t>(n % 60);
    } else {
        fields.year = 0;
        fields.month = 0;
        fields.day = 0;
        fields.hour = 0;
        fields.minute = 0;
        fields.second = 0;
    }
    // The event word and task tell events apart where the clock does not.
    fields.eventWord = static_cast<uint16_t>(0x5000 | (n & 0xFFF));
    // Event 5000 (0x1388) gets word 0x5388 and task 1.
    fields.taskId = static_cast<uint8_t>(n >> 12);
    fields.address = 0x1000;
    return fields;
}

CStationRing& CStationRing::WriteUpTo(int n) {
    while (m_written < n) {
        ++m_written;
        m_ring[m_next] = RecordSlotBytes(Event(m_written));
        m_next = (m_next + 1) % m_slots;
        if (m_next == 0) {
            m_rollover = static_cast<uint8_t>(m_rollover + 1 == 0 ? 1 : m_rollover + 1);
        }
        // Emptying the slot after the newest means a ring of 4 holds at most 3 events: writing
        // event 4 clears event 1.
        m_ring[m_next] = std::string(16, '\0');
    }
    return *this;
}

CStationRing& CStationRing::Clear() {
    std::fill(m_ring.begin(), m_ring.end(), std::string(16, '\0'));
    // m_written is kept, so numbering goes on: after event 5 and a clear, event 6 lands in slot 0.
    m_next = 0;
    m_rollover = 0;
    return *this;
}

std::string CStationRing::Bytes() const {
    CEventFileBuilder file(2, m_rollover, m_ip, 0x10);
    for (const std::string& slot : m_ring) {
        file.RawSlot(slot);
    }
    return file.Bytes();
}

CEventBufferPtr BufferOf(const std::string& bytes) {
    return std::make_shared<const CEventBuffer>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

CAddSource TestSource(const std::string& file) {
    CAddSource source;
    source.kind = EAddSourceKind::kFile;
    source.file = file;
    source.user = "engineer";
    source.machine = "service-pc";
    source.seenAt = 1'700'000'000'000'000;
    return source;
}

// An unknown station gives an empty list without a failure; an archive error adds a failure and
// returns what was gathered so far.
std::vector<int> ArchivedEventNumbers(CEventArchive& archive, const std::string& station) {
    std::vector<int> numbers;
    CResult<std::vector<CStationRecord>> stations = archive.Stations();
    if (!stations) {
        ADD_FAILURE() << stations.Message().text;
        return numbers;
    }
    for (const CStationRecord& record : stations.Value()) {
        if (record.name != station) {
            continue;
        }
        CResult<CStationHistory> history = archive.History(record);
        if (!history) {
            ADD_FAILURE() << history.Message().text;
            return numbers;
        }
        VisitRingEntries(*history->buffer, false, [&numbers](const CEventRecord& event) {
            // Undoes the split made in Event: 0x388 | (1 << 12) is 5000 again.
            numbers.push_back(static_cast<int>(event.EventCode() | (event.TaskId() << 12)));
        });
    }
    return numbers;
}

// Both ends are included; first above last gives an empty list.
std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

#pragma once
// The archive's tests run against both engines: each test of a suite made
// with INSTANTIATE_ARCHIVE_ENGINES runs once with an SQLite file in the
// test's folder and once with a database of the tests' own PostgreSQL
// server (postgres_server.h).
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/archive/archive_open.h"
#include "core/archive/event_archive.h"
#include "event_file_builder.h"
#include "postgres_server.h"
#include "temp_dir.h"

enum class EArchiveEngine { kSqlite, kPostgres };
// The engine as a test's parameter is shown.
void PrintTo(EArchiveEngine engine, std::ostream* out);

class ArchiveEngineTest : public ::testing::TestWithParam<EArchiveEngine> {
  protected:
    void SetUp() override;

    bool IsSqlite() const { return GetParam() == EArchiveEngine::kSqlite; }
    // The archive of this test, opened anew (a connection of its own).
    std::unique_ptr<CEventArchive> Open(EArchiveAccess access = EArchiveAccess::kWrite);
    // Runs a statement on the archive's engine directly, as another program
    // would (sqlite3, psql); the first column of the first row, if any.
    std::string RunSql(const std::string& sql);

    CTempDir dir;
    std::string archiveName;
    CPostgresPassword password;
};

// The engine's name in a test's name.
std::string ArchiveEngineName(const ::testing::TestParamInfo<EArchiveEngine>& engine);

#define INSTANTIATE_ARCHIVE_ENGINES(suite)                                                     \
    INSTANTIATE_TEST_SUITE_P(                                                                  \
        Engines, suite, ::testing::Values(EArchiveEngine::kSqlite, EArchiveEngine::kPostgres), \
        ArchiveEngineName)

// A station writing events into its ring as the station does: event n into
// the slot after event n - 1, one empty slot always behind the newest, the
// rollover count raised when the ring wraps. Each event is one record slot;
// event n happens at second n of 2013-09-17 06:00 (or all at one time for a
// clock that was never set). With kinds, event n is the record of event
// n % kinds: the same records again and again. From event setBackAt on the
// clock stands an hour earlier (someone set it back): the ring's order is
// no longer the order of the time stamps.
class CStationRing {
  public:
    CStationRing(size_t slots, std::array<uint8_t, 4> ip = {192, 168, 0, 10}, bool clockSet = true,
                 int kinds = 0, int setBackAt = 0);

    // Writes the events up to and including n.
    CStationRing& WriteUpTo(int n);
    // Clears the ring (every slot empty, no rollover) as the station's
    // command does.
    CStationRing& Clear();
    std::string Bytes() const;

    // The record of event n as this station writes it.
    CRecordSpec Event(int n) const;

  private:
    size_t m_slots;
    std::array<uint8_t, 4> m_ip;
    bool m_clockSet;
    int m_kinds;
    int m_setBackAt;
    std::vector<std::string> m_ring;
    size_t m_next = 0;
    int m_written = 0;
    uint8_t m_rollover = 0;
};

// The bytes as a load's buffer.
CEventBufferPtr BufferOf(const std::string& bytes);
// A source for adds of a test.
CAddSource TestSource(const std::string& file = "/plant/visit.bin");
// The station's archived events, in ring order, each as its event number
// (second of the minute and hour since 06:00, as CStationRing writes them).
std::vector<int> ArchivedEventNumbers(CEventArchive& archive, const std::string& station);
// The event numbers of a range.
std::vector<int> Range(int first, int last);

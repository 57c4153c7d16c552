/*
 * Keeps an archive of stations, their events and forwarding's outboxes in one SQLite file.
 * OpenSqliteArchive opens the file, refuses a foreign or newer one, brings its schema up to date
 * and returns the store, which owns the connection. The store begins a transaction for a read, an
 * add or an outbox change and hands back a view whose methods run their statements on that
 * connection. A writing view has to reach Commit, or its destructor rolls its work back. One
 * connection holds one transaction at a time, so a reader beside an open view gets its own
 * connection from BeginReadWith.
 */
#include "core/archive/sqlite_store.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/archive/archive_messages.h"
#include "core/archive/sqlite_schema.h"
#include "core/files/native_path.h"
#include "core/text/format.h"

namespace {

// "QLAR" in the file's header: what tells an archive from another SQLite file.
constexpr int32_t kApplicationId = 0x514C4152;
// Rows in one INSERT: one statement per row would spend as much time in the
// statement's machinery as in the table.
constexpr size_t kRowsPerInsert = 64;
// Has to equal the number of columns and question marks in InsertEvents' statements, for the
// parameter numbers of a row are reckoned from it.
constexpr size_t kInsertColumns = 9;

// Owns one prepared statement and finalizes it at the end of its scope, so that the early returns
// after a failed step leave no statement behind on the connection. A default one holds null, which
// sqlite3_finalize accepts.
class CStatement {
  public:
    CStatement() = default;
    explicit CStatement(sqlite3_stmt* statement) : m_statement(statement) {}
    // The source is left null, so that its own destructor finalizes nothing and the statement
    // keeps one owner.
    CStatement(CStatement&& other) noexcept : m_statement(other.m_statement) {
        other.m_statement = nullptr;
    }
    // Swapping leaves the statement held here until now to the other object, whose destructor
    // finalizes it. Assigning an object to itself changes nothing.
    CStatement& operator=(CStatement&& other) noexcept {
        std::swap(m_statement, other.m_statement);
        return *this;
    }
    ~CStatement() { sqlite3_finalize(m_statement); }
    sqlite3_stmt* Get() const { return m_statement; }

  private:
    sqlite3_stmt* m_statement = nullptr;
};

class CSqliteArchive;

// Reads (and, for an add, writes) inside one transaction of the connection.
class CSqliteView : public IAddTransaction {
  public:
    CSqliteView(CSqliteArchive& archive, bool writes) : m_archive(archive), m_writes(writes) {}
    ~CSqliteView() override;

    // shared: for connections that read beside it; it holds off other
    // writers while it lasts, so that they see the same.
    CStatus Begin(const std::string& station, bool shared = false);

    CResult<std::vector<CStationRecord>> Stations() override;
    CResult<std::vector<CGapRecord>> Gaps() override;
    CResult<std::vector<CAddRecord>> Adds(int64_t station) override;
    CResult<std::optional<CAddRecord>> LastAddOf(int64_t station) override;
    CStatus ReadEvents(int64_t station, int64_t fromTime, int64_t toTime, CEventRows& rows,
                       size_t limit = 0) override;
    CStatus VisitEvents(int64_t station, int64_t fromTime, int64_t toTime,
                        const CEventVisitor& visit) override;
    CStatus ReadNeighbours(int64_t station, int64_t fromTime, int64_t toTime,
                           CEventRows& rows) override;
    CStatus ReadEvent(int64_t station, const CArchivedEventKey& key, CEventRows& rows) override;
    CStatus TimeSpan(int64_t station, int64_t& lowest, int64_t& highest) override;
    CResult<std::vector<CAnnotationRecord>> Annotations(int64_t station) override;
    CResult<std::optional<CArchivedEventKey>> LastAcknowledged(int64_t station) override;
    CResult<int64_t> CountAfter(int64_t station, int priority,
                                const std::optional<CArchivedEventKey>& after) override;
    CStatus CountBuckets(int64_t station, int64_t fromTime, int64_t bucketMicros, int64_t buckets,
                         std::vector<CBucketCount>& counts) override;
    CResult<std::vector<CFetchStateRecord>> FetchStates() override;
    CResult<std::string> LastFetchHost(int64_t station) override;

    // A reference to the view's own copy of the row that Begin read. Changes made through it stay
    // in memory until UpdateStation is given the record and Commit follows.
    CStationRecord& Station() override { return m_station; }
    CResult<int64_t> InsertAdd(const CAddRecord& add) override;
    CStatus UpdateAddRepeats(const CAddRecord& add) override;
    CStatus InsertEvents(int64_t station, const CEventRows& rows) override;
    CStatus ChangeSeqs(int64_t station, const std::vector<CArchivedEventKey>& old,
                       const std::vector<int64_t>& newSeqs) override;
    CResult<int64_t> InsertGap(const CGapRecord& gap) override;
    CStatus UpdateGap(const CGapRecord& gap) override;
    CStatus DeleteGap(int64_t gap) override;
    CStatus UpdateStation(const CStationRecord& station) override;
    CStatus Commit() override;

    CResult<std::vector<COutboxRecord>> Outboxes() override;
    CResult<std::vector<COutboxRecord>> CountOutboxes() override;
    CStatus ReadOutbox(const std::vector<int64_t>& outboxes, size_t count, size_t maxBytes,
                       std::vector<COutboxMessage>& messages) override;
    CResult<COutboxRecord> HoldOutbox(const std::string& receiver,
                                      const std::string& station) override;
    CStatus InsertOutboxMessages(int64_t outbox,
                                 const std::vector<COutboxMessage>& messages) override;
    CResult<std::vector<COutboxSize>> OldestOutboxMessages(int64_t outbox, size_t count) override;
    CResult<std::vector<COutboxSize>> DeleteOutboxMessages(
        const std::vector<int64_t>& seqs) override;
    CStatus AdjustOutbox(int64_t outbox, int64_t messages, int64_t bytes, int64_t dropped) override;

  private:
    // Every row the prepared statement gives, each read by readRow; the
    // archive's failure where a step fails.
    template <typename T, typename ReadRow>
    CResult<std::vector<T>> AllRows(sqlite3_stmt* statement, ReadRow readRow);
    CResult<std::vector<COutboxRecord>> ReadOutboxRecords(const char* sql);
    CResult<std::vector<CAddRecord>> ReadAdds(const char* sql, int64_t station);
    CStatus ReadRows(const char* sql, int64_t station, int64_t a, int64_t b, CEventRows& rows);
    CStatus VisitRows(const char* sql, int64_t station, int64_t a, int64_t b,
                      const CEventVisitor& visit);
    // Statements on the annotations, which an archive of an older schema
    // does not have.
    bool HasAnnotations() const;

    // A reference, not a share in its ownership: the archive has to outlive the view, whose
    // destructor still runs a statement on it.
    CSqliteArchive& m_archive;
    // Decides both ends of the transaction: whether Begin takes the write lock, and whether the
    // destructor rolls back or just ends a read.
    bool m_writes;
    // True from a successful BEGIN until a successful Commit. A COMMIT that fails leaves it true,
    // so the destructor still rolls back.
    bool m_open = false;
    // Filled by Begin for an add with a station's name. In a read view and an outbox transaction
    // it keeps its default values.
    CStationRecord m_station;
};

// The store over one connection. Views and transactions begun on it share that connection, and
// SQLite does not nest BEGIN, so a second one cannot begin here while the first is still open.
class CSqliteArchive final : public IArchiveStore {
  public:
    // Takes over db and closes it in the destructor. The schema defaults to the current version;
    // OpenSqliteArchive sets the version really read before it upgrades the file.
    CSqliteArchive(sqlite3* db, std::string path, int schema = kArchiveSchemaVersion)
        : m_db(db), m_path(std::move(path)), m_schema(schema) {}
    // The v2 form may be called while statements are still unfinalized: SQLite then puts off the
    // real close until the last of them is gone.
    ~CSqliteArchive() override { sqlite3_close_v2(m_db); }

    // The schema version the file holds: this program's once it is open
    // (every program that opens an older one brings it up to date).
    int Schema() const { return m_schema; }
    // To be called with a new version only once the transaction that made it is committed, as
    // HasAnnotations decides by it whether the annotations table may be named in a statement.
    void SetSchema(int schema) { m_schema = schema; }
    CStatus WriteAnnotations(const std::vector<CAnnotationRecord>& annotations) override;

    std::string Describe() const override { return m_path; }
    // Where Begin fails, the half-begun view is destroyed on return, and its destructor ends
    // whatever transaction it had opened.
    CResult<std::unique_ptr<IArchiveView>> BeginRead(bool shared) override {
        auto view = std::make_unique<CSqliteView>(*this, false);
        if (CStatus begun = view->Begin({}, shared); !begun) {
            return begun;
        }
        return std::unique_ptr<IArchiveView>(std::move(view));
    }
    // No writer can come between a view begun shared (or an add) and the
    // connections beside it: they read what the file holds now.
    CResult<std::string> ShareView(IArchiveView&) override { return std::string(); }
    CResult<std::unique_ptr<IArchiveView>> BeginReadWith(const std::string&) override;
    // The file's write lock is taken before this returns and held until the transaction commits or
    // is destroyed. It covers the whole file, so adds of different stations take turns here too.
    CResult<std::unique_ptr<IAddTransaction>> BeginAdd(const std::string& station) override {
        auto transaction = std::make_unique<CSqliteView>(*this, true);
        if (CStatus begun = transaction->Begin(station); !begun) {
            return begun;
        }
        return std::unique_ptr<IAddTransaction>(std::move(transaction));
    }
    // The same view class as for an add, begun without a station's name: the write lock is taken,
    // but no row of stations is made or read.
    CResult<std::unique_ptr<IOutboxTransaction>> BeginOutbox() override {
        auto transaction = std::make_unique<CSqliteView>(*this, true);
        if (CStatus begun = transaction->Begin({}); !begun) {
            return begun;
        }
        return std::unique_ptr<IOutboxTransaction>(std::move(transaction));
    }
    CResult<bool> SetStationZone(const std::string& station,
                                 const std::optional<std::string>& zone) override;
    CResult<CEngineCheck> CheckEngine() override;
    CStatus RecordFetchState(const CFetchStateRecord& state) override;

    // Takes the text of the connection's latest error, so it has to be called straight after the
    // call that failed, before another call on the connection replaces it.
    CStatus Failed() const { return ArchiveEngineFailed(m_path, sqlite3_errmsg(m_db)); }
    // Runs SQL that returns no rows of interest, also several statements parted by semicolons, as
    // the stamp in BringUpToDate is. Prepare compiles only the first statement of its text.
    CStatus Execute(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before it is freed, since its buffer belongs to SQLite. Where
            // SQLite gave none, the connection's own error text stands in.
            const std::string reason = error != nullptr ? error : sqlite3_errmsg(m_db);
            sqlite3_free(error);
            return ArchiveEngineFailed(m_path, reason);
        }
        return CStatus::Ok();
    }
    // Ends a transaction whose outcome no one waits for any more.
    void Discard(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // Compiles one statement on this connection; it has to name tables the file already has, or it
    // fails here and not at its first step. The persistent flag tells SQLite that the statement
    // may be kept and used many times.
    CResult<CStatement> Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
            SQLITE_OK) {
            return Failed();
        }
        return CStatement(statement);
    }
    sqlite3* Db() const { return m_db; }

  private:
    sqlite3* m_db;
    std::string m_path;
    int m_schema;
};

// Takes three parameters in a row, starting at first: time, seq, add. With first = 2 they are ?2,
// ?3 and ?4, so a statement has to number its key's parameters in this order.
void BindKey(sqlite3_stmt* statement, int first, const CArchivedEventKey& key) {
    sqlite3_bind_int64(statement, first, key.time);
    sqlite3_bind_int64(statement, first + 1, key.seq);
    sqlite3_bind_int64(statement, first + 2, key.add);
}

// The counterpart of BindKey for results: three neighbouring columns in the order time, seq, add.
// Columns count from 0, while parameters count from 1.
CArchivedEventKey KeyAt(sqlite3_stmt* statement, int first) {
    return {sqlite3_column_int64(statement, first), sqlite3_column_int64(statement, first + 1),
            sqlite3_column_int64(statement, first + 2)};
}

// The text is asked for before its length, because sqlite3_column_text may convert the value and
// the length has to be that of the converted one. Text with a zero byte inside keeps its full
// length; NULL becomes an empty string.
std::string TextAt(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr
               ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

// Copies a blob of exactly 16 bytes; NULL or a blob of another length gives sixteen zeros instead
// of a failure. An add's digest is read through it as well.
std::array<uint8_t, 16> HeaderAt(sqlite3_stmt* statement, int column) {
    std::array<uint8_t, 16> header{};
    const void* bytes = sqlite3_column_blob(statement, column);
    if (bytes != nullptr && sqlite3_column_bytes(statement, column) == 16) {
        std::memcpy(header.data(), bytes, header.size());
    }
    return header;
}

// StationAt reads these by position, so a column added, removed or moved here has to be matched
// there.
constexpr const char* kStationColumns =
    "id, name, address, zone, events, first_time, first_seq, first_add, last_time, last_seq, "
    "last_add, adds, gaps, last_add_at, header";

CStationRecord StationAt(sqlite3_stmt* statement) {
    CStationRecord station;
    station.id = sqlite3_column_int64(statement, 0);
    station.name = TextAt(statement, 1);
    station.address = TextAt(statement, 2);
    // NULL (no zone set) and an empty text are kept apart: only the first leaves the optional
    // empty.
    if (sqlite3_column_type(statement, 3) != SQLITE_NULL) {
        station.zone = TextAt(statement, 3);
    }
    station.events = sqlite3_column_int64(statement, 4);
    // Each key covers three columns: 5 to 7 are the first event's time, seq and add, 8 to 10 the
    // last one's. The next plain column is therefore 11.
    station.first = KeyAt(statement, 5);
    station.last = KeyAt(statement, 8);
    station.adds = sqlite3_column_int64(statement, 11);
    station.gaps = sqlite3_column_int64(statement, 12);
    station.lastAddAt = sqlite3_column_int64(statement, 13);
    station.header = HeaderAt(statement, 14);
    return station;
}

// AddAt reads these by position; the two have to change together.
constexpr const char* kAddColumns =
    "id, station, kind, file, host, user_name, machine, seen_at, last_seen_at, repeats, header, "
    "entries, new_events, digest";

CAddRecord AddAt(sqlite3_stmt* statement) {
    CAddRecord add;
    add.id = sqlite3_column_int64(statement, 0);
    add.station = sqlite3_column_int64(statement, 1);
    add.source.kind = AddSourceKindOf(TextAt(statement, 2));
    add.source.file = TextAt(statement, 3);
    add.source.host = TextAt(statement, 4);
    add.source.user = TextAt(statement, 5);
    add.source.machine = TextAt(statement, 6);
    add.source.seenAt = sqlite3_column_int64(statement, 7);
    add.lastSeenAt = sqlite3_column_int64(statement, 8);
    add.repeats = sqlite3_column_int64(statement, 9);
    add.header = HeaderAt(statement, 10);
    add.entries = sqlite3_column_int64(statement, 11);
    add.newEvents = sqlite3_column_int64(statement, 12);
    add.digest = HeaderAt(statement, 13);
    return add;
}

// Gathers the rows until SQLite says it is done. On any other end the rows read so far are dropped
// and only the failure is returned, so a caller never takes a part of the answer for the whole.
// The statement has to come with its parameters bound.
template <typename T, typename ReadRow>
CResult<std::vector<T>> CSqliteView::AllRows(sqlite3_stmt* statement, ReadRow readRow) {
    std::vector<T> rows;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        rows.push_back(readRow(statement));
    }
    if (step != SQLITE_DONE) {
        return m_archive.Failed();
    }
    return rows;
}

// The closing statement's own outcome is ignored, as a destructor has no one to report it to.
// After a successful Commit nothing is left to end.
CSqliteView::~CSqliteView() {
    if (m_open) {
        // An add that did not reach its commit leaves nothing behind; a read
        // ends its view.
        m_archive.Discard(m_writes ? "ROLLBACK" : "COMMIT");
    }
}

CStatus CSqliteView::Begin(const std::string& station, bool shared) {
    // IMMEDIATE takes the file's write lock at once (waiting for another
    // writer within the busy time-out), so no other writer can come between
    // what the add reads and what it writes. A file this user may only read
    // has no writer to hold off.
    CStatus begun = m_archive.Execute(m_writes || shared ? "BEGIN IMMEDIATE" : "BEGIN");
    // Only a shared read gets this second try with a plain BEGIN; an add or an outbox change that
    // cannot have the write lock fails.
    if (!begun && shared && !m_writes) {
        begun = m_archive.Execute("BEGIN");
    }
    if (!begun) {
        return begun;
    }
    // Set before the station is looked up: if one of the steps below fails, the destructor rolls
    // back, and a station row made here goes with it.
    m_open = true;
    // A write without a station: forwarding's outboxes alone.
    if (!m_writes || station.empty()) {
        return CStatus::Ok();
    }
    // Inserting first and reading afterwards serves a new and a known station alike: the conflict
    // clause leaves an existing row as it is, and the SELECT below then finds a row in both cases.
    CResult<CStatement> insert =
        m_archive.Prepare("INSERT INTO stations(name) VALUES (?1) ON CONFLICT(name) DO NOTHING");
    if (!insert) {
        return insert.Status();
    }
    sqlite3_bind_text(insert->Get(), 1, station.data(), static_cast<int>(station.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(insert->Get()) != SQLITE_DONE) {
        return m_archive.Failed();
    }
    const std::string sql =
        std::string("SELECT ") + kStationColumns + " FROM stations WHERE name = ?1";
    CResult<CStatement> select = m_archive.Prepare(sql.c_str());
    if (!select) {
        return select.Status();
    }
    sqlite3_bind_text(select->Get(), 1, station.data(), static_cast<int>(station.size()),
                      SQLITE_TRANSIENT);
    // No row at this point cannot mean an unknown station, since the insert above made sure of
    // one; it is treated as a failure.
    if (sqlite3_step(select->Get()) != SQLITE_ROW) {
        return m_archive.Failed();
    }
    m_station = StationAt(select->Get());
    return CStatus::Ok();
}

CResult<std::vector<CStationRecord>> CSqliteView::Stations() {
    const std::string sql =
        std::string("SELECT ") + kStationColumns + " FROM stations ORDER BY name";
    CResult<CStatement> select = m_archive.Prepare(sql.c_str());
    if (!select) {
        return select.Status();
    }
    return AllRows<CStationRecord>(select->Get(), StationAt);
}

// The gaps of all stations, grouped by station and, within one, in ring order: by the seq and add
// of the event before the gap, not by its time.
CResult<std::vector<CGapRecord>> CSqliteView::Gaps() {
    CResult<CStatement> select = m_archive.Prepare(
        "SELECT id, station, add_id, before_time, before_seq, before_add, after_time, after_seq, "
        "after_add, kind, seen_at FROM gaps ORDER BY station, before_seq, before_add");
    if (!select) {
        return select.Status();
    }
    return AllRows<CGapRecord>(select->Get(), [](sqlite3_stmt* row) {
        CGapRecord gap;
        gap.id = sqlite3_column_int64(row, 0);
        gap.station = sqlite3_column_int64(row, 1);
        gap.add = sqlite3_column_int64(row, 2);
        gap.before = KeyAt(row, 3);
        gap.after = KeyAt(row, 6);
        gap.kind = GapKindOf(TextAt(row, 9));
        gap.seenAt = sqlite3_column_int64(row, 10);
        return gap;
    });
}

// The statement has to select kAddColumns and take the station as its only parameter, ?1.
CResult<std::vector<CAddRecord>> CSqliteView::ReadAdds(const char* sql, int64_t station) {
    CResult<CStatement> select = m_archive.Prepare(sql);
    if (!select) {
        return select.Status();
    }
    sqlite3_bind_int64(select->Get(), 1, station);
    return AllRows<CAddRecord>(select->Get(), AddAt);
}

CResult<std::vector<CAddRecord>> CSqliteView::Adds(int64_t station) {
    const std::string sql =
        std::string("SELECT ") + kAddColumns + " FROM adds WHERE station = ?1 ORDER BY id";
    return ReadAdds(sql.c_str(), station);
}

// The last add is the one with the highest id. The index on (station, id) gives it by one step
// from the station's end, without reading the other adds. A station without adds gives an empty
// optional, not a failure.
CResult<std::optional<CAddRecord>> CSqliteView::LastAddOf(int64_t station) {
    const std::string sql = std::string("SELECT ") + kAddColumns +
                            " FROM adds WHERE station = ?1 ORDER BY id DESC LIMIT 1";
    CResult<std::vector<CAddRecord>> adds = ReadAdds(sql.c_str(), station);
    if (!adds) {
        return adds.Status();
    }
    if (adds->empty()) {
        return std::optional<CAddRecord>();
    }
    return std::optional<CAddRecord>(adds->front());
}

// Runs an event query whose columns are time, seq, add_id, slots and whose parameters are the
// station and two numbers; what a and b mean is up to the statement. The bytes given to visit lie
// in SQLite's memory and last only until the next step, so a visitor that keeps them has to copy
// them.
CStatus CSqliteView::VisitRows(const char* sql, int64_t station, int64_t a, int64_t b,
                               const CEventVisitor& visit) {
    CResult<CStatement> select = m_archive.Prepare(sql);
    if (!select) {
        return select.Status();
    }
    sqlite3_stmt* statement = select->Get();
    sqlite3_bind_int64(statement, 1, station);
    sqlite3_bind_int64(statement, 2, a);
    sqlite3_bind_int64(statement, 3, b);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, 3));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, 3));
        // A visitor that returns false ends the reading early. That counts as success, and the
        // rows left are never stepped through.
        if (!visit(KeyAt(statement, 0), {bytes, size})) {
            return CStatus::Ok();
        }
    }
    return step == SQLITE_DONE ? CStatus::Ok() : m_archive.Failed();
}

// A VisitRows whose visitor appends each row and never stops. Rows already in the container stay,
// which lets ReadNeighbours fill it with two calls.
CStatus CSqliteView::ReadRows(const char* sql, int64_t station, int64_t a, int64_t b,
                              CEventRows& rows) {
    return VisitRows(sql, station, a, b,
                     [&rows](const CArchivedEventKey& key, std::span<const uint8_t> bytes) {
                         rows.Append(key, bytes.data(), bytes.size());
                         return true;
                     });
}

// Both ends of the time range are included, and limit 0 means no limit. The order is that of the
// events' primary key, so SQLite walks the table from the range's start and has nothing to sort;
// with a limit the earliest events are the ones given.
CStatus CSqliteView::ReadEvents(int64_t station, int64_t fromTime, int64_t toTime, CEventRows& rows,
                                size_t limit) {
    const std::string sql =
        "SELECT time, seq, add_id, slots FROM events WHERE station = ?1 AND time >= ?2 AND "
        "time <= ?3 ORDER BY station, time, seq, add_id" +
        (limit == 0 ? std::string() : " LIMIT " + std::to_string(limit));
    return ReadRows(sql.c_str(), station, fromTime, toTime, rows);
}

CStatus CSqliteView::VisitEvents(int64_t station, int64_t fromTime, int64_t toTime,
                                 const CEventVisitor& visit) {
    return VisitRows(
        "SELECT time, seq, add_id, slots FROM events WHERE station = ?1 AND time >= ?2 AND "
        "time <= ?3 ORDER BY station, time, seq, add_id",
        station, fromTime, toTime, visit);
}

// Appends the last event before fromTime and then the first one after toTime, both ends exclusive.
// Where a side has no event nothing is appended, so the caller gets none, one or two rows and has
// to tell them apart by their times. The term ?3 = ?3 is always true: it gives the third number
// that VisitRows binds a place in the statement.
CStatus CSqliteView::ReadNeighbours(int64_t station, int64_t fromTime, int64_t toTime,
                                    CEventRows& rows) {
    if (CStatus before = ReadRows("SELECT time, seq, add_id, slots FROM events WHERE station = ?1 "
                                  "AND time < ?2 AND ?3 = ?3 ORDER BY station DESC, time DESC, "
                                  "seq DESC, add_id DESC LIMIT 1",
                                  station, fromTime, 0, rows);
        !before) {
        return before;
    }
    return ReadRows(
        "SELECT time, seq, add_id, slots FROM events WHERE station = ?1 AND time > ?2 AND ?3 = ?3 "
        "ORDER BY station, time, seq, add_id LIMIT 1",
        station, toTime, 0, rows);
}

// Looks up one event by its full key. An event that is not there is no failure: the status is Ok
// and rows is unchanged, so the caller has to look at whether a row was added.
CStatus CSqliteView::ReadEvent(int64_t station, const CArchivedEventKey& key, CEventRows& rows) {
    CResult<CStatement> select = m_archive.Prepare(
        "SELECT time, seq, add_id, slots FROM events WHERE station = ?1 AND time = ?2 AND "
        "seq = ?3 AND add_id = ?4");
    if (!select) {
        return select.Status();
    }
    sqlite3_bind_int64(select->Get(), 1, station);
    BindKey(select->Get(), 2, key);
    const int step = sqlite3_step(select->Get());
    if (step == SQLITE_ROW) {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(select->Get(), 3));
        rows.Append(KeyAt(select->Get(), 0), bytes,
                    static_cast<size_t>(sqlite3_column_bytes(select->Get(), 3)));
        return CStatus::Ok();
    }
    return step == SQLITE_DONE ? CStatus::Ok() : m_archive.Failed();
}

// A station without events gives lowest 0 and highest -1, an empty range that a loop from lowest
// to highest passes over.
CStatus CSqliteView::TimeSpan(int64_t station, int64_t& lowest, int64_t& highest) {
    lowest = 0;
    highest = -1;
    // One end a statement: each is a step along the key.
    for (const auto& [sql, end] :
         {std::pair{"SELECT min(time) FROM events WHERE station = ?1", &lowest},
          std::pair{"SELECT max(time) FROM events WHERE station = ?1", &highest}}) {
        CResult<CStatement> select = m_archive.Prepare(sql);
        if (!select) {
            return select.Status();
        }
        sqlite3_bind_int64(select->Get(), 1, station);
        if (sqlite3_step(select->Get()) != SQLITE_ROW) {
            return m_archive.Failed();
        }
        // An aggregate over no rows still gives one row, holding NULL; this is how a station
        // without events shows. Both ends are set back together, so no half-filled span is left.
        if (sqlite3_column_type(select->Get(), 0) == SQLITE_NULL) {
            lowest = 0;
            highest = -1;
            return CStatus::Ok();
        }
        *end = sqlite3_column_int64(select->Get(), 0);
    }
    return CStatus::Ok();
}

bool CSqliteView::HasAnnotations() const {
    return m_archive.Schema() >= kAnnotationsSchemaVersion;
}

constexpr const char* kAnnotationColumns =
    "station, time, seq, add_id, bookmark, note, note_by, note_at, acked_by, acked_at";

CAnnotationRecord AnnotationAt(sqlite3_stmt* statement) {
    CAnnotationRecord record;
    record.station = sqlite3_column_int64(statement, 0);
    record.key = KeyAt(statement, 1);
    CEventAnnotation& annotation = record.annotation;
    annotation.bookmark = sqlite3_column_int(statement, 4) != 0;
    annotation.note = TextAt(statement, 5);
    annotation.noteBy = TextAt(statement, 6);
    annotation.noteAt = sqlite3_column_int64(statement, 7);
    // The time alone decides whether there is an acknowledgement; WriteAnnotations writes the name
    // and the time together or leaves both NULL.
    if (sqlite3_column_type(statement, 9) != SQLITE_NULL) {
        annotation.acknowledged =
            CAcknowledgement{TextAt(statement, 8), sqlite3_column_int64(statement, 9)};
    }
    return record;
}

// An archive whose schema has no annotations table answers with an empty list. Otherwise the order
// is ring order, by seq and add, not by time.
CResult<std::vector<CAnnotationRecord>> CSqliteView::Annotations(int64_t station) {
    if (!HasAnnotations()) {
        return std::vector<CAnnotationRecord>();
    }
    const std::string sql = std::string("SELECT ") + kAnnotationColumns +
                            " FROM annotations WHERE station = ?1 ORDER BY seq, add_id";
    CResult<CStatement> select = m_archive.Prepare(sql.c_str());
    if (!select) {
        return select.Status();
    }
    sqlite3_bind_int64(select->Get(), 1, station);
    return AllRows<CAnnotationRecord>(select->Get(), AnnotationAt);
}

// Last means furthest along the ring, by seq and then add, and not the acknowledgement made most
// recently. A bookmark or note without an acknowledgement is passed over.
CResult<std::optional<CArchivedEventKey>> CSqliteView::LastAcknowledged(int64_t station) {
    if (!HasAnnotations()) {
        return std::optional<CArchivedEventKey>();
    }
    CResult<CStatement> select = m_archive.Prepare(
        "SELECT time, seq, add_id FROM annotations WHERE station = ?1 AND acked_at IS NOT NULL "
        "ORDER BY seq DESC, add_id DESC LIMIT 1");
    if (!select) {
        return select.Status();
    }
    sqlite3_bind_int64(select->Get(), 1, station);
    const int step = sqlite3_step(select->Get());
    if (step == SQLITE_ROW) {
        return std::optional<CArchivedEventKey>(KeyAt(select->Get(), 0));
    }
    if (step != SQLITE_DONE) {
        return m_archive.Failed();
    }
    return std::optional<CArchivedEventKey>();
}

CResult<int64_t> CSqliteView::CountAfter(int64_t station, int priority,
                                         const std::optional<CArchivedEventKey>& after) {
    // The term "priority >= 8" as the partial index says it, so that the
    // planner takes that index; the position as a row value, one range of it.
    CResult<CStatement> select = m_archive.Prepare(
        "SELECT count(*) FROM events WHERE station = ?1 AND priority = ?2 AND priority >= 8 AND "
        "(seq, add_id) > (?3, ?4)");
    if (!select) {
        return select.Status();
    }
    // Without a position the count starts below every possible one, so that all the station's
    // events of this priority count. With a position such as seq 7, add 1, the event (7, 2) counts
    // and (6, 9) does not: seq is compared first, add only on a tie, the key's time not at all.
    constexpr int64_t kBeforeAll = std::numeric_limits<int64_t>::min();
    const CArchivedEventKey from = after.value_or(CArchivedEventKey{0, kBeforeAll, kBeforeAll});
    sqlite3_bind_int64(select->Get(), 1, station);
    sqlite3_bind_int(select->Get(), 2, priority);
    sqlite3_bind_int64(select->Get(), 3, from.seq);
    sqlite3_bind_int64(select->Get(), 4, from.add);
    if (sqlite3_step(select->Get()) != SQLITE_ROW) {
        return m_archive.Failed();
    }
    return static_cast<int64_t>(sqlite3_column_int64(select->Get(), 0));
}

// Counts events per time bucket and priority. With fromTime 1000, buckets of 500 and 4 of them,
// the range ends before 3000; an event at 2300 falls into bucket (2300 - 1000) / 500 = 2, and one
// at 2999 into bucket 3. Buckets without events give no entry, and the entries come in no promised
// order.
CStatus CSqliteView::CountBuckets(int64_t station, int64_t fromTime, int64_t bucketMicros,
                                  int64_t buckets, std::vector<CBucketCount>& counts) {
    CResult<CStatement> select = m_archive.Prepare(
        "SELECT (time - ?2) / ?3, priority, count(*) FROM events WHERE station = ?1 AND "
        "time >= ?2 AND time < ?4 GROUP BY 1, 2");
    if (!select) {
        return select.Status();
    }
    sqlite3_bind_int64(select->Get(), 1, station);
    sqlite3_bind_int64(select->Get(), 2, fromTime);
    sqlite3_bind_int64(select->Get(), 3, bucketMicros);
    // The end is exclusive, or an event exactly on it would be given a bucket number one past the
    // last.
    sqlite3_bind_int64(select->Get(), 4, fromTime + buckets * bucketMicros);
    int step;
    while ((step = sqlite3_step(select->Get())) == SQLITE_ROW) {
        counts.push_back({sqlite3_column_int64(select->Get(), 0),
                          sqlite3_column_int(select->Get(), 1),
                          sqlite3_column_int64(select->Get(), 2)});
    }
    return step == SQLITE_DONE ? CStatus::Ok() : m_archive.Failed();
}

CResult<std::vector<CFetchStateRecord>> CSqliteView::FetchStates() {
    CResult<CStatement> select = m_archive.Prepare(
        "SELECT host, station, checked_at, answered_at, failing_since, failure, reachable FROM "
        "fetch_states "
        "ORDER BY host");
    if (!select) {
        return select.Status();
    }
    return AllRows<CFetchStateRecord>(select->Get(), [](sqlite3_stmt* row) {
        CFetchStateRecord state;
        state.host = TextAt(row, 0);
        state.station = sqlite3_column_int64(row, 1);
        state.checkedAt = sqlite3_column_int64(row, 2);
        state.answeredAt = sqlite3_column_int64(row, 3);
        state.failingSince = sqlite3_column_int64(row, 4);
        state.failure = TextAt(row, 5);
        state.reachable = sqlite3_column_int(row, 6) != 0;
        return state;
    });
}

// The host of the station's newest add that was fetched, passing over adds made from files. A
// station that was never fetched gives an empty string with an Ok status.
CResult<std::string> CSqliteView::LastFetchHost(int64_t station) {
    CResult<CStatement> select = m_archive.Prepare(
        "SELECT host FROM adds WHERE station = ?1 AND kind = 'fetch' ORDER BY "
        "station DESC, id DESC LIMIT 1");
    if (!select) {
        return select.Status();
    }
    sqlite3_bind_int64(select->Get(), 1, station);
    const int step = sqlite3_step(select->Get());
    if (step == SQLITE_ROW) {
        return TextAt(select->Get(), 0);
    }
    return step == SQLITE_DONE ? CResult<std::string>(std::string()) : m_archive.Failed();
}

// Stores the add and returns the id the database gave it; the id already in the record is not
// used. The events' keys refer to that id, so the add has to be inserted before the events that
// carry it.
CResult<int64_t> CSqliteView::InsertAdd(const CAddRecord& add) {
    CResult<CStatement> insert = m_archive.Prepare(
        "INSERT INTO adds(station, kind, file, host, user_name, machine, seen_at, last_seen_at, "
        "repeats, header, entries, new_events, digest) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
        "?10, ?11, ?12, ?13)");
    if (!insert) {
        return insert.Status();
    }
    sqlite3_stmt* statement = insert->Get();
    const std::string kind = AddSourceKindText(add.source.kind);
    sqlite3_bind_int64(statement, 1, add.station);
    sqlite3_bind_text(statement, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 3, add.source.file.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 4, add.source.host.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 5, add.source.user.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 6, add.source.machine.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 7, add.source.seenAt);
    sqlite3_bind_int64(statement, 8, add.lastSeenAt);
    sqlite3_bind_int64(statement, 9, add.repeats);
    sqlite3_bind_blob(statement, 10, add.header.data(), static_cast<int>(add.header.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 11, add.entries);
    sqlite3_bind_int64(statement, 12, add.newEvents);
    sqlite3_bind_blob(statement, 13, add.digest.data(), static_cast<int>(add.digest.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(statement) != SQLITE_DONE) {
        return m_archive.Failed();
    }
    // The table's id column is its rowid, so the last rowid given on this connection is the new
    // add's id. No other connection's insert can change this value.
    return sqlite3_last_insert_rowid(m_archive.Db());
}

// For an add that was seen again: only the repeats, the last time seen and the digest change. As
// with the other updates by id here, an id that matches no row changes nothing and is still Ok.
CStatus CSqliteView::UpdateAddRepeats(const CAddRecord& add) {
    CResult<CStatement> update = m_archive.Prepare(
        "UPDATE adds SET repeats = ?2, last_seen_at = ?3, digest = ?4 WHERE id = ?1");
    if (!update) {
        return update.Status();
    }
    sqlite3_bind_int64(update->Get(), 1, add.id);
    sqlite3_bind_int64(update->Get(), 2, add.repeats);
    sqlite3_bind_int64(update->Get(), 3, add.lastSeenAt);
    sqlite3_bind_blob(update->Get(), 4, add.digest.data(), static_cast<int>(add.digest.size()),
                      SQLITE_TRANSIENT);
    return sqlite3_step(update->Get()) == SQLITE_DONE ? CStatus::Ok() : m_archive.Failed();
}

// Writes the rows in batches of kRowsPerInsert and the rest one by one. 150 rows become two
// statements of 64 and then 22 single inserts. A key that exists already breaks the primary key
// and fails the whole call; what was written before it goes when the transaction is rolled back.
CStatus CSqliteView::InsertEvents(int64_t station, const CEventRows& rows) {
    std::string sql =
        "INSERT INTO events(station, time, seq, add_id, priority, code, address, task, slots) "
        "VALUES ";
    for (size_t i = 0; i < kRowsPerInsert; ++i) {
        sql += i == 0 ? "(?,?,?,?,?,?,?,?,?)" : ",(?,?,?,?,?,?,?,?,?)";
    }
    CResult<CStatement> many = m_archive.Prepare(sql.c_str());
    CResult<CStatement> one = m_archive.Prepare(
        "INSERT INTO events(station, time, seq, add_id, priority, code, address, task, slots) "
        "VALUES (?,?,?,?,?,?,?,?,?)");
    if (!many || !one) {
        return !many ? many.Status() : one.Status();
    }
    size_t i = 0;
    // Fills the nine parameters of one row from first on, in the order of the column list:
    // station, the key's three, the four query fields, the bytes. The query fields are derived
    // from the row's bytes right here, so the columns cannot disagree with the record stored
    // beside them.
    const auto bindRow = [&](sqlite3_stmt* statement, int first, size_t row) {
        sqlite3_bind_int64(statement, first, station);
        BindKey(statement, first + 1, rows.Key(row));
        const std::span<const uint8_t> bytes = rows.Bytes(row);
        const CQueryFields fields = QueryFieldsOf(bytes.data());
        sqlite3_bind_int(statement, first + 4, fields.priority);
        sqlite3_bind_int(statement, first + 5, fields.code);
        sqlite3_bind_int(statement, first + 6, fields.address);
        sqlite3_bind_int(statement, first + 7, fields.task);
        // SQLITE_STATIC spares a copy of each record. It holds because rows stays unchanged until
        // the statement has been stepped, and SQLite does not read the bytes after that.
        sqlite3_bind_blob(statement, first + 8, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_STATIC);
    };
    // Takes only full batches, for the long statement needs a value for each of its parameters.
    // The loop below goes on from the same i, so no row is skipped or written twice.
    for (; i + kRowsPerInsert <= rows.Size(); i += kRowsPerInsert) {
        for (size_t k = 0; k < kRowsPerInsert; ++k) {
            // Parameters count from 1: row 0 of the batch starts at 1, row 1 at 10, and row 63 at
            // 568, ending at 576, the last one of the statement.
            bindRow(many->Get(), static_cast<int>(kInsertColumns * k + 1), i + k);
        }
        if (sqlite3_step(many->Get()) != SQLITE_DONE) {
            return m_archive.Failed();
        }
        // A statement that has run has to be reset before new values can be bound. The old
        // bindings remain, but the next batch overwrites all of them.
        sqlite3_reset(many->Get());
    }
    for (; i < rows.Size(); ++i) {
        bindRow(one->Get(), 1, i);
        if (sqlite3_step(one->Get()) != SQLITE_DONE) {
            return m_archive.Failed();
        }
        sqlite3_reset(one->Get());
    }
    return CStatus::Ok();
}

// Gives events new seqs, where newSeqs[i] belongs to old[i]. Moving seqs 5 and 6 straight to 6 and
// 7 would fail at the first step, as 6 is still taken; so they go to -6 and -7 first and are
// turned to 6 and 7 at the end. Between the steps the table holds negative seqs, so the work has
// to stay inside the add's transaction.
CStatus CSqliteView::ChangeSeqs(int64_t station, const std::vector<CArchivedEventKey>& old,
                                const std::vector<int64_t>& newSeqs) {
    // Through negative places first: no event ever takes a key another one
    // still holds.
    CResult<CStatement> update = m_archive.Prepare(
        "UPDATE events SET seq = ?5 WHERE station = ?1 AND time = ?2 AND seq = ?3 AND add_id = ?4");
    if (!update) {
        return update.Status();
    }
    for (size_t i = 0; i < old.size(); ++i) {
        sqlite3_bind_int64(update->Get(), 1, station);
        BindKey(update->Get(), 2, old[i]);
        sqlite3_bind_int64(update->Get(), 5, -newSeqs[i]);
        if (sqlite3_step(update->Get()) != SQLITE_DONE) {
            return m_archive.Failed();
        }
        sqlite3_reset(update->Get());
    }
    // The annotations follow their events (a few: each found among the old keys).
    CResult<std::vector<CAnnotationRecord>> annotated = Annotations(station);
    if (!annotated) {
        return annotated.Status();
    }
    CResult<CStatement> move = m_archive.Prepare(
        "UPDATE annotations SET seq = ?5 WHERE station = ?1 AND time = ?2 AND seq = ?3 AND "
        "add_id = ?4");
    if (!move) {
        return move.Status();
    }
    // The list was read in full before the first update, so moving rows does not disturb the
    // reading. An annotation whose event keeps its seq is not among the old keys and stays where
    // it is.
    for (const CAnnotationRecord& record : annotated.Value()) {
        const std::optional<size_t> at = IndexOfKey(old, record.key);
        if (!at) {
            continue;
        }
        sqlite3_bind_int64(move->Get(), 1, station);
        BindKey(move->Get(), 2, record.key);
        sqlite3_bind_int64(move->Get(), 5, -newSeqs[*at]);
        if (sqlite3_step(move->Get()) != SQLITE_DONE) {
            return m_archive.Failed();
        }
        sqlite3_reset(move->Get());
    }
    // Turns all the station's negative seqs at once, which relies on none being there but those
    // set above. The condition seq < 0 also keeps a row that was already turned from being turned
    // back.
    for (const char* sql : {"UPDATE events SET seq = -seq WHERE station = ?1 AND seq < 0",
                            "UPDATE annotations SET seq = -seq WHERE station = ?1 AND seq < 0"}) {
        if (!HasAnnotations() && std::strstr(sql, "annotations") != nullptr) {
            continue;
        }
        CResult<CStatement> flip = m_archive.Prepare(sql);
        if (!flip) {
            return flip.Status();
        }
        sqlite3_bind_int64(flip->Get(), 1, station);
        if (sqlite3_step(flip->Get()) != SQLITE_DONE) {
            return m_archive.Failed();
        }
    }
    return CStatus::Ok();
}

// The record's own id is not used: the database gives a new one, which is returned. The kind is
// stored as text and has to be one of those the table's CHECK allows.
CResult<int64_t> CSqliteView::InsertGap(const CGapRecord& gap) {
    CResult<CStatement> insert = m_archive.Prepare(
        "INSERT INTO gaps(station, add_id, before_time, before_seq, before_add, after_time, "
        "after_seq, after_add, kind, seen_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!insert) {
        return insert.Status();
    }
    const std::string kind = GapKindText(gap.kind);
    sqlite3_bind_int64(insert->Get(), 1, gap.station);
    sqlite3_bind_int64(insert->Get(), 2, gap.add);
    // The keys take parameters 3 to 5 and 6 to 8, which is why the kind follows at 9.
    BindKey(insert->Get(), 3, gap.before);
    BindKey(insert->Get(), 6, gap.after);
    sqlite3_bind_text(insert->Get(), 9, kind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert->Get(), 10, gap.seenAt);
    if (sqlite3_step(insert->Get()) != SQLITE_DONE) {
        return m_archive.Failed();
    }
    return sqlite3_last_insert_rowid(m_archive.Db());
}

// Moves only the two ends of a gap. Its station, its add, its kind and the time it was seen stay
// as InsertGap wrote them.
CStatus CSqliteView::UpdateGap(const CGapRecord& gap) {
    CResult<CStatement> update = m_archive.Prepare(
        "UPDATE gaps SET before_time = ?2, before_seq = ?3, before_add = ?4, after_time = ?5, "
        "after_seq = ?6, after_add = ?7 WHERE id = ?1");
    if (!update) {
        return update.Status();
    }
    sqlite3_bind_int64(update->Get(), 1, gap.id);
    BindKey(update->Get(), 2, gap.before);
    BindKey(update->Get(), 5, gap.after);
    return sqlite3_step(update->Get()) == SQLITE_DONE ? CStatus::Ok() : m_archive.Failed();
}

CStatus CSqliteView::DeleteGap(int64_t gap) {
    CResult<CStatement> remove = m_archive.Prepare("DELETE FROM gaps WHERE id = ?1");
    if (!remove) {
        return remove.Status();
    }
    sqlite3_bind_int64(remove->Get(), 1, gap);
    return sqlite3_step(remove->Get()) == SQLITE_DONE ? CStatus::Ok() : m_archive.Failed();
}

// Writes the whole summary row except the name and the zone. The zone is left to SetStationZone,
// so a copy read at the start of an add never writes a zone back.
CStatus CSqliteView::UpdateStation(const CStationRecord& station) {
    CResult<CStatement> update = m_archive.Prepare(
        "UPDATE stations SET address = ?2, events = ?3, first_time = ?4, first_seq = ?5, "
        "first_add = ?6, last_time = ?7, last_seq = ?8, last_add = ?9, adds = ?10, gaps = ?11, "
        "last_add_at = ?12, header = ?13 WHERE id = ?1");
    if (!update) {
        return update.Status();
    }
    sqlite3_stmt* statement = update->Get();
    sqlite3_bind_int64(statement, 1, station.id);
    sqlite3_bind_text(statement, 2, station.address.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 3, station.events);
    BindKey(statement, 4, station.first);
    BindKey(statement, 7, station.last);
    sqlite3_bind_int64(statement, 10, station.adds);
    sqlite3_bind_int64(statement, 11, station.gaps);
    sqlite3_bind_int64(statement, 12, station.lastAddAt);
    sqlite3_bind_blob(statement, 13, station.header.data(), static_cast<int>(station.header.size()),
                      SQLITE_TRANSIENT);
    return sqlite3_step(statement) == SQLITE_DONE ? CStatus::Ok() : m_archive.Failed();
}

// Clears m_open only after COMMIT has succeeded. If it fails, the caller gets the reason and the
// destructor still ends the transaction.
CStatus CSqliteView::Commit() {
    if (CStatus committed = m_archive.Execute("COMMIT"); !committed) {
        return committed;
    }
    m_open = false;
    return CStatus::Ok();
}

// Read by position in ReadOutboxRecords and in HoldOutbox; CountOutboxes selects its own columns
// in this same order.
constexpr const char* kOutboxColumns = "id, receiver, station, messages, bytes, dropped";

CResult<std::vector<COutboxRecord>> CSqliteView::ReadOutboxRecords(const char* sql) {
    CResult<CStatement> select = m_archive.Prepare(sql);
    if (!select) {
        return select.Status();
    }
    return AllRows<COutboxRecord>(select->Get(), [](sqlite3_stmt* row) {
        return COutboxRecord{sqlite3_column_int64(row, 0),
                             TextAt(row, 1),
                             TextAt(row, 2),
                             sqlite3_column_int64(row, 3),
                             sqlite3_column_int64(row, 4),
                             sqlite3_column_int64(row, 5)};
    });
}

CResult<std::vector<COutboxRecord>> CSqliteView::Outboxes() {
    const std::string sql =
        std::string("SELECT ") + kOutboxColumns + " FROM outboxes ORDER BY receiver, station";
    return ReadOutboxRecords(sql.c_str());
}

// Works out the message and byte totals from the messages themselves, in place of the running
// totals that Outboxes reads. The left join keeps outboxes without messages, with 0 for both. The
// dropped count is taken from the row, since dropped messages are no longer there to be counted.
CResult<std::vector<COutboxRecord>> CSqliteView::CountOutboxes() {
    return ReadOutboxRecords(
        "SELECT o.id, o.receiver, o.station, count(m.seq), coalesce(sum(length(m.message)), 0), "
        "o.dropped FROM outboxes o LEFT JOIN outbox m ON m.outbox = o.id GROUP BY o.id ORDER BY "
        "o.receiver, o.station");
}

// Appends the oldest messages of the given outboxes, mixed together in the order of their seq,
// until count or maxBytes is reached. With maxBytes 100 and messages of 60, 30 and 20 bytes it
// gives the first two: 90 bytes fit, 110 would not. The messages stay in the table until
// DeleteOutboxMessages is called.
CStatus CSqliteView::ReadOutbox(const std::vector<int64_t>& outboxes, size_t count, size_t maxBytes,
                                std::vector<COutboxMessage>& messages) {
    // Without ids the statement would have an empty list; there is nothing to read in either case.
    if (outboxes.empty() || count == 0) {
        return CStatus::Ok();
    }
    // The ids are numbers of our own: written into the statement.
    std::string in;
    for (const int64_t id : outboxes) {
        in += (in.empty() ? "" : ",") + std::to_string(id);
    }
    const std::string sql = "SELECT seq, outbox, event_id, message FROM outbox WHERE outbox IN (" +
                            in + ") ORDER BY seq LIMIT " + std::to_string(count);
    CResult<CStatement> select = m_archive.Prepare(sql.c_str());
    if (!select) {
        return select.Status();
    }
    size_t bytes = 0;
    int step;
    while ((step = sqlite3_step(select->Get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select->Get();
        const auto* message = static_cast<const char*>(sqlite3_column_blob(row, 3));
        const auto length = static_cast<size_t>(sqlite3_column_bytes(row, 3));
        // While messages is still empty the size is not looked at, so a single message larger than
        // maxBytes is handed out alone and cannot block the queue for ever.
        if (!messages.empty() && bytes + length > maxBytes) {
            break;
        }
        bytes += length;
        messages.push_back({sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1),
                            TextAt(row, 2),
                            message != nullptr ? std::string(message, length) : std::string()});
    }
    // SQLITE_ROW here means the loop stopped at the byte limit, which is as good an end as having
    // read everything.
    return step == SQLITE_DONE || step == SQLITE_ROW ? CStatus::Ok() : m_archive.Failed();
}

// Returns the outbox of this receiver and station, making it with zero totals if there is none
// yet. The insert and the read are the same pair as in Begin, and a row made here is gone again if
// the transaction does not commit.
CResult<COutboxRecord> CSqliteView::HoldOutbox(const std::string& receiver,
                                               const std::string& station) {
    // The transaction holds the file's write lock: the outbox is held with it.
    CResult<CStatement> insert = m_archive.Prepare(
        "INSERT INTO outboxes(receiver, station) VALUES (?1, ?2) ON CONFLICT(receiver, station) "
        "DO NOTHING");
    if (!insert) {
        return insert.Status();
    }
    sqlite3_bind_text(insert->Get(), 1, receiver.data(), static_cast<int>(receiver.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(insert->Get(), 2, station.data(), static_cast<int>(station.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(insert->Get()) != SQLITE_DONE) {
        return m_archive.Failed();
    }
    const std::string sql = std::string("SELECT ") + kOutboxColumns +
                            " FROM outboxes WHERE receiver = ?1 AND station = ?2";
    CResult<CStatement> select = m_archive.Prepare(sql.c_str());
    if (!select) {
        return select.Status();
    }
    sqlite3_stmt* row = select->Get();
    sqlite3_bind_text(row, 1, receiver.data(), static_cast<int>(receiver.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(row, 2, station.data(), static_cast<int>(station.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(row) != SQLITE_ROW) {
        return m_archive.Failed();
    }
    return COutboxRecord{sqlite3_column_int64(row, 0),
                         TextAt(row, 1),
                         TextAt(row, 2),
                         sqlite3_column_int64(row, 3),
                         sqlite3_column_int64(row, 4),
                         sqlite3_column_int64(row, 5)};
}

// Adds the messages in the order given, and each gets its seq from the database, so the order of
// the list becomes the order of delivery. The totals in outboxes are not touched: the caller has
// to add them through AdjustOutbox in the same transaction, or Outboxes and CountOutboxes will
// differ.
CStatus CSqliteView::InsertOutboxMessages(int64_t outbox,
                                          const std::vector<COutboxMessage>& messages) {
    CResult<CStatement> insert =
        m_archive.Prepare("INSERT INTO outbox(outbox, event_id, message) VALUES (?1, ?2, ?3)");
    if (!insert) {
        return insert.Status();
    }
    sqlite3_stmt* statement = insert->Get();
    for (const COutboxMessage& message : messages) {
        sqlite3_bind_int64(statement, 1, outbox);
        sqlite3_bind_text(statement, 2, message.eventId.data(),
                          static_cast<int>(message.eventId.size()), SQLITE_STATIC);
        // Bound as a blob, so that length(message) in the other statements counts bytes and not
        // characters. No copy is needed, because messages outlives the step.
        sqlite3_bind_blob(statement, 3, message.bytes.data(),
                          static_cast<int>(message.bytes.size()), SQLITE_STATIC);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            return m_archive.Failed();
        }
        sqlite3_reset(statement);
    }
    return CStatus::Ok();
}

// Gives the seqs and sizes without reading the messages' contents out, which is enough to choose
// what to delete. Fewer than count come back if the outbox holds fewer.
CResult<std::vector<COutboxSize>> CSqliteView::OldestOutboxMessages(int64_t outbox, size_t count) {
    CResult<CStatement> select = m_archive.Prepare(
        "SELECT seq, outbox, length(message) FROM outbox WHERE outbox = ?1 ORDER BY seq LIMIT ?2");
    if (!select) {
        return select.Status();
    }
    sqlite3_bind_int64(select->Get(), 1, outbox);
    sqlite3_bind_int64(select->Get(), 2, static_cast<int64_t>(count));
    return AllRows<COutboxSize>(select->Get(), [](sqlite3_stmt* row) {
        return COutboxSize{sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1),
                           sqlite3_column_int64(row, 2)};
    });
}

// Deletes by seq and returns what was really there, with its outbox and size. A seq that is
// already gone, or given twice, adds nothing to the result, so totals lowered by the returned
// sizes stay right where those lowered by the requested seqs would not.
CResult<std::vector<COutboxSize>> CSqliteView::DeleteOutboxMessages(
    const std::vector<int64_t>& seqs) {
    CResult<CStatement> remove = m_archive.Prepare(
        "DELETE FROM outbox WHERE seq = ?1 RETURNING seq, outbox, length(message)");
    if (!remove) {
        return remove.Status();
    }
    std::vector<COutboxSize> removed;
    sqlite3_stmt* statement = remove->Get();
    for (const int64_t seq : seqs) {
        sqlite3_bind_int64(statement, 1, seq);
        int step;
        // RETURNING makes the DELETE give rows like a query; it has to be stepped on to
        // SQLITE_DONE before it can count as finished.
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            removed.push_back({sqlite3_column_int64(statement, 0),
                               sqlite3_column_int64(statement, 1),
                               sqlite3_column_int64(statement, 2)});
        }
        if (step != SQLITE_DONE) {
            return m_archive.Failed();
        }
        sqlite3_reset(statement);
    }
    return removed;
}

// The three numbers are differences and not new totals: after 2 messages of 90 bytes in all were
// delivered, the call is -2, -90, 0. SQLite adds them to the stored values, so the caller needs no
// earlier reading of the row.
CStatus CSqliteView::AdjustOutbox(int64_t outbox, int64_t messages, int64_t bytes,
                                  int64_t dropped) {
    CResult<CStatement> update = m_archive.Prepare(
        "UPDATE outboxes SET messages = messages + ?2, bytes = bytes + ?3, dropped = dropped + ?4 "
        "WHERE id = ?1");
    if (!update) {
        return update.Status();
    }
    sqlite3_bind_int64(update->Get(), 1, outbox);
    sqlite3_bind_int64(update->Get(), 2, messages);
    sqlite3_bind_int64(update->Get(), 3, bytes);
    sqlite3_bind_int64(update->Get(), 4, dropped);
    return sqlite3_step(update->Get()) == SQLITE_DONE ? CStatus::Ok() : m_archive.Failed();
}

// Sets the zone outside any view. The result is false, with no failure, where no station has this
// name; unlike an add, it never makes the station.
CResult<bool> CSqliteArchive::SetStationZone(const std::string& station,
                                             const std::optional<std::string>& zone) {
    CResult<CStatement> update = Prepare("UPDATE stations SET zone = ?2 WHERE name = ?1");
    if (!update) {
        return update.Status();
    }
    sqlite3_bind_text(update->Get(), 1, station.data(), static_cast<int>(station.size()),
                      SQLITE_TRANSIENT);
    // An empty optional clears the zone to NULL, which StationAt reads back as no zone. An empty
    // text would be stored as a zone of its own.
    if (zone) {
        sqlite3_bind_text(update->Get(), 2, zone->data(), static_cast<int>(zone->size()),
                          SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(update->Get(), 2);
    }
    if (sqlite3_step(update->Get()) != SQLITE_DONE) {
        return Failed();
    }
    // Counts the rows the UPDATE matched, also where the zone was the same before, so true means
    // that the station exists and not that its zone changed.
    return sqlite3_changes(m_db) > 0;
}

// A view with a connection of its own, which it closes at its end.
struct CSqliteConnection {
    std::unique_ptr<CSqliteArchive> archive;
};
// The order of the base classes matters. The connection comes first, so it exists when CSqliteView
// takes its reference, and it is destroyed last, so the view's destructor can still end its
// transaction before the connection is closed.
class CSqliteOwnView final : private CSqliteConnection, public CSqliteView {
  public:
    explicit CSqliteOwnView(std::unique_ptr<CSqliteArchive> own)
        : CSqliteConnection{std::move(own)}, CSqliteView(*archive, false) {}
};

// A connection to the file, used by one thread at a time (no mutex around
// every call), waiting for another writer within the busy time-out.
CResult<sqlite3*> OpenConnection(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    // SQLite usually gives a handle even when opening fails, and it has to be closed all the same.
    // The reason is copied first, as its text belongs to that handle; a null handle means there
    // was no memory for one.
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string reason = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return ArchiveEngineFailed(path, reason);
    }
    sqlite3_busy_timeout(db, kSqliteBusyMilliseconds);
    // Failures now come with their detailed codes, whose low byte is the basic one. Code that
    // compares a result with a basic code has to mask it, as UseWriteAheadLog does.
    sqlite3_extended_result_codes(db, 1);
    return db;
}

// The text argument is what ShareView returned, which is empty for SQLite and not needed. The file
// is opened without the create flag, so one that has vanished meanwhile gives a failure and not a
// new empty file.
CResult<std::unique_ptr<IArchiveView>> CSqliteArchive::BeginReadWith(const std::string&) {
    CResult<sqlite3*> db = OpenConnection(m_path, SQLITE_OPEN_READWRITE);
    if (!db) {
        return db.Status();
    }
    // The new archive takes over the connection at once, so that it is closed even if Begin fails.
    // It is given this store's schema version, so both answer alike on whether annotations exist.
    auto view = std::make_unique<CSqliteOwnView>(
        std::make_unique<CSqliteArchive>(db.Value(), m_path, m_schema));
    if (CStatus begun = view->Begin({}); !begun) {
        return begun;
    }
    return std::unique_ptr<IArchiveView>(std::move(view));
}

// Keeps one row per host. On a conflict every other column is replaced by the new record, so the
// caller has to carry over values that should last, such as the time of the last answer after a
// failed check.
CStatus CSqliteArchive::RecordFetchState(const CFetchStateRecord& state) {
    CResult<CStatement> upsert = Prepare(
        "INSERT INTO fetch_states(host, station, checked_at, answered_at, failing_since, failure, "
        "reachable) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(host) DO UPDATE SET "
        "station = excluded.station, checked_at = excluded.checked_at, "
        "answered_at = excluded.answered_at, failing_since = excluded.failing_since, "
        "failure = excluded.failure, reachable = excluded.reachable");
    if (!upsert) {
        return upsert.Status();
    }
    sqlite3_stmt* statement = upsert->Get();
    sqlite3_bind_text(statement, 1, state.host.data(), static_cast<int>(state.host.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, state.station);
    sqlite3_bind_int64(statement, 3, state.checkedAt);
    sqlite3_bind_int64(statement, 4, state.answeredAt);
    sqlite3_bind_int64(statement, 5, state.failingSince);
    sqlite3_bind_text(statement, 6, state.failure.data(), static_cast<int>(state.failure.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(statement, 7, state.reachable ? 1 : 0);
    // One statement outside a transaction is a transaction of its own.
    return sqlite3_step(statement) == SQLITE_DONE ? CStatus::Ok() : Failed();
}

// Damage that is found goes into check.problems while the result itself is a success; a failure
// status means that the check could not be run to its end.
CResult<CEngineCheck> CSqliteArchive::CheckEngine() {
    CEngineCheck check;
    for (const char* pragma : {"PRAGMA integrity_check", "PRAGMA foreign_key_check"}) {
        CResult<CStatement> statement = Prepare(pragma);
        if (!statement) {
            return statement.Status();
        }
        int step;
        while ((step = sqlite3_step(statement->Get())) == SQLITE_ROW) {
            const std::string text = TextAt(statement->Get(), 0);
            // The integrity check gives the single row "ok" when it finds nothing, and otherwise
            // one row per problem. The foreign key check gives no row when all is well, and its
            // first column names the table with the broken reference. The events table declares no
            // references, so this second check does not cover it.
            if (text != "ok") {
                check.problems.push_back("SQLite: " + text);
            }
        }
        if (step != SQLITE_DONE) {
            return Failed();
        }
    }
    check.note = "SQLite integrity check and foreign keys";
    return check;
}

// The user_version and application_id of the file and how many things its
// schema holds, read in one transaction (another program may be making the
// schema meanwhile); a file that is no SQLite database is no archive.
CStatus ReadIdentity(sqlite3* db, const std::string& path, int& version, int& application,
                     int& tables) {
    const struct {
        const char* sql;
        int* value;
    } questions[] = {{"PRAGMA user_version", &version},
                     {"PRAGMA application_id", &application},
                     {"SELECT count(*) FROM sqlite_schema", &tables}};
    // OpenSqliteArchive calls this outside a transaction, BringUpToDate inside one. Only in the
    // first case does it begin and end its own, as a second BEGIN would fail.
    const bool outside = sqlite3_get_autocommit(db) != 0;
    if (outside && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return ArchiveEngineFailed(path, sqlite3_errmsg(db));
    }
    CStatus status;
    for (const auto& question : questions) {
        sqlite3_stmt* statement = nullptr;
        // Opening a file does not yet read it, so a file of another format first shows itself
        // here, when a question is prepared or stepped.
        const bool answered =
            sqlite3_prepare_v2(db, question.sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW;
        if (answered) {
            *question.value = sqlite3_column_int(statement, 0);
        }
        // Taken before the statement is finalized, so that the code belongs to this question and
        // can tell a foreign file from a failure of the engine.
        const int code = sqlite3_extended_errcode(db);
        sqlite3_finalize(statement);
        if (!answered) {
            status = code == SQLITE_NOTADB ? NotAnArchive(path)
                                           : ArchiveEngineFailed(path, sqlite3_errmsg(db));
            break;
        }
    }
    // Reached after a failure as well, since the loop is left by break and not by return;
    // otherwise the connection would keep a transaction open and the caller's next BEGIN would
    // fail.
    if (outside) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    return status;
}

// WAL mode, which stays with the file. Another process making the same new
// file may hold it for a moment: the change is tried again for as long as a
// writer would wait for it.
CStatus UseWriteAheadLog(CSqliteArchive& archive, const std::string& path) {
    {
        // A file that is in this mode already needs no change and so no lock. The block around it
        // finalizes the statement before the mode is changed below, which an unfinished read on
        // the same connection could prevent.
        CResult<CStatement> mode = archive.Prepare("PRAGMA journal_mode");
        if (mode && sqlite3_step(mode->Get()) == SQLITE_ROW && TextAt(mode->Get(), 0) == "wal") {
            return CStatus::Ok();
        }
    }
    // A steady clock, so that a change of the system's time neither cuts the wait short nor draws
    // it out.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSqliteBusyMilliseconds);
    for (;;) {
        const int result =
            sqlite3_exec(archive.Db(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        if (result == SQLITE_OK) {
            return CStatus::Ok();
        }
        // The mask leaves the basic code: 0x105, one of the detailed busy codes, becomes 5, which
        // is SQLITE_BUSY. Any other failure ends the tries at once, since waiting would not cure
        // it.
        if ((result & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() > until) {
            return ArchiveEngineFailed(path, sqlite3_errmsg(archive.Db()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Inside a transaction that holds the file's write lock: the file's
// identity read again (another writer may have made or changed the schema
// meanwhile), and the schema made or brought up to this version.
CStatus BringUpToDate(CSqliteArchive& archive, const std::string& path) {
    int version = 0, application = 0, tables = 0;
    if (CStatus identity = ReadIdentity(archive.Db(), path, version, application, tables);
        !identity) {
        return identity;
    }
    // Accepts a file that carries our id, or one with no id, no version and nothing in its schema,
    // which is a new file. A database without an id that holds anything belongs to another program
    // and must not get our tables.
    if ((application != 0 && application != kApplicationId) ||
        (application == 0 && (version != 0 || tables != 0))) {
        return NotAnArchive(path);
    }
    if (version > kArchiveSchemaVersion) {
        return ArchiveTooNew(path, version, kArchiveSchemaVersion);
    }
    // Another writer finished the same work while this one waited for the lock; running the steps
    // again would fail on tables that exist.
    if (version == kArchiveSchemaVersion) {
        return CStatus::Ok();
    }
    // A new file has version 0 and gets all the steps; one of version 2 gets only those of
    // versions 3 and 4. After a failed step the caller has to roll back, which takes the earlier
    // steps with it.
    for (const std::string& step : SqliteSchemaSteps(version)) {
        if (CStatus done = archive.Execute(step.c_str()); !done) {
            return done;
        }
    }
    // Both numbers are stored in the file's header and belong to the transaction like the tables,
    // so a file never shows the new version without its tables.
    const std::string stamp = StrFormat("PRAGMA application_id = %d; PRAGMA user_version = %d",
                                        kApplicationId, kArchiveSchemaVersion);
    return archive.Execute(stamp.c_str());
}

// Writes all the annotations or none, in a transaction of its own, so it cannot be called while a
// view is open on this connection. An empty annotation deletes its row and any other replaces the
// row as a whole. A list with nothing in it takes no lock.
CStatus CSqliteArchive::WriteAnnotations(const std::vector<CAnnotationRecord>& annotations) {
    if (annotations.empty()) {
        return CStatus::Ok();
    }
    if (CStatus begun = Execute("BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    // Has to come before the statements below are prepared, as they name a table that an older
    // schema does not have.
    CStatus status =
        m_schema < kArchiveSchemaVersion ? BringUpToDate(*this, m_path) : CStatus::Ok();
    // Remembers the first failure in status and returns an empty statement after one. The loop
    // below tests status before each record, so an empty statement is never run.
    const auto statement = [&](const char* sql) {
        CResult<CStatement> prepared = Prepare(sql);
        if (!prepared && status) {
            status = prepared.Status();
        }
        return prepared ? std::move(prepared).Value() : CStatement();
    };
    CStatement exists = statement(
        "SELECT 1 FROM events WHERE station = ?1 AND time = ?2 AND seq = ?3 AND add_id = ?4");
    CStatement upsert = statement(
        "INSERT INTO annotations(station, time, seq, add_id, bookmark, note, note_by, note_at, "
        "acked_by, acked_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) ON CONFLICT("
        "station, time, seq, add_id) DO UPDATE SET bookmark = excluded.bookmark, note = "
        "excluded.note, note_by = excluded.note_by, note_at = excluded.note_at, acked_by = "
        "excluded.acked_by, acked_at = excluded.acked_at");
    CStatement remove = statement(
        "DELETE FROM annotations WHERE station = ?1 AND time = ?2 AND seq = ?3 AND add_id = ?4");
    for (size_t i = 0; i < annotations.size() && status; ++i) {
        const CAnnotationRecord& record = annotations[i];
        const CEventAnnotation& annotation = record.annotation;
        // Both statements take the station and the key as ?1 to ?4, so those are bound alike; only
        // the upsert has the parameters from 5 on. A deletion asks for no event, and one that
        // finds no row is no failure.
        sqlite3_stmt* target = annotation.IsEmpty() ? remove.Get() : upsert.Get();
        sqlite3_bind_int64(target, 1, record.station);
        BindKey(target, 2, record.key);
        if (!annotation.IsEmpty()) {
            // An event an add gave another place meanwhile keeps nothing at the old one.
            sqlite3_bind_int64(exists.Get(), 1, record.station);
            BindKey(exists.Get(), 2, record.key);
            const int found = sqlite3_step(exists.Get());
            // Reset whatever the step gave, for the next record can bind its key only to a
            // statement that is not in the middle of a run.
            sqlite3_reset(exists.Get());
            if (found != SQLITE_ROW) {
                // One event that is missing ends the whole call: the rollback below also takes
                // back the records already written.
                status = found == SQLITE_DONE ? AnnotatedEventMissing(m_path) : Failed();
                break;
            }
            sqlite3_bind_int(target, 5, annotation.bookmark ? 1 : 0);
            sqlite3_bind_text(target, 6, annotation.note.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(target, 7, annotation.noteBy.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(target, 8, annotation.noteAt);
            if (annotation.acknowledged) {
                sqlite3_bind_text(target, 9, annotation.acknowledged->by.c_str(), -1,
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int64(target, 10, annotation.acknowledged->at);
            } else {
                // Both are set to NULL together, which is what AnnotationAt and LastAcknowledged
                // take as not acknowledged.
                sqlite3_bind_null(target, 9);
                sqlite3_bind_null(target, 10);
            }
        }
        if (sqlite3_step(target) != SQLITE_DONE) {
            status = Failed();
        }
        sqlite3_reset(target);
        // A reset keeps the old values bound; clearing them means that nothing of one record can
        // slip into the next.
        sqlite3_clear_bindings(target);
    }
    if (status) {
        status = Execute("COMMIT");
    }
    // Reached for a failed record as well as for a failed COMMIT, so in both cases the connection
    // is left without an open transaction and the next BEGIN can succeed.
    if (!status) {
        Discard("ROLLBACK");
        return status;
    }
    // Only after the commit: had the schema been raised and then rolled back, the file would still
    // be of the older version.
    m_schema = kArchiveSchemaVersion;
    return CStatus::Ok();
}

}  // namespace

// Opens the archive at path, or makes it if create is set. What kind of file it is gets settled
// before anything is written, so a foreign database or a newer archive is refused without being
// changed. The store is returned only when its schema is current.
CResult<std::unique_ptr<IArchiveStore>> OpenSqliteArchive(const std::string& path, bool create) {
    // Counting the memory of every allocation takes a lock each time: a
    // million events would spend a third of their add in it.
    static std::once_flag configured;
    // SQLite takes this setting only before it is initialized, which the first opened connection
    // does; so it has to stand ahead of OpenConnection. It holds for the whole process, hence
    // once.
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    std::error_code error;
    // Without this a missing file would give SQLite's general message about not being able to open
    // it. The form with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (!create && !std::filesystem::exists(NativePath(path), error)) {
        return ArchiveMissing(path);
    }
    CResult<sqlite3*> opened =
        OpenConnection(path, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    if (!opened) {
        return opened.Status();
    }
    sqlite3* db = opened.Value();
    // From here on the archive owns the connection, and each early return below closes it.
    auto archive = std::make_unique<CSqliteArchive>(db, path);

    int version = 0, application = 0, tables = 0;
    if (CStatus identity = ReadIdentity(db, path, version, application, tables); !identity) {
        return identity;
    }
    // The same test as in BringUpToDate, made here without the write lock so that a foreign file
    // is turned away before its journal mode is changed. It is made again under the lock, as the
    // file may have changed by then.
    if ((application != 0 && application != kApplicationId) ||
        (application == 0 && (version != 0 || tables != 0))) {
        return NotAnArchive(path);
    }
    if (version > kArchiveSchemaVersion) {
        return ArchiveTooNew(path, version, kArchiveSchemaVersion);
    }
    // A file without a schema, such as an empty one, passes the test above, but it holds no
    // archive to read; only a caller that asked for a new one may fill it.
    if (version == 0 && !create) {
        return ArchiveMissing(path);
    }
    // Readers never wait for a writer; a commit is on the disk when it returns.
    if (CStatus logged = UseWriteAheadLog(*archive, path); !logged) {
        return logged;
    }
    // Both settings belong to this connection and are not kept in the file, so they are made at
    // each opening. FULL syncs the log at every commit; a negative cache size counts in KiB, so
    // this is 64 MiB.
    for (const char* setting : {"PRAGMA synchronous = FULL", "PRAGMA cache_size = -65536"}) {
        if (CStatus set = archive->Execute(setting); !set) {
            return set;
        }
    }
    // Replaces the constructor's assumption of a current schema with the version that was read.
    archive->SetSchema(version);
    // Made (or brought up to this version) by whichever writer comes first.
    if (version < kArchiveSchemaVersion) {
        // The lock comes first and the identity is read again inside it, so of two programs that
        // open the same new file one makes the tables and the other finds them made.
        if (CStatus begun = archive->Execute("BEGIN IMMEDIATE"); !begun) {
            return begun;
        }
        if (CStatus current = BringUpToDate(*archive, path); !current) {
            archive->Discard("ROLLBACK");
            return current;
        }
        // On a failure here the archive is destroyed on return, and closing its connection rolls
        // back what was not committed.
        if (CStatus committed = archive->Execute("COMMIT"); !committed) {
            return committed;
        }
        archive->SetSchema(kArchiveSchemaVersion);
    }
    return std::unique_ptr<IArchiveStore>(std::move(archive));
}

/*
 * Keeps an event archive in PostgreSQL through libpq. Opening it checks the address, connects,
 * reads the schema version and, if need be, brings the tables up to date under an advisory lock.
 * The store owns one connection, which each view or transaction borrows for one database
 * transaction, so the store must outlive them and only one may be open at a time. Small statements
 * go through Send and Answer, bulk rows through binary COPY. After a server's silence or a read
 * stopped early, the next statement reconnects, and the open transaction is lost. Parallel readers
 * get connections of their own on a shared snapshot.
 */
#include "core/archive/postgres_store.h"

#include <libpq-fe.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include "core/archive/archive_messages.h"
#include "core/archive/postgres_schema.h"
#include "core/text/format.h"

namespace {

// Serialises the making of the schema in a database: any constant will do,
// as long as every version of the program takes the same.
constexpr const char* kSchemaLockKey = "7316";
// Rows on their way into a table are gathered up to this size: a chunk is sent once it has reached
// 1,048,576 bytes, so it may exceed that by part of one row.
constexpr size_t kCopyChunk = 1 << 20;

// How long one wait for the server may last, in milliseconds. All connections of the process share
// it and read it anew at each wait; being atomic, it can be changed while another thread waits.
std::atomic<int64_t> g_answerWaitMs{int64_t{kPostgresAnswerSeconds} * 1000};

// Waits until the server has sent something to read, for as long as an
// answer may take; false when it sent nothing in that time. A server that
// no longer answers (stopped, or behind a network that drops everything)
// would otherwise hold its reader for ever: TCP itself waits that long.
bool WaitForServer(PGconn* connection) {
    const int socket = PQsocket(connection);
    if (socket < 0) {
        return true;  // no connection: the next call says why
    }
    // The deadline is fixed before the loop, so a poll broken off by a signal goes on with what is
    // left of the time. Each call has the full time again: a long answer may take longer in all,
    // as long as no single pause reaches the limit.
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(g_answerWaitMs.load());
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // The cast drops fractions, so less than one whole millisecond left counts as time up.
        // Poll therefore gets a positive timeout, not a negative one, which would mean waiting
        // without end.
        if (left.count() <= 0) {
            return false;
        }
#if defined(_WIN32)
        WSAPOLLFD wanted{static_cast<SOCKET>(socket), POLLRDNORM, 0};
        const int ready = WSAPoll(&wanted, 1, static_cast<INT>(left.count()));
#else
        pollfd wanted{socket, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
#endif
        // Zero is poll's timeout. A positive count means that there is something to read or that
        // the socket has failed, a negative one that poll itself failed; both give true, so that
        // the libpq call that follows meets the error and words it.
        return ready != 0;
    }
}

// libpq's messages run over several lines (the reason, then a hint): one
// line for a terminal.
std::string OneLine(const char* text) {
    std::string line;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\t' || *c == '\r') {
            // A run of breaks makes one space, and none at the start: "refused\n\tIs it
            // running?\n" becomes "refused Is it running?", its last space being taken off below.
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += *c;
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

// Lets a unique_ptr own a PGresult, so that each return path frees the answer. Pointers taken from
// a result, such as those of PQgetvalue, die with it.
struct CResultCloser {
    void operator()(PGresult* result) const { PQclear(result); }
};
using CPgResult = std::unique_ptr<PGresult, CResultCloser>;

// Appends the high byte first, the order of PostgreSQL's binary forms whatever the machine's own:
// 258 (0x0102) becomes the bytes 01 02.
void PutBig16(std::string& out, uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}
void PutBig32(std::string& out, uint32_t value) {
    PutBig16(out, static_cast<uint16_t>(value >> 16));
    PutBig16(out, static_cast<uint16_t>(value & 0xFFFF));
}
void PutBig64(std::string& out, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    PutBig32(out, static_cast<uint32_t>(bits >> 32));
    PutBig32(out, static_cast<uint32_t>(bits & 0xFFFFFFFF));
}
uint32_t Big32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
int64_t Big64(const uint8_t* p) {
    return static_cast<int64_t>((uint64_t{Big32(p)} << 32) | Big32(p + 4));
}

// The bytes behind "\x" of bytea's text form.
std::array<uint8_t, 16> HeaderOfHex(const char* text) {
    // Stays all zero for a null pointer, another prefix or another length than 34, which is the
    // two characters of the prefix and two digits for each of the 16 bytes.
    std::array<uint8_t, 16> header{};
    if (text == nullptr || std::strncmp(text, "\\x", 2) != 0 || std::strlen(text) != 34) {
        return header;
    }
    const auto nibble = [](char c) {
        // Setting bit 0x20 turns a capital into its small letter: 'A' (0x41) becomes 'a' (0x61)
        // and gives 10. Digits sort below letters, so one comparison tells them apart. The input
        // is taken to be hexadecimal, as the server writes it.
        return static_cast<uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    };
    for (size_t i = 0; i < header.size(); ++i) {
        header[i] = static_cast<uint8_t>(nibble(text[2 + 2 * i]) << 4 | nibble(text[3 + 2 * i]));
    }
    return header;
}

// The reverse of HeaderOfHex: 34 characters that PostgreSQL reads as a bytea parameter in text
// form. Raw bytes could not go that way, since a text parameter ends at its first zero byte.
std::string HexOf(const std::array<uint8_t, 16>& bytes) {
    std::string text = "\\x";
    for (const uint8_t byte : bytes) {
        text += StrFormat("%02x", unsigned{byte});
    }
    return text;
}

std::string Number(int64_t value) {
    return std::to_string(value);
}

class CPostgresArchive;

// One database transaction on the archive's connection, serving as a reading view, an add or an
// outbox transaction; m_writes tells the first from the other two. It keeps a reference to the
// archive, which must outlive it. Begin or BeginIn must succeed before other calls, and a writing
// transaction destroyed without Commit is rolled back.
class CPostgresView : public IAddTransaction {
  public:
    CPostgresView(CPostgresArchive& archive, bool writes) : m_archive(archive), m_writes(writes) {}
    ~CPostgresView() override;

    CStatus Begin(const std::string& station);

    CResult<std::vector<CStationRecord>> Stations() override;
    CResult<std::vector<CGapRecord>> Gaps() override;
    CResult<std::vector<CAddRecord>> Adds(int64_t station) override;
    CResult<std::optional<CAddRecord>> LastAddOf(int64_t station) override;
    CStatus ReadEvents(int64_t station, int64_t fromTime, int64_t toTime, CEventRows& rows,
                       size_t limit = 0) override;
    CStatus VisitEvents(int64_t station, int64_t fromTime, int64_t toTime,
                        const CEventVisitor& visit) override;
    CResult<std::vector<CAnnotationRecord>> Annotations(int64_t station) override;
    CResult<std::optional<CArchivedEventKey>> LastAcknowledged(int64_t station) override;
    CStatus ReadNeighbours(int64_t station, int64_t fromTime, int64_t toTime,
                           CEventRows& rows) override;
    CStatus ReadEvent(int64_t station, const CArchivedEventKey& key, CEventRows& rows) override;
    CStatus TimeSpan(int64_t station, int64_t& lowest, int64_t& highest) override;
    CResult<int64_t> CountAfter(int64_t station, int priority,
                                const std::optional<CArchivedEventKey>& after) override;
    CStatus CountBuckets(int64_t station, int64_t fromTime, int64_t bucketMicros, int64_t buckets,
                         std::vector<CBucketCount>& counts) override;
    CResult<std::vector<CFetchStateRecord>> FetchStates() override;
    CResult<std::string> LastFetchHost(int64_t station) override;

    // The record as Begin read it while locking the row, filled only in an add begun with a
    // station's name. It is handed out by reference, and a caller's changes to it reach the table
    // only through UpdateStation.
    CStationRecord& Station() override { return m_station; }
    CPostgresArchive& Archive() { return m_archive; }
    // Begins the view in the snapshot another connection shared (ShareView).
    CStatus BeginIn(const std::string& snapshot);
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
    CResult<std::vector<CAddRecord>> ReadAdds(const std::string& where);
    CResult<std::vector<COutboxRecord>> ReadOutboxRecords(const std::string& sql,
                                                          const std::vector<std::string>& values);
    CResult<std::vector<COutboxSize>> ReadSizes(const std::string& sql,
                                                const std::vector<std::string>& values);
    CStatus CopyRows(const std::string& select, CEventRows& rows);
    CStatus CopyRows(const std::string& select, const CEventVisitor& visit);
    bool HasAnnotations() const;

    CPostgresArchive& m_archive;
    bool m_writes;
    bool m_open = false;
    CStationRecord m_station;
};

// Owns the connection, over which its views send their statements too: what runs directly on this
// object while a view is open falls into that view's transaction. Nothing here locks, so one
// thread at a time may use an archive and its views.
class CPostgresArchive final : public IArchiveStore {
  public:
    CPostgresArchive(PGconn* connection, std::string address)
        : m_connection(connection), m_address(std::move(address)) {}
    ~CPostgresArchive() override { PQfinish(m_connection); }

    std::string Describe() const override { return m_address; }
    CResult<std::unique_ptr<IArchiveView>> BeginRead(bool) override {
        auto view = std::make_unique<CPostgresView>(*this, false);
        if (CStatus begun = view->Begin({}); !begun) {
            return begun;
        }
        return std::unique_ptr<IArchiveView>(std::move(view));
    }
    CResult<std::unique_ptr<IAddTransaction>> BeginAdd(const std::string& station) override {
        auto transaction = std::make_unique<CPostgresView>(*this, true);
        if (CStatus begun = transaction->Begin(station); !begun) {
            return begun;
        }
        return std::unique_ptr<IAddTransaction>(std::move(transaction));
    }
    CResult<std::unique_ptr<IOutboxTransaction>> BeginOutbox() override {
        auto transaction = std::make_unique<CPostgresView>(*this, true);
        if (CStatus begun = transaction->Begin({}); !begun) {
            return begun;
        }
        return std::unique_ptr<IOutboxTransaction>(std::move(transaction));
    }
    CResult<bool> SetStationZone(const std::string& station,
                                 const std::optional<std::string>& zone) override;
    CResult<CEngineCheck> CheckEngine() override;
    CStatus RecordFetchState(const CFetchStateRecord& state) override;
    // The view's snapshot, for connections that read beside it.
    CResult<std::string> ShareView(IArchiveView& view) override;
    CResult<std::unique_ptr<IArchiveView>> BeginReadWith(const std::string& snapshot) override;

    // Prefers the result's own message and falls back to the connection's when the result has none
    // or none was given. OneLine copies the text before this returns, so the caller may free the
    // result straight after.
    CStatus Failed(const PGresult* result = nullptr) const {
        const char* reason =
            result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(m_connection);
        if (reason == nullptr || *reason == '\0') {
            reason = PQerrorMessage(m_connection);
        }
        return ArchiveEngineFailed(m_address, OneLine(reason));
    }
    // A statement with its parameters as texts; the rows of a query, as
    // texts or (binary) in the types' binary forms. Every wait for the
    // server is bounded (WaitForServer).
    CResult<CPgResult> Run(const std::string& sql, const std::vector<std::string>& parameters = {},
                           bool binary = false) {
        // These point into the caller's strings, which live until Send returns with the answer.
        // c_str() ends at the first zero byte, so a text with one inside would arrive cut short;
        // binary data goes as hex text or through COPY instead.
        std::vector<const char*> values;
        for (const std::string& parameter : parameters) {
            values.push_back(parameter.c_str());
        }
        return Send(sql, values, binary);
    }
    // The same with parameters that may be NULL (nullopt).
    CResult<CPgResult> RunNullable(const std::string& sql,
                                   const std::vector<std::optional<std::string>>& parameters) {
        std::vector<const char*> values;
        for (const std::optional<std::string>& parameter : parameters) {
            values.push_back(parameter ? parameter->c_str() : nullptr);
        }
        return Send(sql, values, false);
    }
    CResult<CPgResult> Send(const std::string& sql, const std::vector<const char*>& values,
                            bool binary) {
        // A connection left in the middle of an answer is made anew first
        // (within the connection's time limit); the view it held is gone.
        if (m_silent) {
            // PQreset keeps the same PGconn, so pointers from Connection() stay good, but the
            // server session is new: its transaction, SET LOCAL settings and advisory locks are
            // gone.
            PQreset(m_connection);
            // The mark is cleared only once the new connection stands, so after a failed attempt
            // the next statement tries again.
            if (PQstatus(m_connection) != CONNECTION_OK) {
                return Failed();
            }
            m_silent = false;
        }
        // This call takes a single statement, so several cannot be joined with semicolons.
        // Parameter types are left for the server to infer, which is where casts such as
        // $1::bigint in the queries come in.
        if (PQsendQueryParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                              values.data(), nullptr, nullptr, binary ? 1 : 0) != 1) {
            return Failed();
        }
        CResult<CPgResult> answer = Answer();
        if (!answer) {
            return answer.Status();
        }
        const ExecStatusType status = PQresultStatus(answer->get());
        // The two COPY states count as success here, since the statement was accepted and its data
        // is still to flow; CopyRows and CopyIn each check for the one they asked for.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_OUT &&
            status != PGRES_COPY_IN) {
            return Failed(answer->get());
        }
        return answer;
    }
    // The last result of the statement sent (or the one that begins a COPY),
    // each part of it waited for within the answer's time.
    CResult<CPgResult> Answer() {
        CPgResult last;
        for (;;) {
            // PQgetResult would block without a limit while the answer is incomplete, so it is
            // called only when PQisBusy says that it can return at once.
            while (PQisBusy(m_connection) == 1) {
                if (!WaitForServer(m_connection)) {
                    return NoAnswer();
                }
                if (PQconsumeInput(m_connection) != 1) {
                    return Failed();
                }
            }
            PGresult* next = PQgetResult(m_connection);
            if (next == nullptr) {
                break;
            }
            const ExecStatusType status = PQresultStatus(next);
            last.reset(next);
            // While a COPY is open PQgetResult would give this state again instead of null, so the
            // loop ends here. The COPY's final result is fetched by a second call of Answer, once
            // its data has passed.
            if (status == PGRES_COPY_OUT || status == PGRES_COPY_IN) {
                break;
            }
        }
        if (last == nullptr) {
            return Failed();
        }
        return last;
    }
    // The server did not answer in time: the connection is left (and made
    // anew for the next statement), since what it would say next belongs to
    // the statement given up.
    CStatus NoAnswer() {
        m_silent = true;
        return ArchiveEngineFailed(m_address,
                                   StrFormat("the server did not answer within %lld s",
                                             static_cast<long long>(g_answerWaitMs.load() / 1000)));
    }
    // A read ended before the server's last row (its reader stopped it):
    // nothing else can be sent on this connection.
    void LeaveUnfinished() { m_silent = true; }
    CStatus Execute(const std::string& sql) {
        CResult<CPgResult> done = Run(sql);
        return done ? CStatus::Ok() : done.Status();
    }
    // Ends a transaction whose outcome no one waits for any more (a
    // connection left in an answer has none left to end).
    void Discard(const char* sql) {
        // After a timeout nothing is sent: Send would first open a new connection, and the
        // transaction to end does not exist there.
        if (!m_silent) {
            static_cast<void>(Run(sql));
        }
    }
    PGconn* Connection() const { return m_connection; }
    const std::string& Password() const { return m_password; }
    void SetPassword(std::string password) { m_password = std::move(password); }
    // The schema version the database holds: this program's once it is
    // open (every program that opens an older one brings it up to date).
    int Schema() const { return m_schema; }
    void SetSchema(int schema) { m_schema = schema; }
    CStatus WriteAnnotations(const std::vector<CAnnotationRecord>& annotations) override;

  private:
    PGconn* m_connection;
    std::string m_address;
    // Given by the user for this session, where neither PGPASSWORD nor the
    // password file has it: the connections beside this one need it too.
    std::string m_password;
    int m_schema = kArchiveSchemaVersion;
    bool m_silent = false;
};

const char* Value(const PGresult* result, int row, int column) {
    return PQgetvalue(result, row, column);
}
// A NULL reads as an empty string here, on which std::stoll throws, so a column that may be NULL
// must be tested with PQgetisnull first.
int64_t Integer(const PGresult* result, int row, int column) {
    return std::stoll(Value(result, row, column));
}
std::string Text(const PGresult* result, int row, int column) {
    return std::string(Value(result, row, column),
                       static_cast<size_t>(PQgetlength(result, row, column)));
}
CArchivedEventKey KeyAt(const PGresult* result, int row, int first) {
    return {Integer(result, row, first), Integer(result, row, first + 1),
            Integer(result, row, first + 2)};
}
// Takes up three placeholders in a row, as time, seq, add, so the numbers of the parameters that
// follow move on by three.
void PutKey(std::vector<std::string>& parameters, const CArchivedEventKey& key) {
    parameters.push_back(Number(key.time));
    parameters.push_back(Number(key.seq));
    parameters.push_back(Number(key.add));
}

// StationAt reads these by position, 0 to 14, so the list and its indexes must change together.
constexpr const char* kStationColumns =
    "id, name, address, zone, events, first_time, first_seq, first_add, last_time, last_seq, "
    "last_add, adds, gaps, last_add_at, header";

CStationRecord StationAt(const PGresult* result, int row) {
    CStationRecord station;
    station.id = Integer(result, row, 0);
    station.name = Text(result, row, 1);
    station.address = Text(result, row, 2);
    if (PQgetisnull(result, row, 3) == 0) {
        station.zone = Text(result, row, 3);
    }
    station.events = Integer(result, row, 4);
    station.first = KeyAt(result, row, 5);
    station.last = KeyAt(result, row, 8);
    station.adds = Integer(result, row, 11);
    station.gaps = Integer(result, row, 12);
    station.lastAddAt = Integer(result, row, 13);
    station.header = HeaderOfHex(Value(result, row, 14));
    return station;
}

constexpr const char* kAddColumns =
    "id, station, kind, file, host, user_name, machine, seen_at, last_seen_at, repeats, header, "
    "entries, new_events, digest";

CAddRecord AddAt(const PGresult* result, int row) {
    CAddRecord add;
    add.id = Integer(result, row, 0);
    add.station = Integer(result, row, 1);
    add.source.kind = AddSourceKindOf(Text(result, row, 2));
    add.source.file = Text(result, row, 3);
    add.source.host = Text(result, row, 4);
    add.source.user = Text(result, row, 5);
    add.source.machine = Text(result, row, 6);
    add.source.seenAt = Integer(result, row, 7);
    add.lastSeenAt = Integer(result, row, 8);
    add.repeats = Integer(result, row, 9);
    add.header = HeaderOfHex(Value(result, row, 10));
    add.entries = Integer(result, row, 11);
    add.newEvents = Integer(result, row, 12);
    add.digest = HeaderOfHex(Value(result, row, 13));
    return add;
}

// On an older schema a query of the annotations would fail and abort the open transaction, so the
// callers ask here first and answer that there are none.
bool CPostgresView::HasAnnotations() const {
    return m_archive.Schema() >= kAnnotationsSchemaVersion;
}

CPostgresView::~CPostgresView() {
    // Reading transactions end with COMMIT, as they have nothing to undo. The flag is still set
    // when Commit has failed, so that case is rolled back as well.
    if (m_open) {
        m_archive.Discard(m_writes ? "ROLLBACK" : "COMMIT");
    }
}

// Every read of the archive follows the events' key (a station's time range
// in the key's order): so the planner is told, since right after a large
// add it has no statistics yet and would sort a whole range for a page of it.
constexpr const char* kKeyOrderPlans[] = {"SET LOCAL enable_bitmapscan = off",
                                          "SET LOCAL enable_seqscan = off",
                                          "SET LOCAL enable_sort = off"};

CStatus CPostgresView::Begin(const std::string& station) {
    // Reads get one snapshot for all their queries, whatever others commit meanwhile; writes run
    // at the server's default level.
    if (CStatus begun = m_archive.Execute(m_writes ? "BEGIN"
                                                   : "BEGIN ISOLATION LEVEL REPEATABLE READ "
                                                     "READ ONLY");
        !begun) {
        return begun;
    }
    // Set before the settings below are sent: if one of them fails, the destructor still ends the
    // transaction. SET LOCAL lasts only until that end, so the connection's next user is not
    // affected.
    m_open = true;
    for (const char* plan : kKeyOrderPlans) {
        if (CStatus planned = m_archive.Execute(plan); !planned) {
            return planned;
        }
    }
    if (!m_writes) {
        return CStatus::Ok();
    }
    // Limits each wait for a lock that another transaction holds; past it the statement fails, and
    // the transaction with it. Waiting for a lock is also waiting for an answer, so this limit
    // takes effect only while it is shorter than g_answerWaitMs.
    if (CStatus bounded =
            m_archive.Execute(StrFormat("SET LOCAL lock_timeout = '%ds'", kPostgresLockSeconds));
        !bounded) {
        return bounded;
    }
    // A write without a station: forwarding's outboxes alone.
    if (station.empty()) {
        return CStatus::Ok();
    }
    // Makes the row if it is missing, so that the SELECT below has one to lock even at a station's
    // first add. A station that exists is left as it is, and RETURNING would give no row for it,
    // hence the second statement.
    CResult<CPgResult> inserted = m_archive.Run(
        "INSERT INTO stations(name) VALUES ($1) ON CONFLICT (name) DO NOTHING", {station});
    if (!inserted) {
        return inserted.Status();
    }
    // The station's row stays held until the add ends: another add of the
    // same station waits here.
    CResult<CPgResult> selected = m_archive.Run(
        std::string("SELECT ") + kStationColumns + " FROM stations WHERE name = $1 FOR UPDATE",
        {station});
    if (!selected) {
        return selected.Status();
    }
    if (PQntuples(selected->get()) != 1) {
        return ArchiveEngineFailed(m_archive.Describe(), "the station's record is missing");
    }
    m_station = StationAt(selected->get(), 0);
    return CStatus::Ok();
}

CResult<std::vector<CStationRecord>> CPostgresView::Stations() {
    CResult<CPgResult> selected =
        m_archive.Run(std::string("SELECT ") + kStationColumns + " FROM stations ORDER BY name");
    if (!selected) {
        return selected.Status();
    }
    std::vector<CStationRecord> stations;
    for (int row = 0; row < PQntuples(selected->get()); ++row) {
        stations.push_back(StationAt(selected->get(), row));
    }
    return stations;
}

CResult<std::vector<CGapRecord>> CPostgresView::Gaps() {
    CResult<CPgResult> selected = m_archive.Run(
        "SELECT id, station, add_id, before_time, before_seq, before_add, after_time, after_seq, "
        "after_add, kind, seen_at FROM gaps ORDER BY station, before_seq, before_add");
    if (!selected) {
        return selected.Status();
    }
    std::vector<CGapRecord> gaps;
    const PGresult* result = selected->get();
    for (int row = 0; row < PQntuples(result); ++row) {
        CGapRecord gap;
        gap.id = Integer(result, row, 0);
        gap.station = Integer(result, row, 1);
        gap.add = Integer(result, row, 2);
        gap.before = KeyAt(result, row, 3);
        gap.after = KeyAt(result, row, 6);
        gap.kind = GapKindOf(Text(result, row, 9));
        gap.seenAt = Integer(result, row, 10);
        gaps.push_back(gap);
    }
    return gaps;
}

CResult<std::vector<CAddRecord>> CPostgresView::ReadAdds(const std::string& where) {
    CResult<CPgResult> selected =
        m_archive.Run(std::string("SELECT ") + kAddColumns + " FROM adds " + where);
    if (!selected) {
        return selected.Status();
    }
    std::vector<CAddRecord> adds;
    for (int row = 0; row < PQntuples(selected->get()); ++row) {
        adds.push_back(AddAt(selected->get(), row));
    }
    return adds;
}

CResult<std::vector<CAddRecord>> CPostgresView::Adds(int64_t station) {
    return ReadAdds("WHERE station = " + Number(station) + " ORDER BY id");
}

// An Ok result without a value means that the station has no adds.
CResult<std::optional<CAddRecord>> CPostgresView::LastAddOf(int64_t station) {
    CResult<std::vector<CAddRecord>> adds =
        ReadAdds("WHERE station = " + Number(station) + " ORDER BY id DESC LIMIT 1");
    if (!adds) {
        return adds.Status();
    }
    if (adds->empty()) {
        return std::optional<CAddRecord>();
    }
    return std::optional<CAddRecord>(adds->front());
}

// The rows of a query of time, seq, add_id and slots, in binary COPY form:
// a million events arrive without a text to parse for each field. Each is
// handed to visit as it arrives; a visit that returns false ends the read.
CStatus CPostgresView::CopyRows(const std::string& select, const CEventVisitor& visit) {
    PGconn* connection = m_archive.Connection();
    {
        CResult<CPgResult> started =
            m_archive.Run("COPY (" + select + ") TO STDOUT (FORMAT binary)");
        if (!started) {
            return started.Status();
        }
        if (PQresultStatus(started->get()) != PGRES_COPY_OUT) {
            return m_archive.Failed(started->get());
        }
    }
    // Each message of a COPY OUT is one row (the first also holds the
    // header): read where libpq put it; bytes are kept over only should a
    // row ever come in pieces.
    std::string pending;
    bool headerRead = false;
    char* data = nullptr;
    int length;
    // The last argument makes the call return at once: a length above 0 is data, 0 means nothing
    // complete yet, -1 the end and -2 an error. The waiting is thus left to WaitForServer, with
    // its time limit.
    while ((length = PQgetCopyData(connection, &data, 1)) >= 0) {
        if (length == 0) {
            if (!WaitForServer(connection)) {
                return m_archive.NoAnswer();
            }
            if (PQconsumeInput(connection) != 1) {
                return m_archive.Failed();
            }
            continue;
        }
        // When bytes were kept from before, the new ones are joined to them and parsed there.
        // Otherwise libpq's buffer is parsed in place, which saves copying each row.
        const bool piecewise = !pending.empty();
        if (piecewise) {
            pending.append(data, static_cast<size_t>(length));
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(piecewise ? pending.data() : data);
        const size_t size = piecewise ? pending.size() : static_cast<size_t>(length);
        size_t at = 0;
        // The 19 bytes are 11 of signature, 4 of flags and 4 for the length of an extension, these
        // last starting at byte 15. With no extension the rows begin at 19.
        if (!headerRead && size >= 19) {
            // "PGCOPY\n\377\r\n\0", flags, and the header extension's length.
            at = 19 + Big32(bytes + 15);
            headerRead = true;
        }
        bool more = true;
        while (headerRead && size - at >= 2 && more) {
            // Each row starts with its number of fields in 16 bits. The end of the data is marked
            // by FF FF, which the signed type reads as -1.
            const auto fields = static_cast<int16_t>((bytes[at] << 8) | bytes[at + 1]);
            if (fields < 0) {
                at = size;
                break;
            }
            // Three 8-byte integers and the bytes: a whole row or none.
            size_t end = at + 2 + 3 * 12 + 4;
            // The fixed part is 2 bytes of field count, three times 4 bytes of length and 8 of
            // value, and 4 of slots length: 42 in all. The first test makes sure that these are
            // there before the second reads the slots length at offset 38. With 10 bytes of slots
            // a row takes 52; if only 50 are at hand, it waits for the next message.
            if (size < end || size < end + Big32(bytes + at + 2 + 36)) {
                break;
            }
            const uint32_t slotsLength = Big32(bytes + at + 2 + 36);
            end += slotsLength;
            const uint8_t* row = bytes + at + 2;
            // Offsets count from behind the field count: each value follows its 4-byte length, so
            // the integers lie at 4, 16 and 28 and the slots at 40. The span points into libpq's
            // or the pending buffer and is good only during the call. visit must not query this
            // connection, which is busy with the COPY.
            more =
                visit({Big64(row + 4), Big64(row + 16), Big64(row + 28)}, {row + 40, slotsLength});
            at = end;
        }
        if (piecewise) {
            pending.erase(0, at);
        } else if (at < size) {
            pending.assign(data + at, size - at);
        }
        PQfreemem(data);
        // Stopping counts as success, but it costs the connection: the next statement reconnects,
        // and the view's transaction does not survive that.
        if (!more) {
            // The rest of the rows would still come: this connection reads no more.
            m_archive.LeaveUnfinished();
            return CStatus::Ok();
        }
    }
    if (length == -2) {
        return m_archive.Failed();
    }
    // The end of the data does not yet mean success: if the query failed half-way, the rows stop
    // as well and the error stands in this result. Reading it also frees the connection for the
    // next statement.
    CResult<CPgResult> finished = m_archive.Answer();
    if (!finished) {
        return finished.Status();
    }
    if (PQresultStatus(finished->get()) != PGRES_COMMAND_OK) {
        return m_archive.Failed(finished->get());
    }
    return CStatus::Ok();
}

// Collects the rows with a visitor that always goes on, so the whole result is read and the
// connection stays usable. If the read fails, the rows that came before the failure stay in the
// list.
CStatus CPostgresView::CopyRows(const std::string& select, CEventRows& rows) {
    return CopyRows(select, [&rows](const CArchivedEventKey& key, std::span<const uint8_t> bytes) {
        rows.Append(key, bytes.data(), bytes.size());
        return true;
    });
}

// Both ends belong to the range, and limit 0 means no limit. The filter fixes the station, but the
// ORDER BY names it too, so that the order spells out the events' whole key. With events at 10, 20
// and 30, a limit of 2 gives those at 10 and 20.
CStatus CPostgresView::ReadEvents(int64_t station, int64_t fromTime, int64_t toTime,
                                  CEventRows& rows, size_t limit) {
    return CopyRows("SELECT time, seq, add_id, slots FROM events WHERE station = " +
                        Number(station) + " AND time >= " + Number(fromTime) +
                        " AND time <= " + Number(toTime) + " ORDER BY station, time, seq, add_id" +
                        (limit == 0 ? std::string() : " LIMIT " + std::to_string(limit)),
                    rows);
}

CStatus CPostgresView::VisitEvents(int64_t station, int64_t fromTime, int64_t toTime,
                                   const CEventVisitor& visit) {
    return CopyRows("SELECT time, seq, add_id, slots FROM events WHERE station = " +
                        Number(station) + " AND time >= " + Number(fromTime) +
                        " AND time <= " + Number(toTime) + " ORDER BY station, time, seq, add_id",
                    visit);
}

constexpr const char* kAnnotationColumns =
    "station, time, seq, add_id, bookmark, note, note_by, note_at, acked_by, acked_at";

CResult<std::vector<CAnnotationRecord>> CPostgresView::Annotations(int64_t station) {
    std::vector<CAnnotationRecord> records;
    if (!HasAnnotations()) {
        return records;
    }
    CResult<CPgResult> selected =
        m_archive.Run(std::string("SELECT ") + kAnnotationColumns +
                          " FROM annotations WHERE station = $1 ORDER BY seq, add_id",
                      {Number(station)});
    if (!selected) {
        return selected.Status();
    }
    const PGresult* result = selected->get();
    for (int row = 0; row < PQntuples(result); ++row) {
        CAnnotationRecord record;
        record.station = Integer(result, row, 0);
        record.key = KeyAt(result, row, 1);
        CEventAnnotation& annotation = record.annotation;
        annotation.bookmark = Integer(result, row, 4) != 0;
        annotation.note = Text(result, row, 5);
        annotation.noteBy = Text(result, row, 6);
        annotation.noteAt = Integer(result, row, 7);
        // acked_at decides: NULL means not acknowledged. acked_by may be NULL beside a set time
        // and then reads as an empty name.
        if (PQgetisnull(result, row, 9) == 0) {
            annotation.acknowledged =
                CAcknowledgement{Text(result, row, 8), Integer(result, row, 9)};
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Gives the last acknowledged event in the order of seq, then add_id, not the one acknowledged
// most recently: acked_at is tested but not compared. No value means that none was acknowledged or
// that the schema is too old for annotations.
CResult<std::optional<CArchivedEventKey>> CPostgresView::LastAcknowledged(int64_t station) {
    if (!HasAnnotations()) {
        return std::optional<CArchivedEventKey>();
    }
    CResult<CPgResult> selected = m_archive.Run(
        "SELECT time, seq, add_id FROM annotations WHERE station = $1 AND acked_at IS NOT NULL "
        "ORDER BY seq DESC, add_id DESC LIMIT 1",
        {Number(station)});
    if (!selected) {
        return selected.Status();
    }
    if (PQntuples(selected->get()) == 0) {
        return std::optional<CArchivedEventKey>();
    }
    return std::optional<CArchivedEventKey>(KeyAt(selected->get(), 0, 0));
}

// Appends the nearest event before the range and the nearest after it, in that order; either may
// be missing. With events at 10, 20, 30 and 40 and a range from 20 to 30, the rows are those at 10
// and 40.
CStatus CPostgresView::ReadNeighbours(int64_t station, int64_t fromTime, int64_t toTime,
                                      CEventRows& rows) {
    const std::string events =
        "SELECT time, seq, add_id, slots FROM events WHERE station = " + Number(station);
    if (CStatus before = CopyRows(events + " AND time < " + Number(fromTime) +
                                      " ORDER BY station DESC, time DESC, seq DESC, add_id DESC "
                                      "LIMIT 1",
                                  rows);
        !before) {
        return before;
    }
    return CopyRows(
        events + " AND time > " + Number(toTime) + " ORDER BY station, time, seq, add_id LIMIT 1",
        rows);
}

// Appends the one event with this key, or nothing when there is none; that is Ok too, so the
// caller tells by the number of rows.
CStatus CPostgresView::ReadEvent(int64_t station, const CArchivedEventKey& key, CEventRows& rows) {
    return CopyRows("SELECT time, seq, add_id, slots FROM events WHERE station = " +
                        Number(station) + " AND time = " + Number(key.time) +
                        " AND seq = " + Number(key.seq) + " AND add_id = " + Number(key.add),
                    rows);
}

// The name goes into the statement as text, since SET takes no parameters; the test lets through
// no quote that could end the literal. It comes before BEGIN, so a refused name leaves nothing
// open. The transaction that exported the snapshot must still be open.
CStatus CPostgresView::BeginIn(const std::string& snapshot) {
    // The server's snapshot names are hexadecimal digits and dashes.
    if (snapshot.empty() ||
        snapshot.find_first_not_of("0123456789ABCDEFabcdef-") != std::string::npos) {
        return ArchiveEngineFailed(m_archive.Describe(), "no snapshot to read in");
    }
    if (CStatus begun = m_archive.Execute("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        !begun) {
        return begun;
    }
    m_open = true;
    // Must come before the transaction's first query, which would fix a snapshot of its own.
    if (CStatus set = m_archive.Execute("SET TRANSACTION SNAPSHOT '" + snapshot + "'"); !set) {
        return set;
    }
    for (const char* plan : kKeyOrderPlans) {
        if (CStatus planned = m_archive.Execute(plan); !planned) {
            return planned;
        }
    }
    return CStatus::Ok();
}

// A station without events gives 0 and -1, a range that holds nothing; otherwise both ends are
// times that occur.
CStatus CPostgresView::TimeSpan(int64_t station, int64_t& lowest, int64_t& highest) {
    lowest = 0;
    highest = -1;
    const std::string where = " FROM events WHERE station = " + Number(station);
    // Two subqueries of one value each, so that either can be answered from one end of the key
    // instead of reading the station's whole range. Both are NULL together, so one test is enough
    // below.
    CResult<CPgResult> span =
        m_archive.Run("SELECT (SELECT min(time)" + where + "), (SELECT max(time)" + where + ")");
    if (!span) {
        return span.Status();
    }
    if (PQgetisnull(span->get(), 0, 0) == 0) {
        lowest = Integer(span->get(), 0, 0);
        highest = Integer(span->get(), 0, 1);
    }
    return CStatus::Ok();
}

// A priority below 8 gives 0, as both conditions cannot hold. Only events behind the given key
// count, by seq and then add_id: after (10, 2) come (10, 3) and (11, 1), but not (10, 2) itself.
// Without a key all events of that priority count.
CResult<int64_t> CPostgresView::CountAfter(int64_t station, int priority,
                                           const std::optional<CArchivedEventKey>& after) {
    // The term "priority >= 8" as the partial index says it; the position
    // as a row comparison, one range of the index.
    std::string sql = "SELECT count(*) FROM events WHERE station = " + Number(station) +
                      " AND priority = " + Number(priority) + " AND priority >= 8";
    if (after) {
        sql += " AND (seq, add_id) > (" + Number(after->seq) + ", " + Number(after->add) + ")";
    }
    CResult<CPgResult> counted = m_archive.Run(sql);
    if (!counted) {
        return counted.Status();
    }
    return Integer(counted->get(), 0, 0);
}

// Appends one entry for each pair of bucket and priority that has events; an empty bucket has
// none, and the order is not fixed. From 1000 with 4 buckets of 500 the end, 3000, is left out: an
// event at 2999 falls into (2999 - 1000) / 500 = 3, the last bucket. bucketMicros must not be
// zero, since the server divides by it.
CStatus CPostgresView::CountBuckets(int64_t station, int64_t fromTime, int64_t bucketMicros,
                                    int64_t buckets, std::vector<CBucketCount>& counts) {
    CResult<CPgResult> counted = m_archive.Run(
        "SELECT (time - $2::bigint) / $3::bigint, priority, count(*) FROM events WHERE "
        "station = $1::bigint AND time >= $2::bigint AND time < $4::bigint GROUP BY 1, 2",
        {Number(station), Number(fromTime), Number(bucketMicros),
         Number(fromTime + buckets * bucketMicros)});
    if (!counted) {
        return counted.Status();
    }
    const PGresult* result = counted->get();
    for (int row = 0; row < PQntuples(result); ++row) {
        counts.push_back({Integer(result, row, 0), static_cast<int>(Integer(result, row, 1)),
                          Integer(result, row, 2)});
    }
    return CStatus::Ok();
}

CResult<std::vector<CFetchStateRecord>> CPostgresView::FetchStates() {
    CResult<CPgResult> selected = m_archive.Run(
        "SELECT host, station, checked_at, answered_at, failing_since, failure, "
        "reachable FROM fetch_states ORDER BY host");
    if (!selected) {
        return selected.Status();
    }
    std::vector<CFetchStateRecord> states;
    const PGresult* result = selected->get();
    for (int row = 0; row < PQntuples(result); ++row) {
        CFetchStateRecord state;
        state.host = Text(result, row, 0);
        state.station = Integer(result, row, 1);
        state.checkedAt = Integer(result, row, 2);
        state.answeredAt = Integer(result, row, 3);
        state.failingSince = Integer(result, row, 4);
        state.failure = Text(result, row, 5);
        state.reachable = Integer(result, row, 6) != 0;
        states.push_back(std::move(state));
    }
    return states;
}

// Looks at fetches only, so a later add of another kind does not hide the host. A station that was
// never fetched gives an empty string, not a failure.
CResult<std::string> CPostgresView::LastFetchHost(int64_t station) {
    CResult<CPgResult> selected =
        m_archive.Run("SELECT host FROM adds WHERE station = " + Number(station) +
                      " AND kind = 'fetch' ORDER BY station DESC, id DESC LIMIT 1");
    if (!selected) {
        return selected.Status();
    }
    if (PQntuples(selected->get()) == 0) {
        return std::string();
    }
    return Text(selected->get(), 0, 0);
}

// Returns the id that the server gave the new row. Events and gaps refer to their add by it, so it
// is needed before they can be written.
CResult<int64_t> CPostgresView::InsertAdd(const CAddRecord& add) {
    CResult<CPgResult> inserted = m_archive.Run(
        "INSERT INTO adds(station, kind, file, host, user_name, machine, seen_at, last_seen_at, "
        "repeats, header, entries, new_events, digest) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
        "$10, $11, $12, $13) RETURNING id",
        {Number(add.station), AddSourceKindText(add.source.kind), add.source.file, add.source.host,
         add.source.user, add.source.machine, Number(add.source.seenAt), Number(add.lastSeenAt),
         Number(add.repeats), HexOf(add.header), Number(add.entries), Number(add.newEvents),
         HexOf(add.digest)});
    if (!inserted) {
        return inserted.Status();
    }
    return Integer(inserted->get(), 0, 0);
}

CStatus CPostgresView::UpdateAddRepeats(const CAddRecord& add) {
    CResult<CPgResult> updated = m_archive.Run(
        "UPDATE adds SET repeats = $2, last_seen_at = $3, digest = $4 WHERE id = $1",
        {Number(add.id), Number(add.repeats), Number(add.lastSeenAt), HexOf(add.digest)});
    return updated ? CStatus::Ok() : updated.Status();
}

// A binary COPY into a table: its header, each row as putRow writes it
// into the chunk (sent whenever it has grown large), and its end.
CStatus CopyIn(CPostgresArchive& archive, const char* sql, size_t rows,
               const std::function<void(size_t row, std::string& chunk)>& putRow) {
    PGconn* connection = archive.Connection();
    {
        CResult<CPgResult> started = archive.Run(sql);
        if (!started) {
            return started.Status();
        }
        if (PQresultStatus(started->get()) != PGRES_COPY_IN) {
            return archive.Failed(started->get());
        }
    }
    // The length is given because the signature ends in a zero byte, which a plain C string would
    // lose.
    std::string chunk("PGCOPY\n\377\r\n\0", 11);
    PutBig32(chunk, 0);  // flags
    PutBig32(chunk, 0);  // no header extension
    chunk.reserve(kCopyChunk + 4096);
    bool sent = true;
    for (size_t i = 0; i < rows && sent; ++i) {
        putRow(i, chunk);
        if (chunk.size() >= kCopyChunk) {
            sent = PQputCopyData(connection, chunk.data(), static_cast<int>(chunk.size())) == 1;
            chunk.clear();
        }
    }
    // Two FF bytes, a field count of -1, tell the server that the data is complete. With no rows
    // at all, the header and this mark still make a valid COPY.
    PutBig16(chunk, 0xFFFF);  // the end of the rows
    sent = sent && PQputCopyData(connection, chunk.data(), static_cast<int>(chunk.size())) == 1;
    // A message instead of null makes the server fail the COPY, so a half-sent set of rows is not
    // taken for a whole one.
    const bool ended = PQputCopyEnd(connection, sent ? nullptr : "not every row was sent") == 1;
    // Only this result tells whether the rows were accepted: PQputCopyData merely hands them on,
    // and a row that the server refuses, for a duplicate key for example, shows here.
    CResult<CPgResult> finished = archive.Answer();
    if (!finished) {
        return finished.Status();
    }
    const bool stored = ended && PQresultStatus(finished->get()) == PGRES_COMMAND_OK;
    return stored ? CStatus::Ok() : archive.Failed(finished->get());
}

// Priority, code, address and task are taken out of the event's bytes and stored beside them, so
// that queries such as CountAfter can filter by them, while slots keeps the bytes unchanged. A row
// takes 80 bytes besides its slots.
CStatus CPostgresView::InsertEvents(int64_t station, const CEventRows& rows) {
    return CopyIn(
        m_archive,
        "COPY events (station, time, seq, add_id, priority, code, address, task, slots) FROM "
        "STDIN (FORMAT binary)",
        rows.Size(), [&rows, station](size_t i, std::string& chunk) {
            const CArchivedEventKey& key = rows.Key(i);
            const std::span<const uint8_t> bytes = rows.Bytes(i);
            // The fields follow in the order of the COPY's column list. The binary form converts
            // nothing: each field is its length and then its value, and a fixed-size column
            // accepts only its own type's length.
            PutBig16(chunk, 9);
            for (const int64_t value : {station, key.time, key.seq, key.add}) {
                PutBig32(chunk, 8);
                PutBig64(chunk, value);
            }
            const CQueryFields fields = QueryFieldsOf(bytes.data());
            for (const int value : {fields.priority, fields.code}) {
                PutBig32(chunk, 2);
                PutBig16(chunk, static_cast<uint16_t>(value));
            }
            PutBig32(chunk, 4);
            PutBig32(chunk, static_cast<uint32_t>(fields.address));
            PutBig32(chunk, 2);
            PutBig16(chunk, static_cast<uint16_t>(fields.task));
            PutBig32(chunk, static_cast<uint32_t>(bytes.size()));
            chunk.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        });
}

// Gives the event old[i] the seq newSeqs[i]; time and add stay. Both lists must be equally long
// and the new seqs positive, since the last step finds the moved rows by their minus sign. If 5
// and 6 become 6 and 7, a direct change of 5 would meet the 6 still there, so they go to -6 and -7
// first. It needs an open transaction: a failure part-way leaves negative seqs, which a rollback
// removes.
CStatus CPostgresView::ChangeSeqs(int64_t station, const std::vector<CArchivedEventKey>& old,
                                  const std::vector<int64_t>& newSeqs) {
    // Through negative places first: no event ever takes a key another one
    // still holds.
    for (size_t i = 0; i < old.size(); ++i) {
        std::vector<std::string> parameters = {Number(station)};
        PutKey(parameters, old[i]);
        parameters.push_back(Number(-newSeqs[i]));
        CResult<CPgResult> updated = m_archive.Run(
            "UPDATE events SET seq = $5 WHERE station = $1 AND time = $2 AND seq = $3 AND "
            "add_id = $4",
            parameters);
        if (!updated) {
            return updated.Status();
        }
    }
    // The annotations follow their events (a few: each found among the old keys).
    CResult<std::vector<CAnnotationRecord>> annotated = Annotations(station);
    if (!annotated) {
        return annotated.Status();
    }
    for (const CAnnotationRecord& record : annotated.Value()) {
        // The annotations still carry the old keys, as only the events have been changed so far,
        // so each can be looked up in old. One that is not found there belongs to no event being
        // moved and is left alone.
        const std::optional<size_t> at = IndexOfKey(old, record.key);
        if (!at) {
            continue;
        }
        std::vector<std::string> parameters = {Number(station)};
        PutKey(parameters, record.key);
        parameters.push_back(Number(-newSeqs[*at]));
        CResult<CPgResult> moved = m_archive.Run(
            "UPDATE annotations SET seq = $5 WHERE station = $1 AND time = $2 AND seq = $3 AND "
            "add_id = $4",
            parameters);
        if (!moved) {
            return moved.Status();
        }
    }
    for (const char* table : {"events", "annotations"}) {
        if (!HasAnnotations() && std::strcmp(table, "annotations") == 0) {
            continue;
        }
        // One statement turns all of the station's moved rows back: -6 becomes 6. Rows that were
        // not moved have no negative seq and stay as they are.
        CResult<CPgResult> flipped = m_archive.Run(
            std::string("UPDATE ") + table + " SET seq = -seq WHERE station = $1 AND seq < 0",
            {Number(station)});
        if (!flipped) {
            return flipped.Status();
        }
    }
    return CStatus::Ok();
}

// Placeholders 1 and 2 are the station and the add, 3 to 5 the key before the gap, 6 to 8 the key
// after it, 9 the kind and 10 the time seen. The id returned is the one that UpdateGap and
// DeleteGap take.
CResult<int64_t> CPostgresView::InsertGap(const CGapRecord& gap) {
    std::vector<std::string> parameters = {Number(gap.station), Number(gap.add)};
    PutKey(parameters, gap.before);
    PutKey(parameters, gap.after);
    parameters.push_back(GapKindText(gap.kind));
    parameters.push_back(Number(gap.seenAt));
    CResult<CPgResult> inserted = m_archive.Run(
        "INSERT INTO gaps(station, add_id, before_time, before_seq, before_add, after_time, "
        "after_seq, after_add, kind, seen_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
        "RETURNING id",
        parameters);
    if (!inserted) {
        return inserted.Status();
    }
    return Integer(inserted->get(), 0, 0);
}

CStatus CPostgresView::UpdateGap(const CGapRecord& gap) {
    std::vector<std::string> parameters = {Number(gap.id)};
    PutKey(parameters, gap.before);
    PutKey(parameters, gap.after);
    CResult<CPgResult> updated = m_archive.Run(
        "UPDATE gaps SET before_time = $2, before_seq = $3, before_add = $4, after_time = $5, "
        "after_seq = $6, after_add = $7 WHERE id = $1",
        parameters);
    return updated ? CStatus::Ok() : updated.Status();
}

CStatus CPostgresView::DeleteGap(int64_t gap) {
    CResult<CPgResult> deleted = m_archive.Run("DELETE FROM gaps WHERE id = $1", {Number(gap)});
    return deleted ? CStatus::Ok() : deleted.Status();
}

// Writes the whole record except its name and zone. The zone is changed by SetStationZone alone,
// so a value in the record passed here has no effect on it.
CStatus CPostgresView::UpdateStation(const CStationRecord& station) {
    std::vector<std::string> parameters = {Number(station.id), station.address,
                                           Number(station.events)};
    PutKey(parameters, station.first);
    PutKey(parameters, station.last);
    parameters.push_back(Number(station.adds));
    parameters.push_back(Number(station.gaps));
    parameters.push_back(Number(station.lastAddAt));
    parameters.push_back(HexOf(station.header));
    CResult<CPgResult> updated = m_archive.Run(
        "UPDATE stations SET address = $2, events = $3, first_time = $4, first_seq = $5, "
        "first_add = $6, last_time = $7, last_seq = $8, last_add = $9, adds = $10, gaps = $11, "
        "last_add_at = $12, header = $13 WHERE id = $1",
        parameters);
    return updated ? CStatus::Ok() : updated.Status();
}

// On failure m_open stays set, so the destructor still sends a ROLLBACK. After success the object
// should send nothing more, as each statement would then run in a transaction of its own.
CStatus CPostgresView::Commit() {
    if (CStatus committed = m_archive.Execute("COMMIT"); !committed) {
        return committed;
    }
    m_open = false;
    return CStatus::Ok();
}

constexpr const char* kOutboxColumns = "id, receiver, station, messages, bytes, dropped";

CResult<std::vector<COutboxRecord>> CPostgresView::ReadOutboxRecords(
    const std::string& sql, const std::vector<std::string>& values) {
    CResult<CPgResult> selected = m_archive.Run(sql, values);
    if (!selected) {
        return selected.Status();
    }
    std::vector<COutboxRecord> outboxes;
    const PGresult* result = selected->get();
    for (int row = 0; row < PQntuples(result); ++row) {
        outboxes.push_back({Integer(result, row, 0), Text(result, row, 1), Text(result, row, 2),
                            Integer(result, row, 3), Integer(result, row, 4),
                            Integer(result, row, 5)});
    }
    return outboxes;
}

CResult<std::vector<COutboxRecord>> CPostgresView::Outboxes() {
    return ReadOutboxRecords(
        std::string("SELECT ") + kOutboxColumns + " FROM outboxes ORDER BY receiver, station", {});
}

// Counts the messages themselves, whereas Outboxes reads the totals kept in the outbox rows, so
// the two can be compared. Only dropped comes from the row in both.
CResult<std::vector<COutboxRecord>> CPostgresView::CountOutboxes() {
    // LEFT JOIN keeps an outbox without messages. count(m.seq) is then 0, where count(*) would
    // give 1 for the row padded with NULLs, and coalesce turns the NULL of an empty sum into a 0
    // that Integer can read.
    return ReadOutboxRecords(
        "SELECT o.id, o.receiver, o.station, count(m.seq), coalesce(sum(length(m.message)), 0), "
        "o.dropped FROM outboxes o LEFT JOIN outbox m ON m.outbox = o.id GROUP BY o.id ORDER BY "
        "o.receiver, o.station",
        {});
}

// "{1,2,3}": numbers of our own as an array parameter.
std::string ArrayOf(const std::vector<int64_t>& numbers) {
    std::string text = "{";
    for (const int64_t number : numbers) {
        // The text is longer than 1 as soon as a number stands behind the brace, so the comma
        // comes from the second one on. No numbers give "{}", an empty array.
        text += (text.size() > 1 ? "," : "") + Number(number);
    }
    return text + "}";
}

// Appends the oldest messages of the given outboxes, mixed in the order of seq. Nothing is removed
// or marked, so the same messages come again until DeleteOutboxMessages takes them out.
CStatus CPostgresView::ReadOutbox(const std::vector<int64_t>& outboxes, size_t count,
                                  size_t maxBytes, std::vector<COutboxMessage>& messages) {
    if (outboxes.empty() || count == 0) {
        return CStatus::Ok();
    }
    // In the types' binary forms: the messages' bytes as they are, no hex.
    CResult<CPgResult> selected = m_archive.Run(
        "SELECT seq, outbox, event_id, message FROM outbox WHERE outbox = ANY($1::bigint[]) "
        "ORDER BY seq LIMIT " +
            std::to_string(count),
        {ArrayOf(outboxes)}, true);
    if (!selected) {
        return selected.Status();
    }
    const PGresult* result = selected->get();
    const auto bigint = [result](int row, int column) {
        return PQgetlength(result, row, column) == 8
                   ? Big64(reinterpret_cast<const uint8_t*>(PQgetvalue(result, row, column)))
                   : int64_t{0};
    };
    size_t bytes = 0;
    for (int row = 0; row < PQntuples(result); ++row) {
        const auto length = static_cast<size_t>(PQgetlength(result, row, 3));
        // If messages came in empty, the first one is taken whatever its size; otherwise one
        // larger than maxBytes would hold up its outbox for good. With maxBytes 100, lengths of 60
        // and 50 give only the first, and one of 150 is given alone. The server has already sent
        // the rows beyond; the cut only limits what is handed on.
        if (!messages.empty() && bytes + length > maxBytes) {
            break;
        }
        bytes += length;
        messages.push_back({bigint(row, 0), bigint(row, 1), Text(result, row, 2),
                            std::string(PQgetvalue(result, row, 3), length)});
    }
    return CStatus::Ok();
}

// Gets the outbox of a receiver and a station, making it when it is new, and locks its row. It
// takes two statements because DO NOTHING returns no row for an outbox that exists.
CResult<COutboxRecord> CPostgresView::HoldOutbox(const std::string& receiver,
                                                 const std::string& station) {
    CResult<CPgResult> inserted = m_archive.Run(
        "INSERT INTO outboxes(receiver, station) VALUES ($1, $2) ON CONFLICT (receiver, station) "
        "DO NOTHING",
        {receiver, station});
    if (!inserted) {
        return inserted.Status();
    }
    // Held until the transaction ends: appends to one outbox take turns, so
    // its messages' seqs come in the order they are committed.
    CResult<std::vector<COutboxRecord>> held =
        ReadOutboxRecords(std::string("SELECT ") + kOutboxColumns +
                              " FROM outboxes WHERE receiver = $1 AND station = $2 FOR UPDATE",
                          {receiver, station});
    if (!held) {
        return held.Status();
    }
    if (held->size() != 1) {
        return ArchiveEngineFailed(m_archive.Describe(), "the outbox's record is missing");
    }
    return held->front();
}

// seq is not among the columns, so the table supplies it. The totals in the outbox's own row are
// not touched here; AdjustOutbox changes those.
CStatus CPostgresView::InsertOutboxMessages(int64_t outbox,
                                            const std::vector<COutboxMessage>& messages) {
    // The rows go in (and take their seqs) in the order sent.
    return CopyIn(m_archive, "COPY outbox (outbox, event_id, message) FROM STDIN (FORMAT binary)",
                  messages.size(), [&messages, outbox](size_t i, std::string& chunk) {
                      PutBig16(chunk, 3);
                      PutBig32(chunk, 8);
                      PutBig64(chunk, outbox);
                      PutBig32(chunk, static_cast<uint32_t>(messages[i].eventId.size()));
                      chunk += messages[i].eventId;
                      PutBig32(chunk, static_cast<uint32_t>(messages[i].bytes.size()));
                      chunk += messages[i].bytes;
                  });
}

CResult<std::vector<COutboxSize>> CPostgresView::ReadSizes(const std::string& sql,
                                                           const std::vector<std::string>& values) {
    CResult<CPgResult> selected = m_archive.Run(sql, values);
    if (!selected) {
        return selected.Status();
    }
    std::vector<COutboxSize> sizes;
    const PGresult* result = selected->get();
    for (int row = 0; row < PQntuples(result); ++row) {
        sizes.push_back(
            {Integer(result, row, 0), Integer(result, row, 1), Integer(result, row, 2)});
    }
    return sizes;
}

// Gives sizes without the messages, so that a caller can choose among the oldest without moving
// their bytes.
CResult<std::vector<COutboxSize>> CPostgresView::OldestOutboxMessages(int64_t outbox,
                                                                      size_t count) {
    return ReadSizes(
        "SELECT seq, outbox, length(message) FROM outbox WHERE outbox = $1 ORDER BY seq LIMIT " +
            std::to_string(count),
        {Number(outbox)});
}

// Returns what was really deleted. A seq already gone is missing from the list, so totals worked
// out from it do not subtract a message twice. The order of the list is not fixed.
CResult<std::vector<COutboxSize>> CPostgresView::DeleteOutboxMessages(
    const std::vector<int64_t>& seqs) {
    if (seqs.empty()) {
        return std::vector<COutboxSize>();
    }
    return ReadSizes(
        "DELETE FROM outbox WHERE seq = ANY($1::bigint[]) RETURNING seq, outbox, length(message)",
        {ArrayOf(seqs)});
}

// Takes differences, not new totals: removing 3 messages of 900 bytes in all is -3 and -900, with
// 3 for dropped if they are to count as such. The server does the adding, so the row need not be
// read first.
CStatus CPostgresView::AdjustOutbox(int64_t outbox, int64_t messages, int64_t bytes,
                                    int64_t dropped) {
    CResult<CPgResult> updated = m_archive.Run(
        "UPDATE outboxes SET messages = messages + $2, bytes = bytes + $3, dropped = dropped + $4 "
        "WHERE id = $1",
        {Number(outbox), Number(messages), Number(bytes), Number(dropped)});
    return updated ? CStatus::Ok() : updated.Status();
}

// No value clears the zone, as it is sent as NULL. The result is false when no station has this
// name, which is not a failure.
CResult<bool> CPostgresArchive::SetStationZone(const std::string& station,
                                               const std::optional<std::string>& zone) {
    CResult<CPgResult> updated =
        RunNullable("UPDATE stations SET zone = $2 WHERE name = $1", {station, zone});
    if (!updated) {
        return updated.Status();
    }
    return std::strcmp(PQcmdTuples(updated->get()), "0") != 0;
}

// Keeps one row per host: the first record of a host inserts it, and each later one overwrites all
// its other columns.
CStatus CPostgresArchive::RecordFetchState(const CFetchStateRecord& state) {
    CResult<CPgResult> done = Run(
        "INSERT INTO fetch_states(host, station, checked_at, answered_at, failing_since, failure, "
        "reachable) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (host) DO UPDATE SET station = "
        "EXCLUDED.station, checked_at = EXCLUDED.checked_at, answered_at = EXCLUDED.answered_at, "
        "failing_since = EXCLUDED.failing_since, failure = EXCLUDED.failure, "
        "reachable = EXCLUDED.reachable",
        {state.host, Number(state.station), Number(state.checkedAt), Number(state.answeredAt),
         Number(state.failingSince), state.failure, state.reachable ? "1" : "0"});
    return done ? CStatus::Ok() : done.Status();
}

// Has the server's amcheck extension check indexes. A missing extension is told in the note and is
// no failure; an index that does not pass becomes an entry in problems, and the loop goes on to
// the next.
CResult<CEngineCheck> CPostgresArchive::CheckEngine() {
    CEngineCheck check;
    CResult<CPgResult> extension =
        Run("SELECT count(*) FROM pg_extension WHERE extname = 'amcheck'");
    if (!extension) {
        return extension.Status();
    }
    if (Integer(extension->get(), 0, 0) == 0) {
        check.note =
            "PostgreSQL keeps its own pages checked; the amcheck extension is not "
            "installed in this database, so its indexes were not checked";
        return check;
    }
    CResult<CPgResult> indexes = Run(
        "SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid WHERE i.indrelid "
        "IN ('stations'::regclass, 'adds'::regclass, 'gaps'::regclass, 'events'::regclass, "
        "'outboxes'::regclass, 'outbox'::regclass)");
    if (!indexes) {
        return indexes.Status();
    }
    for (int row = 0; row < PQntuples(indexes->get()); ++row) {
        const std::string index = Text(indexes->get(), row, 0);
        CResult<CPgResult> checked = Run("SELECT bt_index_check($1::regclass, true)", {index});
        if (!checked) {
            check.problems.push_back("PostgreSQL index " + index + ": " + checked.Message().text);
        }
    }
    check.note = "PostgreSQL indexes checked with amcheck";
    return check;
}

// The schema version of the database's archive; 0 when it has none.
CResult<int> SchemaVersion(CPostgresArchive& archive) {
    // to_regclass gives NULL for a name that does not exist, where a plain query of the table
    // would fail; inside MakeSchema's transaction such a failure would abort it.
    CResult<CPgResult> table = archive.Run("SELECT to_regclass('archive_info') IS NOT NULL");
    if (!table) {
        return table.Status();
    }
    if (std::strcmp(Value(table->get(), 0, 0), "t") != 0) {
        return 0;
    }
    CResult<CPgResult> version =
        archive.Run("SELECT value FROM archive_info WHERE key = 'schema_version'");
    if (!version) {
        return version.Status();
    }
    // A table of this name without its version row is not taken for an empty archive: it is
    // refused and nothing is built over it.
    if (PQntuples(version->get()) != 1) {
        return NotAnArchive(archive.Describe());
    }
    return std::atoi(Value(version->get(), 0, 0));
}

// The tables of this version, made or brought up to it in one transaction.
CStatus MakeSchema(CPostgresArchive& archive) {
    if (CStatus begun = archive.Execute("BEGIN"); !begun) {
        return begun;
    }
    // The version is read again here, under the lock of BringUpToDate: another program may have
    // finished the work since the first look. Then no step runs, and the COMMIT closes a
    // transaction that changed nothing.
    CResult<int> now = SchemaVersion(archive);
    if (!now) {
        archive.Discard("ROLLBACK");
        return now.Status();
    }
    if (now.Value() > kArchiveSchemaVersion) {
        archive.Discard("ROLLBACK");
        return ArchiveTooNew(archive.Describe(), now.Value(), kArchiveSchemaVersion);
    }
    if (now.Value() < kArchiveSchemaVersion) {
        // PostgreSQL rolls back changes of tables too, so a failed step undoes those before it and
        // the database keeps its old version.
        for (const std::string& step : PostgresSchemaSteps(now.Value())) {
            if (CStatus done = archive.Execute(step); !done) {
                archive.Discard("ROLLBACK");
                return done;
            }
        }
    }
    return archive.Execute("COMMIT");
}

// Takes the place of libpq's own handler, which prints the server's notices to stderr.
void IgnoreNotice(void*, const char*) {}

// A connection to the database of the address: its password from the
// environment or the password file, as libpq looks for it, or the one the
// user gave for this session (never part of the address).
CResult<std::unique_ptr<CPostgresArchive>> Connect(const std::string& address,
                                                   const std::string& password) {
    // The address's own settings come after these defaults and win (it holds
    // no password: CheckPostgresAddress).
    const std::string timeout = std::to_string(kPostgresConnectSeconds);
    const char* keywords[] = {"connect_timeout", "application_name", "password", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), "quellon",
                            password.empty() ? nullptr : password.c_str(), address.c_str(),
                            nullptr};
    // Without a password its pair is overwritten by the address and the list ends one place
    // sooner, so that libpq goes on to look in the environment and the password file.
    if (password.empty()) {
        keywords[2] = "dbname";
        values[2] = address.c_str();
        keywords[3] = nullptr;
        values[3] = nullptr;
    }
    // The 1 lets dbname hold a whole connection string or URI, which is how the address brings in
    // its own host, user and database. The call returns once the connection stands or has failed.
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (connection == nullptr) {
        return ArchiveEngineFailed(address, "out of memory");
    }
    // Wrapped before the status is looked at: a connection that failed must be closed with
    // PQfinish as well, and the archive's destructor does that on each return below.
    auto archive = std::make_unique<CPostgresArchive>(connection, address);
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string reason = OneLine(PQerrorMessage(connection));
        // The server asked for a password that nothing gave, or refused the one given.
        if (PQconnectionNeedsPassword(connection) == 1 ||
            (PQconnectionUsedPassword(connection) == 1 &&
             reason.find("password authentication failed") != std::string::npos)) {
            return ArchivePasswordRefused(address, reason);
        }
        return ArchiveEngineFailed(address, reason);
    }
    PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
    archive->SetPassword(password);
    return archive;
}

// Made (or brought up to this version) by whichever writer comes first.
// The lock is taken before the transaction begins: a transaction that
// began before another one made the tables could take their names for
// free still.
CStatus BringUpToDate(CPostgresArchive& archive) {
    if (CStatus locked =
            archive.Execute(std::string("SELECT pg_advisory_lock(") + kSchemaLockKey + ")");
        !locked) {
        return locked;
    }
    CStatus made = MakeSchema(archive);
    // The lock belongs to the session, so neither COMMIT nor ROLLBACK frees it, and it is given
    // back after success and failure alike. When the server has stopped answering, Discard sends
    // nothing, and the lock ends with the old session.
    archive.Discard((std::string("SELECT pg_advisory_unlock(") + kSchemaLockKey + ")").c_str());
    if (made) {
        archive.SetSchema(kArchiveSchemaVersion);
    }
    return made;
}

}  // namespace

// Stores or removes the annotations in one transaction of its own, all or none, so no view may be
// open on this connection. An annotation with content for an event that the archive does not hold
// fails the whole call.
CStatus CPostgresArchive::WriteAnnotations(const std::vector<CAnnotationRecord>& annotations) {
    if (annotations.empty()) {
        return CStatus::Ok();
    }
    if (m_schema < kArchiveSchemaVersion) {
        if (CStatus made = BringUpToDate(*this); !made) {
            return made;
        }
    }
    if (CStatus begun = Execute("BEGIN"); !begun) {
        return begun;
    }
    // From here on the first failure is kept in status, ends the loop and leads to the one
    // ROLLBACK at the end.
    CStatus status = Execute(StrFormat("SET LOCAL lock_timeout = '%ds'", kPostgresLockSeconds));
    for (size_t i = 0; i < annotations.size() && status; ++i) {
        const CAnnotationRecord& record = annotations[i];
        const CEventAnnotation& annotation = record.annotation;
        std::vector<std::string> key = {Number(record.station)};
        PutKey(key, record.key);
        if (annotation.IsEmpty()) {
            CResult<CPgResult> removed =
                Run("DELETE FROM annotations WHERE station = $1 AND time = $2 AND seq = $3 AND "
                    "add_id = $4",
                    key);
            status = removed ? CStatus::Ok() : removed.Status();
            continue;
        }
        // An add of the station takes its row for update: while this holds
        // it, no add can give the event another place.
        CResult<CPgResult> held =
            Run("SELECT 1 FROM stations s JOIN events e ON e.station = s.id WHERE s.id = $1 AND "
                "e.station = $1 AND e.time = $2 AND e.seq = $3 AND e.add_id = $4 FOR SHARE OF s",
                key);
        // Several writers of annotations can share this lock, while it and the FOR UPDATE in Begin
        // exclude each other. A failure here may therefore just be the lock_timeout, when an add
        // holds the station too long.
        if (!held) {
            status = held.Status();
            break;
        }
        if (PQntuples(held->get()) == 0) {
            status = AnnotatedEventMissing(m_address);
            break;
        }
        std::vector<std::string> values = key;
        values.emplace_back(annotation.bookmark ? "1" : "0");
        values.push_back(annotation.note);
        values.push_back(annotation.noteBy);
        values.push_back(Number(annotation.noteAt));
        // Run cannot pass NULL, so a missing acknowledgement goes as two empty texts, which NULLIF
        // turns into NULL on the server. For the time this happens before the cast to bigint,
        // which would fail on an empty text.
        const bool acked = annotation.acknowledged.has_value();
        values.push_back(acked ? annotation.acknowledged->by : std::string());
        values.push_back(acked ? Number(annotation.acknowledged->at) : std::string());
        CResult<CPgResult> stored = Run(
            "INSERT INTO annotations(station, time, seq, add_id, bookmark, note, note_by, "
            "note_at, acked_by, acked_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, NULLIF($9, ''), "
            "NULLIF($10, '')::bigint) ON CONFLICT (station, time, seq, add_id) DO UPDATE SET "
            "bookmark = "
            "excluded.bookmark, note = excluded.note, note_by = excluded.note_by, note_at = "
            "excluded.note_at, acked_by = excluded.acked_by, acked_at = excluded.acked_at",
            values);
        status = stored ? CStatus::Ok() : stored.Status();
    }
    if (status) {
        status = Execute("COMMIT");
    }
    if (!status) {
        Discard("ROLLBACK");
    }
    return status;
}

namespace {

// A view with a connection of its own, which it closes at its end.
struct CPostgresConnection {
    std::unique_ptr<CPostgresArchive> archive;
};
// The order of the bases counts: the connection comes first, so it exists when the view takes a
// reference to it, and it goes last, so the view's destructor can still end its transaction. As a
// member of this class it would be made after the view and destroyed before it.
class CPostgresOwnView final : private CPostgresConnection, public CPostgresView {
  public:
    explicit CPostgresOwnView(std::unique_ptr<CPostgresArchive> own)
        : CPostgresConnection{std::move(own)}, CPostgresView(*archive, false) {}
};

}  // namespace

// The name returned is good for BeginReadWith only while the view's transaction is open, so the
// view must live until each reader beside it has begun. The query runs on the view's own
// connection, which need not be this archive's.
CResult<std::string> CPostgresArchive::ShareView(IArchiveView& view) {
    auto* own = dynamic_cast<CPostgresView*>(&view);
    if (own == nullptr) {
        return ArchiveEngineFailed(m_address, "a view of another engine");
    }
    CResult<CPgResult> exported = own->Archive().Run("SELECT pg_export_snapshot()");
    if (!exported) {
        return exported.Status();
    }
    return Text(exported->get(), 0, 0);
}

// Opens a second connection, so that this reader and the view whose snapshot it shares can run at
// the same time and still see the same rows. The connection belongs to the returned view and
// closes with it.
CResult<std::unique_ptr<IArchiveView>> CPostgresArchive::BeginReadWith(
    const std::string& snapshot) {
    CResult<std::unique_ptr<CPostgresArchive>> connected = Connect(m_address, m_password);
    if (!connected) {
        return connected.Status();
    }
    // The version is taken over, not read again: a new archive object assumes the current one, and
    // HasAnnotations would then answer for a schema that nobody has looked at.
    connected.Value()->SetSchema(m_schema);
    auto view = std::make_unique<CPostgresOwnView>(std::move(connected).Value());
    if (CStatus begun = view->BeginIn(snapshot); !begun) {
        return begun;
    }
    return std::unique_ptr<IArchiveView>(std::move(view));
}

// Parses without connecting. The address appears in error messages and in Describe, so one that
// holds a password is refused; an empty password counts as none.
CStatus CheckPostgresAddress(const std::string& address) {
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &parseError);
    if (options == nullptr) {
        const std::string reason = parseError != nullptr ? OneLine(parseError) : "out of memory";
        PQfreemem(parseError);
        return CStatus::Fail(EStatusKind::kUsage, address + ": " + reason);
    }
    bool hasPassword = false;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        hasPassword = hasPassword || (std::strcmp(option->keyword, "password") == 0 &&
                                      option->val != nullptr && *option->val != '\0');
    }
    PQconninfoFree(options);
    return hasPassword ? PasswordInArchiveAddress("the PostgreSQL address") : CStatus::Ok();
}

// create matters only where there are no tables yet: without it that is an error, but an older
// archive is brought up to date in either case. One at the current version is returned without
// taking the lock, and a newer one is refused untouched.
CResult<std::unique_ptr<IArchiveStore>> OpenPostgresArchive(const std::string& address, bool create,
                                                            const std::string& password) {
    if (CStatus usable = CheckPostgresAddress(address); !usable) {
        return usable;
    }
    CResult<std::unique_ptr<CPostgresArchive>> connected = Connect(address, password);
    if (!connected) {
        return connected.Status();
    }
    std::unique_ptr<CPostgresArchive> archive = std::move(connected).Value();

    CResult<int> version = SchemaVersion(*archive);
    if (!version) {
        return version.Status();
    }
    if (version.Value() > kArchiveSchemaVersion) {
        return ArchiveTooNew(address, version.Value(), kArchiveSchemaVersion);
    }
    archive->SetSchema(version.Value());
    if (version.Value() == kArchiveSchemaVersion) {
        return std::unique_ptr<IArchiveStore>(std::move(archive));
    }
    if (!create && version.Value() == 0) {
        return ArchiveMissing(address);
    }
    // Made (or brought up to this version) by whichever writer comes first.
    if (CStatus made = BringUpToDate(*archive); !made) {
        return made;
    }
    return std::unique_ptr<IArchiveStore>(std::move(archive));
}

// Applies to connections already open as well, from their next wait on; a wait that has begun
// keeps its deadline. Zero or less makes WaitForServer give up at once on an open connection.
void SetPostgresAnswerWait(std::chrono::milliseconds wait) {
    g_answerWaitMs = wait.count();
}

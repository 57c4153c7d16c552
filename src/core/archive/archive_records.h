#pragma once
// What an archive holds, as values: its stations, each add of a load (a file
// or a fetch), the gaps where a station's ring turned between two adds, and
// the events themselves, each as the bytes of its entry in the file (record
// slot and continuation slots) with the keys a query needs. The engines store
// and read these; nothing here knows which engine holds them.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/events/event_annotation.h"
#include "core/events/station_time.h"

// The schema this program writes; it reads this one and older ones.
inline constexpr int kArchiveSchemaVersion = 4;
// The statements that make one schema version from the one before, for
// one engine; an engine lists them in order, the first making version 1.
using CSchemaVersionSteps = std::vector<std::string> (*)();
// The statements of the versions after `from`, in order: what brings an
// archive of that version to the current one (from 0: a new archive).
std::vector<std::string> SchemaStepsFrom(int from, std::span<const CSchemaVersionSteps> versions);
// The version that first holds the users' annotations of events.
inline constexpr int kAnnotationsSchemaVersion = 4;

// Where an event stands in its station's history. Events are ordered by
// (seq, add): seq is the place in the station's ring order, given sparsely so
// that an older load added later fits in between; add, the add that first
// saw the event, only tells events apart that two adds placed alike without
// knowing of each other. time is the event's station time (ArchiveTimeOf),
// the key of every query by time.
struct CArchivedEventKey {
    int64_t time = 0;
    int64_t seq = 0;
    int64_t add = 0;

    friend bool operator==(const CArchivedEventKey&, const CArchivedEventKey&) = default;
    // The station's ring order.
    bool ComesBefore(const CArchivedEventKey& other) const {
        return seq != other.seq ? seq < other.seq : add < other.add;
    }
};

// Where the key lies among keys in ring order; none where they do not hold it.
std::optional<size_t> IndexOfKey(const std::vector<CArchivedEventKey>& ringOrdered,
                                 const CArchivedEventKey& key);

// The fields of a record slot a query asks for beside the time, which the
// engines keep in columns of their own beside the bytes.
struct CQueryFields {
    int priority = 0;  // bits 15 to 12 of the event word
    int code = 0;      // bits 11 to 0
    int address = 0;   // the address word
    int task = 0;
};
CQueryFields QueryFieldsOf(const uint8_t* slot);

// Sees an event a store reads, in the order of the read: its key and its
// bytes, which last only for the call. False stops the read there.
using CEventVisitor =
    std::function<bool(const CArchivedEventKey& key, std::span<const uint8_t> bytes)>;

// Events as a store reads or writes them: their keys, and their bytes one
// after another in one block of memory (a million events are three vectors,
// not a million strings).
class CEventRows {
  public:
    void Reserve(size_t events, size_t bytes);
    void Append(const CArchivedEventKey& key, const uint8_t* bytes, size_t size);
    void AppendRows(const CEventRows& other);
    void Clear();

    size_t Size() const { return m_keys.size(); }
    bool Empty() const { return m_keys.empty(); }
    const CArchivedEventKey& Key(size_t i) const { return m_keys[i]; }
    std::span<const uint8_t> Bytes(size_t i) const {
        return {m_bytes.data() + m_ends[i] - Length(i), Length(i)};
    }
    size_t Length(size_t i) const { return i == 0 ? m_ends[0] : m_ends[i] - m_ends[i - 1]; }
    size_t Offset(size_t i) const { return m_ends[i] - Length(i); }
    size_t TotalBytes() const { return m_bytes.size(); }
    const std::vector<uint8_t>& AllBytes() const { return m_bytes; }
    // The rows in the station's ring order (stores read them in time order).
    void SortByRingOrder();
    // Whether rows read in parts, one after another, are in ring order.
    static bool InRingOrder(const std::vector<CEventRows>& parts);
    // Where the event of the key lies among rows in ring order; none where they do not hold it.
    std::optional<size_t> IndexOf(const CArchivedEventKey& key) const;

  private:
    std::vector<CArchivedEventKey> m_keys;
    std::vector<size_t> m_ends;  // behind each event's bytes
    std::vector<uint8_t> m_bytes;
};

struct CStationRecord {
    int64_t id = 0;
    std::string name;     // UTF-8; the header's address unless named otherwise
    std::string address;  // the station address of the last add's header
    // The station's time zone (an IANA name or an offset), where one is set;
    // kept for the forwarding of events, which turns station time into UTC.
    std::optional<std::string> zone;
    int64_t events = 0;
    // The oldest and the newest event in ring order; meaningful with events.
    CArchivedEventKey first, last;
    int64_t adds = 0;       // every add, those that brought nothing included
    int64_t gaps = 0;       // gaps open now
    int64_t lastAddAt = 0;  // UTC microseconds since 1970
    // The header of the last add's file: what the station's history is
    // listed with (its version, address and file code).
    std::array<uint8_t, 16> header{};
};

enum class EAddSourceKind { kFile, kFetch };

// Where and by whom a load was seen.
struct CAddSource {
    EAddSourceKind kind = EAddSourceKind::kFile;
    std::string file;     // the file's absolute path, or the station file fetched
    std::string host;     // a fetch: the station as "address[:port]"
    std::string user;     // the user of this machine who added it
    std::string machine;  // this machine's name
    int64_t seenAt = 0;   // UTC microseconds since 1970: the load's time

    bool SameOrigin(const CAddSource& other) const {
        return kind == other.kind && file == other.file && host == other.host &&
               user == other.user && machine == other.machine;
    }
};

struct CAddRecord {
    int64_t id = 0;
    int64_t station = 0;
    CAddSource source;
    // Adds of the same origin that brought nothing are counted on one record:
    // the first and the last time, and how many more there were.
    int64_t lastSeenAt = 0;
    int64_t repeats = 0;
    std::array<uint8_t, 16> header{};
    int64_t entries = 0;    // entries of the load
    int64_t newEvents = 0;  // of them the archive did not hold yet
    // The digest of the (last) load's bytes (LoadDigestOf); zeros when unknown.
    std::array<uint8_t, 16> digest{};
};

// Why events may be missing between two archived events.
enum class EGapKind {
    kRingTurned,      // the load's ring had wrapped: its oldest events were overwritten
    kStationCleared,  // the load's ring began anew at slot 1
};

struct CGapRecord {
    int64_t id = 0;
    int64_t station = 0;
    int64_t add = 0;           // the add that found it
    CArchivedEventKey before;  // the newest archived event before the gap
    CArchivedEventKey after;   // the oldest event after it
    EGapKind kind = EGapKind::kRingTurned;
    int64_t seenAt = 0;  // UTC microseconds since 1970
};

// The texts the engines store the kinds as (and docs/archive.md names).
std::string AddSourceKindText(EAddSourceKind kind);
EAddSourceKind AddSourceKindOf(const std::string& text);
std::string GapKindText(EGapKind kind);
EGapKind GapKindOf(const std::string& text);

// What one add did.
struct CAddOutcome {
    std::string station;
    int64_t entries = 0;
    int64_t newEvents = 0;
    std::optional<CGapRecord> gap;  // a gap found before the new events
    // The station times of the events on either side of that gap.
    CStationTime lastBeforeGap, firstAfterGap;
    int64_t gapsClosed = 0;  // gaps the load filled in
    // The record slot (1 = directly behind the header) of each new event of
    // the load, in the load's order: what forwarding hands on of an add.
    std::vector<uint32_t> newSlots;
    // The station's time zone as the archive keeps it, where one is set.
    std::optional<std::string> zone;
};

// A user's bookmark, note or acknowledgement of an archived event, by the
// event's key: it stays on the event whatever is added later.
struct CAnnotationRecord {
    int64_t station = 0;
    CArchivedEventKey key;
    CEventAnnotation annotation;
};

// A receiver's outbox for one station: what forwarding has yet to deliver
// there, each message as the receiver is sent it, in the order it was
// queued. A message leaves it only once it is delivered (or dropped from an
// outbox that is full).
struct COutboxRecord {
    int64_t id = 0;
    std::string receiver;  // as --forward names it (never with a password)
    std::string station;   // as forwarding names it: "10.1.2.3", "10.1.2.3:2121"
    int64_t messages = 0;
    int64_t bytes = 0;
    int64_t dropped = 0;  // dropped from the full outbox, since it was made
};

struct COutboxMessage {
    int64_t seq = 0;  // grows with every message of the archive's outboxes
    int64_t outbox = 0;
    std::string eventId;  // the event's identity key (identity_key.h)
    std::string bytes;    // the message as the receiver is sent it
};

// What a message of an outbox takes, without its bytes.
struct COutboxSize {
    int64_t seq = 0;
    int64_t outbox = 0;
    int64_t bytes = 0;
};

// How a fleet's fetch of a station last went, kept per station address so
// that every program that opens the archive sees which stations answer: the
// plant overview of another machine too.
struct CFetchStateRecord {
    std::string host;        // the station fetched, "address[:port]"
    int64_t station = 0;     // the archived station its last good fetch went to; 0: none yet
    int64_t checkedAt = 0;   // UTC microseconds since 1970 of the last attempt
    int64_t answeredAt = 0;  // of the last good fetch; 0: never
    // Of the first failure since the last good fetch; 0 while the station answers.
    int64_t failingSince = 0;
    // The station answered the last attempt (a fetch can fail at a station
    // that answers: its file missing, a file that is no event file).
    bool reachable = true;
    std::string failure;  // the last failure's message (UTF-8); empty while it answers

    friend bool operator==(const CFetchStateRecord&, const CFetchStateRecord&) = default;
};

// The events of one priority code (bits 15 to 12) in one bucket of time.
struct CBucketCount {
    int64_t bucket = 0;  // from the first bucket, 0 on
    int priority = 0;
    int64_t count = 0;
};

// The least priority code the archive counts by its own index: Warn and
// everything more severe (Error, Fatal) or unknown above it.
inline constexpr int kLeastIndexedPriority = 8;

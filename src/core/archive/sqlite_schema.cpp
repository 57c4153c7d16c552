#include "core/archive/sqlite_schema.h"

#include <iterator>

#include "core/archive/archive_records.h"

namespace {

// Version 1: the stations, their adds and gaps, and the events: each with
// its record's bytes and the fields a query asks for beside the time
// (priority, code, address, task) as columns of their own.
std::vector<std::string> VersionOne() {
    return {
        "CREATE TABLE stations ("
        " id INTEGER PRIMARY KEY,"
        " name TEXT NOT NULL UNIQUE,"
        " address TEXT NOT NULL DEFAULT '',"
        " zone TEXT,"
        " events INTEGER NOT NULL DEFAULT 0,"
        " first_time INTEGER NOT NULL DEFAULT 0, first_seq INTEGER NOT NULL DEFAULT 0,"
        " first_add INTEGER NOT NULL DEFAULT 0,"
        " last_time INTEGER NOT NULL DEFAULT 0, last_seq INTEGER NOT NULL DEFAULT 0,"
        " last_add INTEGER NOT NULL DEFAULT 0,"
        " adds INTEGER NOT NULL DEFAULT 0,"
        " gaps INTEGER NOT NULL DEFAULT 0,"
        " last_add_at INTEGER NOT NULL DEFAULT 0,"
        " header BLOB NOT NULL DEFAULT (zeroblob(16)))",
        "CREATE TABLE adds ("
        " id INTEGER PRIMARY KEY,"
        " station INTEGER NOT NULL REFERENCES stations(id),"
        " kind TEXT NOT NULL CHECK (kind IN ('file', 'fetch')),"
        " file TEXT NOT NULL, host TEXT NOT NULL, user_name TEXT NOT NULL, machine TEXT NOT NULL,"
        " seen_at INTEGER NOT NULL, last_seen_at INTEGER NOT NULL,"
        " repeats INTEGER NOT NULL DEFAULT 0,"
        " header BLOB NOT NULL,"
        " entries INTEGER NOT NULL, new_events INTEGER NOT NULL,"
        " digest BLOB NOT NULL)",
        "CREATE INDEX adds_by_station ON adds(station, id)",
        "CREATE TABLE gaps ("
        " id INTEGER PRIMARY KEY,"
        " station INTEGER NOT NULL REFERENCES stations(id),"
        " add_id INTEGER NOT NULL REFERENCES adds(id),"
        " before_time INTEGER NOT NULL, before_seq INTEGER NOT NULL, before_add INTEGER NOT NULL,"
        " after_time INTEGER NOT NULL, after_seq INTEGER NOT NULL, after_add INTEGER NOT NULL,"
        " kind TEXT NOT NULL CHECK (kind IN ('ring turned', 'station cleared')),"
        " seen_at INTEGER NOT NULL)",
        // Without a rowid, the events lie in the order of their key: a
        // station's time range is one run of pages, and no second index
        // doubles the key's bytes.
        "CREATE TABLE events ("
        " station INTEGER NOT NULL,"
        " time INTEGER NOT NULL,"
        " seq INTEGER NOT NULL,"
        " add_id INTEGER NOT NULL,"
        " priority INTEGER NOT NULL,"
        " code INTEGER NOT NULL,"
        " address INTEGER NOT NULL,"
        " task INTEGER NOT NULL,"
        " slots BLOB NOT NULL,"
        " PRIMARY KEY (station, time, seq, add_id)"
        ") WITHOUT ROWID",
    };
}

// Version 2: forwarding's outboxes, one per receiver and station, with
// their messages. The messages' seq is the table's rowid, never given
// twice (AUTOINCREMENT): a queue that hands a message out names it by its
// seq until it is delivered.
std::vector<std::string> VersionTwo() {
    return {
        "CREATE TABLE outboxes ("
        " id INTEGER PRIMARY KEY,"
        " receiver TEXT NOT NULL,"
        " station TEXT NOT NULL,"
        " messages INTEGER NOT NULL DEFAULT 0,"
        " bytes INTEGER NOT NULL DEFAULT 0,"
        " dropped INTEGER NOT NULL DEFAULT 0,"
        " UNIQUE (receiver, station))",
        "CREATE TABLE outbox ("
        " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
        " outbox INTEGER NOT NULL REFERENCES outboxes(id),"
        " event_id TEXT NOT NULL,"
        " message BLOB NOT NULL)",
        "CREATE INDEX outbox_by_outbox ON outbox(outbox, seq)",
    };
}

// Version 3: what the plant overview counts and shows without reading a
// station's events. Warn, Error and Fatal events by priority and ring order
// (a partial index: the far more frequent Info and Debug events cost
// nothing), and how the last fetch of each station address went.
std::vector<std::string> VersionThree() {
    return {
        "CREATE INDEX events_by_severity ON events(station, priority, seq, add_id)"
        " WHERE priority >= 8",
        "CREATE TABLE fetch_states ("
        " host TEXT PRIMARY KEY,"
        " station INTEGER NOT NULL DEFAULT 0,"
        " checked_at INTEGER NOT NULL,"
        " answered_at INTEGER NOT NULL DEFAULT 0,"
        " failing_since INTEGER NOT NULL DEFAULT 0,"
        " reachable INTEGER NOT NULL DEFAULT 1,"
        " failure TEXT NOT NULL DEFAULT '')",
    };
}

// Version 4: the users' bookmarks, notes and acknowledgements, by the
// events' keys (a few per station: the key is their only index).
std::vector<std::string> VersionFour() {
    return {
        "CREATE TABLE annotations ("
        " station INTEGER NOT NULL REFERENCES stations(id),"
        " time INTEGER NOT NULL, seq INTEGER NOT NULL, add_id INTEGER NOT NULL,"
        " bookmark INTEGER NOT NULL DEFAULT 0 CHECK (bookmark IN (0, 1)),"
        " note TEXT NOT NULL DEFAULT '', note_by TEXT NOT NULL DEFAULT '',"
        " note_at INTEGER NOT NULL DEFAULT 0,"
        " acked_by TEXT, acked_at INTEGER,"
        " PRIMARY KEY (station, time, seq, add_id)"
        ") WITHOUT ROWID",
    };
}

}  // namespace

std::vector<std::string> SqliteSchemaSteps(int from) {
    // One function per version, in order: a later version appends its own.
    static constexpr CSchemaVersionSteps kVersions[] = {VersionOne, VersionTwo, VersionThree,
                                                        VersionFour};
    static_assert(std::size(kVersions) == kArchiveSchemaVersion,
                  "the steps up to the current version");
    return SchemaStepsFrom(from, kVersions);
}

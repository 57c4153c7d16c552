#include "core/archive/sqlite_schema.h"

#include "core/archive/archive_records.h"

namespace {

// Byte k (from 0) of an event's slots as a number: SQLite has no function
// that reads a byte of a blob, its hexadecimal text does.
std::string SlotByte(int k) {
    const std::string at = "substr(hex(substr(slots, " + std::to_string(k + 1) + ", 1)), ";
    return "((instr('0123456789ABCDEF', " + at + "1, 1)) - 1) * 16 + instr('0123456789ABCDEF', " +
           at + "2, 1)) - 1)";
}

// Version 1: the stations, their adds and gaps, and the events. The events'
// fields a query asks for beside the time (priority, code, address, task)
// are columns computed from the record when they are read: they cost no
// byte on disk, and an index on one of them can still be made.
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
        " entries INTEGER NOT NULL, new_events INTEGER NOT NULL)",
        "CREATE INDEX adds_by_station ON adds(station, id)",
        "CREATE TABLE gaps ("
        " id INTEGER PRIMARY KEY,"
        " station INTEGER NOT NULL REFERENCES stations(id),"
        " add_id INTEGER NOT NULL REFERENCES adds(id),"
        " before_time INTEGER NOT NULL, before_seq INTEGER NOT NULL, before_add INTEGER NOT NULL,"
        " after_time INTEGER NOT NULL, after_seq INTEGER NOT NULL, after_add INTEGER NOT NULL,"
        " kind TEXT NOT NULL CHECK (kind IN ('ring turned', 'station cleared')),"
        " seen_at INTEGER NOT NULL)",
        "CREATE TABLE events ("
        " station INTEGER NOT NULL,"
        " time INTEGER NOT NULL,"
        " seq INTEGER NOT NULL,"
        " add_id INTEGER NOT NULL,"
        " slots BLOB NOT NULL,"
        " task INTEGER GENERATED ALWAYS AS (" +
            SlotByte(9) +
            ") VIRTUAL,"
            " address INTEGER GENERATED ALWAYS AS (" +
            SlotByte(10) + " * 256 + " + SlotByte(11) +
            ") VIRTUAL,"
            " priority INTEGER GENERATED ALWAYS AS (" +
            SlotByte(12) +
            " / 16) VIRTUAL,"
            " code INTEGER GENERATED ALWAYS AS ((" +
            SlotByte(12) + " % 16) * 256 + " + SlotByte(13) +
            ") VIRTUAL,"
            " PRIMARY KEY (station, time, seq, add_id)"
            ") WITHOUT ROWID",
    };
}

}  // namespace

std::vector<std::string> SqliteSchemaSteps(int from) {
    std::vector<std::string> steps;
    if (from < 1) {
        steps = VersionOne();
    }
    // A later version appends its steps here, from the version it follows:
    // if (from < 2) { ... ALTER TABLE ... }
    static_assert(kArchiveSchemaVersion == 1, "the steps up to the current version");
    return steps;
}

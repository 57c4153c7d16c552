/*
 * Builds the SQL statements that create a PostgreSQL archive or bring an older one up to the
 * current schema version; it runs none of them. Each version has a function that returns its
 * statements in the order they must run, and PostgresSchemaSteps joins those needed from a given
 * version on and ends with the one that records the new version. Later statements refer to tables
 * made by earlier ones, so the caller has to keep the order.
 */
#include "core/archive/postgres_schema.h"

#include <iterator>

#include "core/archive/archive_records.h"

namespace {

// Version 1, as in an SQLite archive.
std::vector<std::string> VersionOne() {
    // The order follows the references: stations first, then adds, then gaps, which points to
    // both. The key of events begins with station and time, so a time span of one station is one
    // range of the index. The doubled backslash in the header default reaches the server as \x,
    // the hex form of a bytea.
    return {
        "CREATE TABLE archive_info (key text PRIMARY KEY, value text NOT NULL)",
        "CREATE TABLE stations ("
        " id bigserial PRIMARY KEY,"
        " name text NOT NULL UNIQUE,"
        " address text NOT NULL DEFAULT '',"
        " zone text,"
        " events bigint NOT NULL DEFAULT 0,"
        " first_time bigint NOT NULL DEFAULT 0, first_seq bigint NOT NULL DEFAULT 0,"
        " first_add bigint NOT NULL DEFAULT 0,"
        " last_time bigint NOT NULL DEFAULT 0, last_seq bigint NOT NULL DEFAULT 0,"
        " last_add bigint NOT NULL DEFAULT 0,"
        " adds bigint NOT NULL DEFAULT 0,"
        " gaps bigint NOT NULL DEFAULT 0,"
        " last_add_at bigint NOT NULL DEFAULT 0,"
        " header bytea NOT NULL DEFAULT '\\x00000000000000000000000000000000')",
        "CREATE TABLE adds ("
        " id bigserial PRIMARY KEY,"
        " station bigint NOT NULL REFERENCES stations(id),"
        " kind text NOT NULL CHECK (kind IN ('file', 'fetch')),"
        " file text NOT NULL, host text NOT NULL, user_name text NOT NULL, machine text NOT NULL,"
        " seen_at bigint NOT NULL, last_seen_at bigint NOT NULL,"
        " repeats bigint NOT NULL DEFAULT 0,"
        " header bytea NOT NULL,"
        " entries bigint NOT NULL, new_events bigint NOT NULL,"
        " digest bytea NOT NULL)",
        "CREATE INDEX adds_by_station ON adds(station, id)",
        "CREATE TABLE gaps ("
        " id bigserial PRIMARY KEY,"
        " station bigint NOT NULL REFERENCES stations(id),"
        " add_id bigint NOT NULL REFERENCES adds(id),"
        " before_time bigint NOT NULL, before_seq bigint NOT NULL, before_add bigint NOT NULL,"
        " after_time bigint NOT NULL, after_seq bigint NOT NULL, after_add bigint NOT NULL,"
        " kind text NOT NULL CHECK (kind IN ('ring turned', 'station cleared')),"
        " seen_at bigint NOT NULL)",
        "CREATE TABLE events ("
        " station bigint NOT NULL,"
        " time bigint NOT NULL,"
        " seq bigint NOT NULL,"
        " add_id bigint NOT NULL,"
        " priority smallint NOT NULL,"
        " code smallint NOT NULL,"
        " address integer NOT NULL,"
        " task smallint NOT NULL,"
        " slots bytea NOT NULL,"
        " PRIMARY KEY (station, time, seq, add_id))",
    };
}

// Version 2, as in an SQLite archive.
std::vector<std::string> VersionTwo() {
    // The unique pair allows one outboxes row per receiver and station. The index on (outbox, seq)
    // lets one outbox be read in seq order without a sort; seq may have holes, as a sequence does
    // not take back numbers after a rollback.
    return {
        "CREATE TABLE outboxes ("
        " id bigserial PRIMARY KEY,"
        " receiver text NOT NULL,"
        " station text NOT NULL,"
        " messages bigint NOT NULL DEFAULT 0,"
        " bytes bigint NOT NULL DEFAULT 0,"
        " dropped bigint NOT NULL DEFAULT 0,"
        " UNIQUE (receiver, station))",
        "CREATE TABLE outbox ("
        " seq bigserial PRIMARY KEY,"
        " outbox bigint NOT NULL REFERENCES outboxes(id),"
        " event_id text NOT NULL,"
        " message bytea NOT NULL)",
        "CREATE INDEX outbox_by_outbox ON outbox(outbox, seq)",
    };
}

// Version 3, as in an SQLite archive.
std::vector<std::string> VersionThree() {
    // The index holds only rows with priority 8 or more, so a query can use it only if its own
    // condition implies that: priority = 9 does, priority = 7 does not. The station column of
    // fetch_states has no reference to stations, because its default 0 matches no id that
    // bigserial hands out.
    return {
        "CREATE INDEX events_by_severity ON events(station, priority, seq, add_id)"
        " WHERE priority >= 8",
        "CREATE TABLE fetch_states ("
        " host text PRIMARY KEY,"
        " station bigint NOT NULL DEFAULT 0,"
        " checked_at bigint NOT NULL,"
        " answered_at bigint NOT NULL DEFAULT 0,"
        " failing_since bigint NOT NULL DEFAULT 0,"
        " reachable smallint NOT NULL DEFAULT 1,"
        " failure text NOT NULL DEFAULT '')",
    };
}

// Version 4, as in an SQLite archive.
std::vector<std::string> VersionFour() {
    // The key has the same four columns as that of events, so a bookmark, a note and an
    // acknowledgement of one event share one row. acked_by and acked_at have no default and may be
    // null, so a row made for a note alone leaves them null.
    return {
        "CREATE TABLE annotations ("
        " station bigint NOT NULL REFERENCES stations(id),"
        " time bigint NOT NULL, seq bigint NOT NULL, add_id bigint NOT NULL,"
        " bookmark smallint NOT NULL DEFAULT 0 CHECK (bookmark IN (0, 1)),"
        " note text NOT NULL DEFAULT '', note_by text NOT NULL DEFAULT '',"
        " note_at bigint NOT NULL DEFAULT 0,"
        " acked_by text, acked_at bigint,"
        " PRIMARY KEY (station, time, seq, add_id))",
    };
}

}  // namespace

std::vector<std::string> PostgresSchemaSteps(int from) {
    // One function per version, in order: a later version appends its own.
    static constexpr CSchemaVersionSteps kVersions[] = {VersionOne, VersionTwo, VersionThree,
                                                        VersionFour};
    // Raising kArchiveSchemaVersion without adding a function here, or the reverse, does not
    // compile.
    static_assert(std::size(kVersions) == kArchiveSchemaVersion,
                  "the steps up to the current version");
    std::vector<std::string> steps = SchemaStepsFrom(from, kVersions);
    // Comes last because archive_info is itself created by the first version's steps. A new
    // archive gets the row inserted; in an older one the key exists already and the conflict
    // clause overwrites it, for example '2' with '4'.
    steps.push_back("INSERT INTO archive_info(key, value) VALUES ('schema_version', '" +
                    std::to_string(kArchiveSchemaVersion) +
                    "') ON CONFLICT (key) DO UPDATE SET value = EXCLUDED.value");
    return steps;
}

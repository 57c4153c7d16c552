#pragma once
// The station's clock has no zone: it shows whatever local time it was set
// to. Where the user knows that zone (an IANA name such as Europe/Berlin, or
// a fixed offset such as +01:00), a station time becomes an instant in UTC,
// which systems beyond the station (a broker, a syslog collector, several
// stations side by side) can order and compare.
//
// A local time at a change of the zone's offset (daylight saving) is read
// with the offset in force before the change: a time that occurs twice (the
// hour the clocks go back) is its first occurrence, the earlier instant; a
// time that never occurs (the hour the clocks skip) is taken as if the clock
// had not yet moved, which lands it the gap's length after the same wall
// time (Europe/Berlin 2024-03-31 02:30 is 01:30 UTC, shown there as 03:30).
// The station cannot tell which pass of a doubled hour an event belongs to;
// one rule for both cases keeps a result that does not depend on the
// neighbouring events.
//
// The names come from the system's time-zone database (tzdata, read through
// the date library); a build without it takes fixed offsets only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/events/station_time.h"
#include "core/text/status.h"

// An instant in UTC and the offset of the zone's local time at it.
struct CZonedInstant {
    int64_t utcMicros = 0;  // from 1970-01-01 00:00 UTC
    int32_t offsetSeconds = 0;
};

class CStationZone {
  public:
    // "Europe/Berlin", "UTC", or "+hh:mm" / "-hh:mm" (hh up to 23). A usage
    // error naming --zone for anything else.
    static CResult<CStationZone> Parse(std::string_view text);

    // The text the zone was given as.
    const std::string& Name() const { return m_name; }

    // The instant a station time stands for; nothing for a time the station
    // stored that is no valid time (month 0, 31 February, hour 24, ticks past
    // the second).
    std::optional<CZonedInstant> ToUtc(const CStationTime& time) const;

    // The zone's offset before or at the given local time (seconds from
    // 1970-01-01 of the zone-less clock), by the rule above.
    int32_t OffsetAtLocal(int64_t localSeconds) const;

  private:
    std::string m_name;
    int32_t m_fixedOffset = 0;
    // The database's zone; none for a fixed offset. Shared: a zone is copied
    // into every thread of an export, the database's entry lives for good.
    std::shared_ptr<const void> m_named;
};

// "2011-06-30T12:05:10.000000Z": RFC 3339 in UTC, six digits of fraction.
void AppendUtcTime(std::string& out, int64_t utcMicros);
// "2011-06-30T14:05:10.000000+02:00": the station time with the offset of
// its zone (RFC 3339, as a syslog TIMESTAMP takes it).
void AppendOffsetTime(std::string& out, const CStationTime& local, int32_t offsetSeconds);

// The database behind the names. Defined once per build: the system's
// tzdata where the date library is there, nothing otherwise.
namespace nsZoneDatabase {
// The zone of that name, or nothing when the database has no such zone (or
// the build has no database).
std::shared_ptr<const void> Locate(const std::string& name);
// The offset in force before or at a local time, in seconds.
int32_t OffsetBefore(const void* zone, int64_t localSeconds);
// Whether the build has a database at all.
bool Available();
}  // namespace nsZoneDatabase

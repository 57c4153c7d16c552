/*
 * Turns station times, which carry no zone, into instants in UTC and writes times with their
 * offset as text. CStationZone::Parse settles once whether the zone is a fixed offset or an entry
 * of nsZoneDatabase. OffsetAtLocal then answers from one or the other, and ToUtc takes that offset
 * from the local time. The two Append functions need no zone object, only the values ToUtc works
 * with.
 */
#include "core/events/station_zone.h"

#include <array>
#include <cctype>

#include "core/text/decimal_digits.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int32_t kLongestOffset = 24 * 3600 - 60;  // -23:59 to +23:59

// "+hh:mm" / "-hh:mm" in seconds; nothing for another text.
std::optional<int32_t> ParseFixedOffset(std::string_view text) {
    // The length is tested first, so the fixed positions read here and below all exist.
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') {
        return std::nullopt;
    }
    for (const size_t at : {1u, 2u, 4u, 5u}) {
        if (std::isdigit(static_cast<unsigned char>(text[at])) == 0) {
            return std::nullopt;
        }
    }
    const int hours = (text[1] - '0') * 10 + (text[2] - '0');
    const int minutes = (text[4] - '0') * 10 + (text[5] - '0');
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    const int32_t seconds = hours * 3600 + minutes * 60;
    // The sign covers the minutes as well: "-05:30" is -(18000 + 1800) = -19800.
    return text[0] == '-' ? -seconds : seconds;
}

// A zone name as the database spells them: letters, digits and "/_-+",
// no part beginning with a dot (the database is a folder of files).
bool LooksLikeZoneName(std::string_view text) {
    if (text.empty() || text.size() > 64 || text.front() == '/' || text.back() == '/') {
        return false;
    }
    char previous = '/';
    for (const char c : text) {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/' ||
                             c == '_' || c == '-' || c == '+';
        if (!allowed || (c == '/' && previous == '/')) {
            return false;
        }
        previous = c;
    }
    return true;
}

}  // namespace

CResult<CStationZone> CStationZone::Parse(std::string_view text) {
    CStationZone zone;
    zone.m_name = std::string(text);
    // The order cannot hide a zone name: an offset holds a ':', which LooksLikeZoneName does not
    // allow.
    if (const std::optional<int32_t> offset = ParseFixedOffset(text)) {
        zone.m_fixedOffset = *offset;
        return zone;
    }
    // UTC needs no database.
    if (text == "UTC" && !nsZoneDatabase::Available()) {
        // The zone keeps offset 0 and no database entry, so OffsetAtLocal returns 0. Where there
        // is a database, UTC is looked up in it like any other name.
        return zone;
    }
    if (LooksLikeZoneName(text)) {
        zone.m_named = nsZoneDatabase::Locate(zone.m_name);
        // A name of the right form that the database does not hold goes on to the errors below.
        if (zone.m_named) {
            return zone;
        }
    }
    if (!nsZoneDatabase::Available()) {
        return CStatus::Fail(EStatusKind::kUsage,
                             "--zone: '" + zone.m_name +
                                 "' is no offset such as +01:00 or -05:00 (this build has no "
                                 "time-zone database: names such as Europe/Berlin are not known)");
    }
    return CStatus::Fail(EStatusKind::kUsage,
                         "--zone: '" + zone.m_name +
                             "' is neither a time zone of the system's database (such as "
                             "Europe/Berlin or UTC) nor an offset such as +01:00 or -05:00");
}

// Whether m_named is set tells the two kinds of zone apart; m_fixedOffset is read only without it.
int32_t CStationZone::OffsetAtLocal(int64_t localSeconds) const {
    if (!m_named) {
        return m_fixedOffset;
    }
    const int32_t offset = nsZoneDatabase::OffsetBefore(m_named.get(), localSeconds);
    // The database knows no offset this large; a bound keeps the text form
    // of an offset within its two digits of hours whatever it says.
    return offset > kLongestOffset    ? kLongestOffset
           : offset < -kLongestOffset ? -kLongestOffset
                                      : offset;
}

std::optional<CZonedInstant> CStationZone::ToUtc(const CStationTime& time) const {
    // This test has to come first: MicrosecondsOf would count month 0 or hour 24 into a
    // neighbouring month or day and give a believable but wrong instant.
    if (!IsCalendarTime(time)) {
        return std::nullopt;
    }
    const int64_t localMicros = MicrosecondsOf(time);
    const int64_t localSeconds = localMicros / kMicrosPerSecond;  // never negative from 2000 on
    const int32_t offset = OffsetAtLocal(localSeconds);
    // Local time is UTC plus the offset, hence the subtraction: 14:05:10 at +02:00 (7200 seconds)
    // is 12:05:10 UTC. It is made on the microseconds, so the fraction is kept.
    return CZonedInstant{localMicros - int64_t{offset} * kMicrosPerSecond, offset};
}

void AppendUtcTime(std::string& out, int64_t utcMicros) {
    // StationTimeAt gives only real dates and times, which AppendIsoTime requires.
    AppendIsoTime(out, StationTimeAt(utcMicros));
    out += 'Z';
}

void AppendOffsetTime(std::string& out, const CStationTime& local, int32_t offsetSeconds) {
    // The local time must be a calendar time, and the offset the one in force at it, as ToUtc
    // returns it.
    AppendIsoTime(out, local);
    // The sign is written apart from the number, as the hours alone can lose it: -1800 has 0 hours
    // and must still read "-00:30".
    const int32_t magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    out += offsetSeconds < 0 ? '-' : '+';
    AppendDecimal(out, static_cast<unsigned>(magnitude / 3600), 2);
    out += ':';
    AppendDecimal(out, static_cast<unsigned>(magnitude / 60 % 60), 2);
}

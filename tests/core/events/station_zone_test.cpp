// Station times read in the zone the station's clock was set to: fixed
// offsets, and real zones of the system's database at their changes of the
// clocks (a local time that occurs twice, one that never occurs).
#include "core/events/station_zone.h"

#include <gtest/gtest.h>

namespace {

CStationTime Time(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                  unsigned second = 0, uint32_t micros = 0) {
    return {static_cast<uint16_t>(year),
            static_cast<uint8_t>(month),
            static_cast<uint8_t>(day),
            static_cast<uint8_t>(hour),
            static_cast<uint8_t>(minute),
            static_cast<uint8_t>(second),
            micros};
}

CStationZone Zone(const char* name) {
    CResult<CStationZone> zone = CStationZone::Parse(name);
    EXPECT_TRUE(zone.IsOk()) << name << ": " << zone.Message().text;
    return zone ? std::move(zone).Value() : CStationZone::Parse("+00:00").Value();
}

std::string Utc(const CStationZone& zone, const CStationTime& time) {
    const std::optional<CZonedInstant> instant = zone.ToUtc(time);
    if (!instant) {
        return "none";
    }
    std::string text;
    AppendUtcTime(text, instant->utcMicros);
    return text;
}

std::string WithOffset(const CStationZone& zone, const CStationTime& time) {
    const std::optional<CZonedInstant> instant = zone.ToUtc(time);
    std::string text;
    AppendOffsetTime(text, time, instant ? instant->offsetSeconds : 0);
    return text;
}

// A station time in a zone, and what it gives in UTC and with its offset.
struct CZoneCase {
    const char* zone;
    CStationTime local;
    const char* utc;
    const char* withOffset;
};

void ExpectZoneCases(std::initializer_list<CZoneCase> cases) {
    for (const CZoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.withOffset);
        const CStationZone zone = Zone(c.zone);
        EXPECT_EQ(zone.Name(), c.zone);
        EXPECT_EQ(Utc(zone, c.local), c.utc);
        EXPECT_EQ(WithOffset(zone, c.local), c.withOffset);
    }
}

TEST(StationZone, FixedOffsets) {
    ExpectZoneCases({
        {"+00:00", Time(2011, 6, 30, 14, 5, 9, 880700), "2011-06-30T14:05:09.880700Z",
         "2011-06-30T14:05:09.880700+00:00"},
        {"+05:30", Time(2011, 6, 30, 2, 0), "2011-06-29T20:30:00.000000Z",
         "2011-06-30T02:00:00.000000+05:30"},
        {"-03:30", Time(2011, 12, 31, 22, 45), "2012-01-01T02:15:00.000000Z",
         "2011-12-31T22:45:00.000000-03:30"},
        {"+23:59", Time(2000, 1, 1, 0, 0), "1999-12-31T00:01:00.000000Z",
         "2000-01-01T00:00:00.000000+23:59"},
        {"UTC", Time(2255, 12, 31, 23, 59, 59, 999980), "2255-12-31T23:59:59.999980Z",
         "2255-12-31T23:59:59.999980+00:00"},
    });
}

// Europe/Berlin went to summer time at 2024-03-31 02:00 (to 03:00) and back
// at 2023-10-29 03:00 (to 02:00); New York the other way round at 02:00.
TEST(StationZone, ChangesOfTheClocksInRealZones) {
    if (!nsZoneDatabase::Available()) {
        GTEST_SKIP() << "this build has no time-zone database";
    }
    ExpectZoneCases({
        // Before, in and after the hour Berlin skips: the gap's times as if
        // the clock had not moved yet (+01:00).
        {"Europe/Berlin", Time(2024, 3, 31, 1, 59, 59), "2024-03-31T00:59:59.000000Z",
         "2024-03-31T01:59:59.000000+01:00"},
        {"Europe/Berlin", Time(2024, 3, 31, 2, 0), "2024-03-31T01:00:00.000000Z",
         "2024-03-31T02:00:00.000000+01:00"},
        {"Europe/Berlin", Time(2024, 3, 31, 2, 30), "2024-03-31T01:30:00.000000Z",
         "2024-03-31T02:30:00.000000+01:00"},
        {"Europe/Berlin", Time(2024, 3, 31, 3, 0), "2024-03-31T01:00:00.000000Z",
         "2024-03-31T03:00:00.000000+02:00"},
        // Before, in and after the hour Berlin has twice: its first pass (+02:00).
        {"Europe/Berlin", Time(2023, 10, 29, 1, 59, 59, 999980), "2023-10-28T23:59:59.999980Z",
         "2023-10-29T01:59:59.999980+02:00"},
        {"Europe/Berlin", Time(2023, 10, 29, 2, 0), "2023-10-29T00:00:00.000000Z",
         "2023-10-29T02:00:00.000000+02:00"},
        {"Europe/Berlin", Time(2023, 10, 29, 2, 59, 59), "2023-10-29T00:59:59.000000Z",
         "2023-10-29T02:59:59.000000+02:00"},
        {"Europe/Berlin", Time(2023, 10, 29, 3, 0), "2023-10-29T02:00:00.000000Z",
         "2023-10-29T03:00:00.000000+01:00"},
        // Summer and winter far from a change.
        {"Europe/Berlin", Time(2011, 6, 30, 14, 5, 10), "2011-06-30T12:05:10.000000Z",
         "2011-06-30T14:05:10.000000+02:00"},
        {"Europe/Berlin", Time(2011, 1, 15, 12, 0), "2011-01-15T11:00:00.000000Z",
         "2011-01-15T12:00:00.000000+01:00"},
        // West of Greenwich: the doubled 01:00 hour is its first pass (EDT),
        // the skipped 02:00 hour as if still EST.
        {"America/New_York", Time(2024, 11, 3, 1, 30), "2024-11-03T05:30:00.000000Z",
         "2024-11-03T01:30:00.000000-04:00"},
        {"America/New_York", Time(2024, 3, 10, 2, 30), "2024-03-10T07:30:00.000000Z",
         "2024-03-10T02:30:00.000000-05:00"},
        {"Asia/Kolkata", Time(2020, 2, 29, 23, 0), "2020-02-29T17:30:00.000000Z",
         "2020-02-29T23:00:00.000000+05:30"},
    });
}

// What the station stored but is no time has no instant; the list still
// shows it as stored.
TEST(StationZone, TimesThatAreNoTimeHaveNoInstant) {
    const CStationZone zone = Zone("+01:00");
    for (const CStationTime& time : {
             Time(2011, 0, 30, 14, 5), Time(2011, 13, 1, 0, 0), Time(2011, 6, 0, 0, 0),
             Time(2011, 6, 31, 0, 0), Time(2023, 2, 29, 0, 0), Time(2011, 6, 30, 24, 0),
             Time(2011, 6, 30, 23, 60), Time(2011, 6, 30, 23, 59, 60),
             Time(2011, 6, 30, 23, 59, 59, 1'000'000),
             Time(2011, 6, 30, 23, 59, 59, 1'310'700),  // ticks 65535
         }) {
        std::string text;
        AppendIsoTime(text, time);
        SCOPED_TRACE(text);
        EXPECT_FALSE(IsCalendarTime(time));
        EXPECT_FALSE(zone.ToUtc(time).has_value());
    }
    EXPECT_TRUE(IsCalendarTime(Time(2024, 2, 29, 23, 59, 59, 999980)));
    EXPECT_EQ(Utc(zone, Time(2024, 2, 29, 0, 30)), "2024-02-28T23:30:00.000000Z");
}

TEST(StationZone, TextsThatAreNoZone) {
    for (const char* text :
         {"", "+1:00", "+01:0", "01:00", "+24:00", "+01:60", "+0100", "Europe/Berln",
          "Europe//Berlin", "/etc/passwd", "../../etc/passwd", "Europe/Berlin ", "Mars/Olympus"}) {
        SCOPED_TRACE(text);
        const CResult<CStationZone> zone = CStationZone::Parse(text);
        ASSERT_FALSE(zone.IsOk());
        EXPECT_EQ(zone.Kind(), EStatusKind::kUsage);
        EXPECT_EQ(zone.Message().text.rfind(std::string("--zone: '") + text + "'", 0), 0u)
            << zone.Message().text;
    }
}

}  // namespace

// Times as the command line and the find bar take them, and the calendar
// arithmetic of bounds counted back from the newest event.
#include "core/events/station_time.h"

#include <gtest/gtest.h>

#include "core/events/event_buffer.h"
#include "event_file_builder.h"

namespace {

// No range is checked, so a test can build day 0 or month 13. The casts are needed because braces
// refuse to narrow an unsigned; the values go in by position, in the order of the struct's fields.
CStationTime Time(unsigned year, unsigned month, unsigned day, unsigned hour = 0,
                  unsigned minute = 0, unsigned second = 0, uint32_t micros = 0) {
    return {static_cast<uint16_t>(year),
            static_cast<uint8_t>(month),
            static_cast<uint8_t>(day),
            static_cast<uint8_t>(hour),
            static_cast<uint8_t>(minute),
            static_cast<uint8_t>(second),
            micros};
}

std::string Iso(const CStationTime& time) {
    std::string text;
    AppendIsoTime(text, time);
    return text;
}

TEST(StationTime, BoundsInEveryForm) {
    // A bound covers the whole unit its text names: from is the first microsecond, to the last.
    // 14:05 ends at 14:05:59.999999, and .88 has a unit of 10000 microseconds, so it runs from
    // .880000 to .889999. With six digits both sides are the same.
    const struct {
        const char* text;
        const char* from;  // as the lower bound
        const char* to;    // as the upper bound
    } cases[] = {
        {"2013-09-17", "2013-09-17T00:00:00.000000", "2013-09-17T23:59:59.999999"},
        {"2013/09/17", "2013-09-17T00:00:00.000000", "2013-09-17T23:59:59.999999"},
        {"2013-9-7", "2013-09-07T00:00:00.000000", "2013-09-07T23:59:59.999999"},
        {"2013-09-17 14:05", "2013-09-17T14:05:00.000000", "2013-09-17T14:05:59.999999"},
        {"2013-09-17T14:05:30", "2013-09-17T14:05:30.000000", "2013-09-17T14:05:30.999999"},
        {"2013/09/17 17:10:45.88", "2013-09-17T17:10:45.880000", "2013-09-17T17:10:45.889999"},
        {"2013-09-17T17:10:45.880700", "2013-09-17T17:10:45.880700", "2013-09-17T17:10:45.880700"},
        {"2013-12-31", "2013-12-31T00:00:00.000000", "2013-12-31T23:59:59.999999"},
        {"2012-02-29 23:59:59", "2012-02-29T23:59:59.000000", "2012-02-29T23:59:59.999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<CTimeBound> from = ParseTimeBound(c.text, EBoundSide::kFrom);
        const std::optional<CTimeBound> to = ParseTimeBound(c.text, EBoundSide::kTo);
        ASSERT_TRUE(from && to);
        // A calendar date must not be taken for a span counted back, so backMicros stays empty and
        // the time stands in at.
        EXPECT_FALSE(from->backMicros.has_value());
        EXPECT_EQ(Iso(from->at), c.from);
        EXPECT_EQ(Iso(to->at), c.to);
    }
}

TEST(StationTime, TextsThatAreNoTime) {
    // Near misses of the accepted forms. 2013-02-29 fails as 2013 is no leap year, while
    // 2012-02-29 passes above; an hour needs its minutes; the two separators may not be mixed; a
    // fraction has one to six digits. A relative text needs its minus, a whole number and a known
    // unit, which m alone is not.
    for (const char* text : {"",
                             "2013",
                             "2013-09",
                             "2013-13-01",
                             "2013-02-29",
                             "2013-09-31",
                             "2013-00-10",
                             "2013-09-17 24:00",
                             "2013-09-17 14:60",
                             "2013-09-17 14:05:60",
                             "2013-09-17 14",
                             "2013-09-17 14:05:30.",
                             "2013-09-17 14:05:30.1234567",
                             "2013-09/17",
                             "13-09-17",
                             "2013-09-17 ",
                             "2013-09-17x",
                             "yesterday",
                             "-10",
                             "-10m",
                             "-min",
                             "--10min",
                             "-10 min",
                             "+10min",
                             "-1.5h"}) {
        // The quotes make the empty text and a trailing blank visible in a failure.
        EXPECT_FALSE(ParseTimeBound(text, EBoundSide::kFrom).has_value()) << "'" << text << "'";
    }
}

TEST(StationTime, RelativeBoundsCountBackOverTheCalendar) {
    // One day before 1 March is the 28th in 2013 but the 29th in 2012. 999999999 days are about
    // 8.6e19 microseconds, more than a signed 64-bit count holds, so that span has to stop at year
    // 0 instead of wrapping.
    const struct {
        const char* text;
        CStationTime newest;
        const char* expected;
    } cases[] = {
        {"-10min", Time(2013, 9, 17, 17, 10, 45, 880700), "2013-09-17T17:00:45.880700"},
        {"-2h", Time(2013, 9, 17, 1, 0, 0), "2013-09-16T23:00:00.000000"},
        {"-1d", Time(2013, 3, 1, 12, 0, 0), "2013-02-28T12:00:00.000000"},
        {"-1d", Time(2012, 3, 1, 12, 0, 0), "2012-02-29T12:00:00.000000"},
        {"-30s", Time(2014, 1, 1, 0, 0, 10), "2013-12-31T23:59:40.000000"},
        {"-0s", Time(2013, 9, 17, 8, 0, 0, 20), "2013-09-17T08:00:00.000020"},
        // A span longer than the clock's range begins at its start.
        {"-999999999d", Time(2013, 9, 17, 8, 0, 0), "0000-01-01T00:00:00.000000"},
        {"-999999999s", Time(2013, 9, 17, 8, 0, 0), "1982-01-09T06:13:21.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Even as an upper bound a relative time is not widened to its unit: -2h gives
        // 23:00:00.000000, not the last microsecond of that hour.
        const std::optional<CTimeBound> bound = ParseTimeBound(c.text, EBoundSide::kTo);
        ASSERT_TRUE(bound.has_value());
        EXPECT_EQ(Iso(bound->Resolve(c.newest)), c.expected);
    }
}

TEST(StationTime, FieldOrderAndMicrosecondsAgree) {
    // Fields compare in their order, so the time stamps sort as the list's texts do.
    EXPECT_LT(Time(2013, 9, 17, 23, 59, 59, 999980), Time(2013, 9, 18));
    EXPECT_LT(Time(2013, 9, 17, 10, 0, 0, 0), Time(2013, 9, 17, 10, 0, 0, 20));
    // Valid fields must survive the way to microseconds and back, up to 2255, the latest year that
    // a byte counted from 2000 can hold.
    for (const CStationTime& time : {Time(2000, 1, 1), Time(2013, 9, 17, 17, 10, 45, 880700),
                                     Time(2255, 12, 31, 23, 59, 59)}) {
        EXPECT_EQ(StationTimeAt(MicrosecondsOf(time)), time) << Iso(time);
    }
    // Pins the zero point to 1970, which the round trip alone would not notice. The year 2000
    // begins 10957 days of 86400 seconds later.
    EXPECT_EQ(MicrosecondsOf(Time(1970, 1, 1)), 0);
    EXPECT_EQ(MicrosecondsOf(Time(2000, 1, 1)), 946684800LL * 1000000);
    // Fields out of their ranges, as a station whose clock was never set
    // writes them, count on as the calendar arithmetic gives it: day 0 is
    // the eve of the month, month 13 the next January; nothing wraps.
    const struct {
        CStationTime stored;
        const char* reads;
    } outOfRange[] = {
        {Time(2013, 3, 0), "2013-02-28T00:00:00.000000"},
        {Time(2013, 1, 0), "2012-12-31T00:00:00.000000"},
        {Time(2000, 0, 0), "1999-11-30T00:00:00.000000"},
        {Time(2013, 13, 1), "2014-01-01T00:00:00.000000"},
        {Time(2255, 255, 255), "2276-12-20T00:00:00.000000"},
    };
    // These do not come back as stored but normalised. Year 2000 with month 0 and day 0 goes to
    // December 1999, then to the eve of its first day, 30 November.
    for (const auto& c : outOfRange) {
        EXPECT_EQ(Iso(StationTimeAt(MicrosecondsOf(c.stored))), c.reads) << Iso(c.stored);
    }
}

// The second of a record, counted with the day's first second kept from
// the record before, is MicrosecondsOf's, the fraction dropped: also for
// tick counts past the second and fields out of their ranges, and where
// the day changes back and forth.
TEST(StationTime, TheSecondOfARecordIsTheSecondOfItsMicroseconds) {
    const struct {
        uint8_t year, month, day, hour, minute, second;
        uint16_t ticks;
    } records[] = {
        {13, 9, 17, 17, 10, 45, 44035}, {13, 9, 17, 17, 10, 45, 49999},
        {13, 9, 17, 17, 10, 45, 50000}, {13, 9, 17, 23, 59, 59, 65535},
        {13, 9, 18, 0, 0, 0, 0},        {13, 9, 17, 8, 0, 0, 1},
        {0, 0, 0, 0, 0, 0, 0},          {255, 255, 255, 255, 255, 255, 65535},
        {13, 13, 1, 12, 0, 0, 0},       {13, 2, 29, 0, 0, 0, 0},
    };
    CEventFileBuilder file;
    for (const auto& r : records) {
        CRecordSpec fields;
        fields.year = r.year;
        fields.month = r.month;
        fields.day = r.day;
        fields.hour = r.hour;
        fields.minute = r.minute;
        fields.second = r.second;
        fields.ticks = r.ticks;
        file.Record(fields);
    }
    const std::string& bytes = file.Bytes();
    const CEventBuffer buffer(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    CEventRecord record(buffer);
    record.Seek(kSlotSize);
    CDayStartCache days;
    for (size_t i = 0; i < std::size(records); ++i) {
        ASSERT_EQ(record.ReadNext(), kSlotSize);
        const CStationTime time = StationTimeOf(record);
        SCOPED_TRACE(Iso(time));
        EXPECT_EQ(days.SecondOf(record), MicrosecondsOf(time) / 1'000'000);
    }
}

}  // namespace

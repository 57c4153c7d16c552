#pragma once
// Time stamps in station time: the fields of a record as the station wrote
// them, with no time zone (the station knows none). Times are compared field
// by field (year, month, ..., microseconds), so a record whose fields lie out
// of their ranges still has one place in the order, beside the texts the list
// shows for it. Calendar arithmetic (a bound some minutes back from the newest
// event) counts days by the Gregorian calendar.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/events/event_record.h"

struct CStationTime {
    uint16_t year = 2000;
    uint8_t month = 1;
    uint8_t day = 1;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    // Within the second: 20 times the sub-second ticks (999,980 at most for a
    // tick count the station writes; a stored count past the second gives more).
    uint32_t micros = 0;

    auto operator<=>(const CStationTime&) const = default;
};

CStationTime StationTimeOf(const CEventRecord& record);

// Microseconds from 1970-01-01 00:00 of the same (zone-less) clock, and back.
int64_t MicrosecondsOf(const CStationTime& time);
CStationTime StationTimeAt(int64_t microseconds);

// The first second of a record's day (MicrosecondsOf of its midnight, in
// seconds), the calendar counted only where the day changes: the entries of
// a walk come day after day, a million of them on a few hundred days.
class CDayStartCache {
  public:
    int64_t SecondOfMidnight(const CEventRecord& record) {
        const uint32_t key =
            (uint32_t{record.Year()} << 16) | (uint32_t{record.Month()} << 8) | record.Day();
        if (key != m_key) {
            m_key = key;
            m_start = MidnightOf(record);
        }
        return m_start;
    }
    // The record's time stamp in whole seconds: MicrosecondsOf / 1,000,000.
    int64_t SecondOf(const CEventRecord& record) {
        return SecondOfMidnight(record) + int64_t{record.Hour()} * 3600 +
               int64_t{record.Minute()} * 60 + record.Second() +
               int64_t{record.Ticks()} * 20 / 1'000'000;
    }

  private:
    static int64_t MidnightOf(const CEventRecord& record);

    uint32_t m_key = ~uint32_t{0};
    int64_t m_start = 0;
};

// Whether the fields name a real date and time: a month of the year, a day
// of that month, at most 23:59:59, less than a second of ticks. A station
// whose clock was never set, or a damaged record, holds others; the list
// shows them as they are, an ISO 8601 time cannot.
bool IsCalendarTime(const CStationTime& time);

// "2013-09-17T17:10:45.880700": the fields as stored, the fraction in six
// digits; only for a calendar time (IsCalendarTime).
void AppendIsoTime(std::string& out, const CStationTime& time);
// "2013/09/17 17:10:45", as the list shows a date and a time (a time bound
// takes this form back).
std::string ListTimeText(const CStationTime& time);

// A bound of a time range: a time stamp, or a span back from the time stamp
// of the newest event in the file (files are read days after they were
// fetched, and the station's clock has no zone, so "now" would mean nothing).
struct CTimeBound {
    CStationTime at;
    std::optional<int64_t> backMicros;  // set: relative to the newest event

    // The time stamp the bound stands for, given the newest event's.
    CStationTime Resolve(const CStationTime& newest) const;
};

// Which end of a range a text gives: a time given to the day, minute, second
// or a part of a second stands for the first microsecond of that span as a
// lower bound and for its last as an upper bound ("--until 2013-09-17" takes
// in the whole day).
enum class EBoundSide { kFrom, kTo };

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.ffffff]]", the same with "/" between
// the date's parts (as the list shows a date) or with "T" before the time;
// or "-N" and a unit (s, min, h, d) back from the newest event. Nothing when
// the text is none of these or names no real date and time.
std::optional<CTimeBound> ParseTimeBound(std::string_view text, EBoundSide side);

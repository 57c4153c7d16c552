/*
 * Turns the clock fields of a station into one number of microseconds and reads such fields out of
 * a raw record slot. ArchiveTimeOf works on a copy: it finds the highest field out of its range
 * and has FillBelow drive the fields under it to the same end. MicrosecondsOf then converts fields
 * that are all in range.
 */
#include "core/archive/archive_time.h"

#include <algorithm>
#include <array>

#include "core/events/event_buffer.h"
#include "core/events/event_record.h"

namespace {

unsigned DaysInMonth(unsigned year, unsigned month) {
    // month indexes the table and must be 1 to 12. 2000 is a leap year, 1900 is not.
    constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Sets the fields below the one at index from to the lowest or highest
// value of their ranges.
void FillBelow(CStationTime& time, int from, bool highest) {
    if (from <= 1) {
        time.day = highest ? static_cast<uint8_t>(DaysInMonth(time.year, time.month)) : 1;
    }
    if (from <= 2) {
        time.hour = highest ? 23 : 0;
    }
    if (from <= 3) {
        time.minute = highest ? 59 : 0;
    }
    if (from <= 4) {
        time.second = highest ? 59 : 0;
    }
    time.micros = highest ? 999'999 : 0;
}

}  // namespace

int64_t ArchiveTimeOf(const CStationTime& time) {
    CStationTime clamped = time;
    // Field by field from the month down: the first one out of its range
    // decides the rest.
    if (clamped.month < 1 || clamped.month > 12) {
        const bool highest = clamped.month > 12;
        clamped.month = highest ? 12 : 1;
        FillBelow(clamped, 1, highest);
    } else if (clamped.day < 1 || clamped.day > DaysInMonth(clamped.year, clamped.month)) {
        // Just 0 or a day past the month's end gets here: 31 April becomes 30 April
        // 23:59:59.999999.
        const bool highest = clamped.day > 1;
        clamped.day = highest ? static_cast<uint8_t>(DaysInMonth(clamped.year, clamped.month)) : 1;
        FillBelow(clamped, 2, highest);
    } else if (clamped.hour > 23) {
        // Index 2, so that the hour itself is overwritten too: 30:15 becomes 23:59:59.999999.
        FillBelow(clamped, 2, true);
    } else if (clamped.minute > 59) {
        FillBelow(clamped, 3, true);
    } else if (clamped.second > 59) {
        FillBelow(clamped, 4, true);
    } else {
        clamped.micros = std::min<uint32_t>(clamped.micros, 999'999);
    }
    return MicrosecondsOf(clamped);
}

CStationTime StationTimeOfSlot(const uint8_t* slot) {
    // Copies kSlotSize bytes, which the caller must provide.
    const CEventBuffer bytes(std::vector<uint8_t>(slot, slot + kSlotSize));
    CEventRecord record(bytes);
    record.ReadNext();
    return StationTimeOf(record);
}

/*
 * Converts between the stored fields of a station time and one running count of microseconds,
 * writes the fields as text and reads the bounds of a time range from text. MicrosecondsOf and
 * StationTimeAt are the two directions of the count, and both go through day numbers, so that a
 * span is added or taken away by plain integer arithmetic. ParseTimeBound gives either a fixed
 * time stamp or, for a text beginning with '-', a span that CTimeBound::Resolve later takes from
 * the newest event's time. No state is kept between calls.
 */
#include "core/events/station_time.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/text/decimal_digits.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerMinute = 60 * kMicrosPerSecond;
constexpr int64_t kMicrosPerHour = 60 * kMicrosPerMinute;
constexpr int64_t kMicrosPerDay = 24 * kMicrosPerHour;

// Days from 1970-01-01 of a Gregorian date (month and day may lie past their
// ranges: the count goes on as the arithmetic gives it).
// Signed throughout: a record's day 0 or month 0 (a station whose clock was
// never set) counts back from the month's first day, never wraps.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    // January and February count as the last months of the year before, so that a leap day ends
    // the counted year and shifts no other month.
    year -= month <= 2 ? 1 : 0;
    // Division cuts toward zero; taking off 399 first rounds down instead. January of year 0
    // arrives here as year -1 and must land in era -1 as its year 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // March is 0 and February 11. Month 0 gives 9, which together with the year taken off above is
    // December of the year before.
    const int64_t monthFromMarch = month > 2 ? int64_t{month} - 3 : int64_t{month} + 9;
    // The term in 153 is the number of days before the month, counted from 1 March: 31 for April
    // (155 / 5), 61 for May (308 / 5).
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + int64_t{day} - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 Gregorian years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 the era is 4 and the day of the era 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// The way back from DaysFromCivil, with the same eras and years from March. It gives real dates
// only, so a stored 31 February 2013 comes back from a trip through both as 3 March.
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // The leap days are taken out before the division by 365. The last term matters on an era's
    // last day alone: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Undoes the month formula of DaysFromCivil: day 306 of the year gives 1532 / 153 = 10, which
    // is January, and the next line makes it day 1.
    const unsigned monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// The month must be 1 to 12, since it indexes the table unchecked. Both callers test the month
// earlier in the same condition.
unsigned DaysInMonth(unsigned year, unsigned month) {
    constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// "YYYY<d>MM<d>DD<t>HH:MM:SS": the date's parts with their separator, and
// the one between date and time.
void AppendDateAndTime(std::string& out, const CStationTime& time, char dateSeparator,
                       char beforeTime) {
    AppendDecimal(out, time.year, 4);
    out += dateSeparator;
    AppendDecimal(out, time.month, 2);
    out += dateSeparator;
    AppendDecimal(out, time.day, 2);
    out += beforeTime;
    AppendDecimal(out, time.hour, 2);
    out += ':';
    AppendDecimal(out, time.minute, 2);
    out += ':';
    AppendDecimal(out, time.second, 2);
}

// Reads the text from left to right.
class CTimeTextReader {
  public:
    explicit CTimeTextReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }
    bool Take(char c) {
        if (!AtEnd() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Between minDigits and maxDigits decimal digits; their count in *count.
    std::optional<unsigned> Number(int minDigits, int maxDigits, int* count = nullptr) {
        // Overflow is not checked here: the callers ask for nine digits at most, and 999,999,999
        // fits in 32 bits.
        unsigned value = 0;
        int digits = 0;
        // Digits past maxDigits stay unread, so a three-digit month is refused by the caller's
        // next Take, which finds a digit instead of the separator.
        while (digits < maxDigits && !AtEnd() &&
               std::isdigit(static_cast<unsigned char>(m_text[m_pos])) != 0) {
            value = value * 10 + static_cast<unsigned>(m_text[m_pos] - '0');
            ++m_pos;
            ++digits;
        }
        if (digits < minDigits) {
            return std::nullopt;
        }
        if (count != nullptr) {
            *count = digits;
        }
        return value;
    }
    std::string_view Rest() const { return m_text.substr(m_pos); }

  private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// Reads "-N" and a unit; the caller has seen the '-', so there is a character to skip. "-90min"
// gives a backMicros of 5,400,000,000. The bound's time stamp keeps its default, as Resolve does
// not look at it when a span is set.
std::optional<CTimeBound> ParseRelative(std::string_view text) {
    CTimeTextReader reader(text.substr(1));
    const std::optional<unsigned> count = reader.Number(1, 9);
    if (!count) {
        return std::nullopt;
    }
    struct CUnit {
        std::string_view name;
        int64_t micros;
    };
    constexpr std::array<CUnit, 4> kUnits = {{
        {"s", kMicrosPerSecond},
        {"min", kMicrosPerMinute},
        {"h", kMicrosPerHour},
        {"d", kMicrosPerDay},
    }};
    for (const CUnit& unit : kUnits) {
        // The whole rest has to equal the unit, so "-5mins" and "-5 min" are both refused.
        if (reader.Rest() == unit.name) {
            CTimeBound bound;
            // Nine digits of days reach past the clock's whole range (and past
            // what 64 bits of microseconds hold): such a span means "from the
            // beginning of the clock".
            constexpr int64_t kWholeClock = int64_t{0x10000} * 366 * kMicrosPerDay;
            // The count is limited before it is multiplied, as the product could overflow first.
            // "-999999999d" becomes 65536 * 366 = 23,986,176 days; minutes and seconds never reach
            // their limit with nine digits.
            bound.backMicros =
                std::min(static_cast<int64_t>(*count), kWholeClock / unit.micros) * unit.micros;
            return bound;
        }
    }
    return std::nullopt;
}

}  // namespace

CStationTime StationTimeOf(const CEventRecord& record) {
    CStationTime time;
    time.year = static_cast<uint16_t>(record.Year());
    time.month = record.Month();
    time.day = record.Day();
    time.hour = record.Hour();
    time.minute = record.Minute();
    time.second = record.Second();
    time.micros = uint32_t{record.Ticks()} * 20u;
    return time;
}

// The fields are not checked: one past its range carries into the next, so hour 24 counts as
// midnight of the following day. Two stamps that compare as different can therefore have the same
// count.
int64_t MicrosecondsOf(const CStationTime& time) {
    const int64_t days = DaysFromCivil(time.year, time.month, time.day);
    const int64_t seconds = int64_t{time.hour} * 3600 + int64_t{time.minute} * 60 + time.second;
    return days * kMicrosPerDay + seconds * kMicrosPerSecond + time.micros;
}

CStationTime StationTimeAt(int64_t microseconds) {
    int64_t days = microseconds / kMicrosPerDay;
    int64_t rest = microseconds % kMicrosPerDay;
    // The remainder of a negative count is negative or zero. For -1 it is moved to day -1 with
    // 86,399,999,999 left, which is 1969-12-31 23:59:59.999999.
    if (rest < 0) {
        rest += kMicrosPerDay;
        --days;
    }
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, year, month, day);
    // A time before the year 0 or past 65535 has no place in a station's
    // clock: it stands for the clock's first or last microsecond.
    if (year < 0) {
        return CStationTime{0, 1, 1, 0, 0, 0, 0};
    }
    if (year > 0xFFFF) {
        return CStationTime{0xFFFF, 12, 31, 23, 59, 59, 999'999};
    }
    CStationTime time;
    // The two returns above keep the year within 16 bits, so this cast loses nothing.
    time.year = static_cast<uint16_t>(year);
    time.month = static_cast<uint8_t>(month);
    time.day = static_cast<uint8_t>(day);
    // The rest is less than a day, so the hour needs no remainder. 61,845,880,700 gives 17 hours,
    // 1030 % 60 = 10 minutes, 61845 % 60 = 45 seconds and 880,700 microseconds.
    time.hour = static_cast<uint8_t>(rest / kMicrosPerHour);
    time.minute = static_cast<uint8_t>(rest / kMicrosPerMinute % 60);
    time.second = static_cast<uint8_t>(rest / kMicrosPerSecond % 60);
    time.micros = static_cast<uint32_t>(rest % kMicrosPerSecond);
    return time;
}

std::string ListTimeText(const CStationTime& time) {
    std::string out;
    AppendDateAndTime(out, time, '/', ' ');
    return out;
}

bool IsCalendarTime(const CStationTime& time) {
    return time.month >= 1 && time.month <= 12 && time.day >= 1 &&
           time.day <= DaysInMonth(time.year, time.month) && time.hour <= 23 && time.minute <= 59 &&
           time.second <= 59 && time.micros < kMicrosPerSecond;
}

void AppendIsoTime(std::string& out, const CStationTime& time) {
    AppendDateAndTime(out, time, '-', 'T');
    out += '.';
    AppendDecimal(out, time.micros, 6);
}

CStationTime CTimeBound::Resolve(const CStationTime& newest) const {
    if (!backMicros) {
        return at;
    }
    // A span reaching back before the year 0 ends at the clock's first microsecond, as
    // StationTimeAt limits it.
    return StationTimeAt(MicrosecondsOf(newest) - *backMicros);
}

std::optional<CTimeBound> ParseTimeBound(std::string_view text, EBoundSide side) {
    // The side plays no part in a span back: it names one exact microsecond for either end of the
    // range.
    if (!text.empty() && text[0] == '-') {
        return ParseRelative(text);
    }
    CTimeTextReader reader(text);
    const std::optional<unsigned> year = reader.Number(4, 4);
    // The first separator found is also required between month and day, so "2013-09/17" is
    // refused. The '\0' for a text that ends after the year fails the next test.
    const char separator = !reader.AtEnd() ? reader.Rest()[0] : '\0';
    if (!year || (separator != '-' && separator != '/') || !reader.Take(separator)) {
        return std::nullopt;
    }
    const std::optional<unsigned> month = reader.Number(1, 2);
    if (!month || !reader.Take(separator)) {
        return std::nullopt;
    }
    const std::optional<unsigned> day = reader.Number(1, 2);
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) {
        return std::nullopt;
    }
    CStationTime time;
    time.year = static_cast<uint16_t>(*year);
    time.month = static_cast<uint8_t>(*month);
    time.day = static_cast<uint8_t>(*day);
    int64_t span = kMicrosPerDay;  // of the last part the text names
    // Once a space or 'T' is taken, hour and minute are both required: "2013-09-17 17" is no
    // bound.
    if (reader.Take(' ') || reader.Take('T')) {
        const std::optional<unsigned> hour = reader.Number(1, 2);
        const bool colon = reader.Take(':');
        const std::optional<unsigned> minute = reader.Number(2, 2);
        if (!hour || !colon || !minute || *hour > 23 || *minute > 59) {
            return std::nullopt;
        }
        time.hour = static_cast<uint8_t>(*hour);
        time.minute = static_cast<uint8_t>(*minute);
        span = kMicrosPerMinute;
        if (reader.Take(':')) {
            const std::optional<unsigned> second = reader.Number(2, 2);
            if (!second || *second > 59) {
                return std::nullopt;
            }
            time.second = static_cast<uint8_t>(*second);
            span = kMicrosPerSecond;
            if (reader.Take('.')) {
                int digits = 0;
                const std::optional<unsigned> fraction = reader.Number(1, 6, &digits);
                if (!fraction) {
                    return std::nullopt;
                }
                // The digits count from the left of the fraction, so their number sets the scale:
                // ".05" is 5 with two digits, scale 10,000, hence 50,000 microseconds. The scale
                // is also the span of the last digit given.
                unsigned scale = 1;
                for (int i = digits; i < 6; ++i) {
                    scale *= 10;
                }
                time.micros = *fraction * scale;
                span = scale;
            }
        }
    }
    // Anything left over refuses the whole text, a seventh digit of the fraction included.
    if (!reader.AtEnd()) {
        return std::nullopt;
    }
    CTimeBound bound;
    // The last microsecond of the span: "2013-09-17 17:10" as an upper bound becomes
    // 17:10:59.999999, and ".5" after the seconds becomes .599999.
    bound.at = side == EBoundSide::kFrom ? time : StationTimeAt(MicrosecondsOf(time) + span - 1);
    return bound;
}

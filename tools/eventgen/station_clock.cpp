/*
 * Converts calendar time to a tick count from the start of 2000 and back into record fields,
 * splitting at whole days and leaving month lengths and leap years to the chrono library.
 */
#include "station_clock.h"

#include <chrono>

namespace {
constexpr StationTicks kTicksPerDay = 86400 * kTicksPerSecond;
constexpr std::chrono::sys_days kEpoch{std::chrono::year{2000} / 1 / 1};
}  // namespace

StationTicks StationTime(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                         unsigned second, unsigned ticks) {
    const std::chrono::sys_days date{std::chrono::year{year} / std::chrono::month{month} /
                                     std::chrono::day{day}};
    const StationTicks days = (date - kEpoch).count();
    return days * kTicksPerDay +
           (static_cast<StationTicks>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond +
           ticks;
}

void SetRecordTime(CRecordSpec& fields, StationTicks time) {
    const StationTicks days = time / kTicksPerDay;
    StationTicks rest = time % kTicksPerDay;
    const std::chrono::year_month_day date{kEpoch + std::chrono::days{days}};
    fields.year = static_cast<uint8_t>(static_cast<int>(date.year()) - 2000);
    fields.month = static_cast<uint8_t>(static_cast<unsigned>(date.month()));
    fields.day = static_cast<uint8_t>(static_cast<unsigned>(date.day()));
    // The next line turns rest from ticks into seconds, so the part below a second has to be taken
    // first. A rest of 3661 seconds then gives second 1, minute 1 and hour 1.
    fields.ticks = static_cast<uint16_t>(rest % kTicksPerSecond);
    rest /= kTicksPerSecond;
    fields.second = static_cast<uint8_t>(rest % 60);
    fields.minute = static_cast<uint8_t>(rest / 60 % 60);
    fields.hour = static_cast<uint8_t>(rest / 3600);
}

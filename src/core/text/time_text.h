#pragma once
// Calendar times as local time texts.
#include <cstdint>
#include <string>

// Seconds since 1970-01-01 00:00 UTC, now.
int64_t CurrentCalendarTime();
// The time in local time formatted with the strftime pattern; empty when
// the time cannot be converted or the text would exceed 128 characters.
std::string FormatLocalTime(int64_t calendarTime, const char* pattern);
// The same in UTC.
std::string FormatUtcTime(int64_t calendarTime, const char* pattern);

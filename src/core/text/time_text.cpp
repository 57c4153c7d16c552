/*
 * Reads the clock and formats calendar times through the C library, with an empty string as the
 * sign of failure.
 */
#include "core/text/time_text.h"

#include <ctime>

int64_t CurrentCalendarTime() {
    return static_cast<int64_t>(std::time(nullptr));
}

std::string FormatLocalTime(int64_t calendarTime, const char* pattern) {
    const std::time_t time = static_cast<std::time_t>(calendarTime);
    std::tm local{};
#if defined(_WIN32)
    if (localtime_s(&local, &time) != 0) {
        return {};
    }
#else
    if (localtime_r(&time, &local) == nullptr) {
        return {};
    }
#endif
    // 128 characters and the terminating zero; strftime returns 0 when the text does not fit.
    char text[129];
    const size_t length = std::strftime(text, sizeof text, pattern, &local);
    return length == 0 ? std::string() : std::string(text, length);
}

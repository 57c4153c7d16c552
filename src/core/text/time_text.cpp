/*
 * Turns a count of seconds into text in two steps: the platform's conversion fills a broken-down
 * time, local or UTC, and one shared helper formats it.
 */
#include "core/text/time_text.h"

#include <ctime>

int64_t CurrentCalendarTime() {
    return static_cast<int64_t>(std::time(nullptr));
}

namespace {

std::string Formatted(const std::tm& parts, const char* pattern) {
    // Room for 128 characters and the terminator. strftime returns 0 when the text does not fit
    // and leaves the buffer unspecified, so it is not read then.
    char text[129];
    const size_t length = std::strftime(text, sizeof text, pattern, &parts);
    return length == 0 ? std::string() : std::string(text, length);
}

}  // namespace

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
    return Formatted(local, pattern);
}

std::string FormatUtcTime(int64_t calendarTime, const char* pattern) {
    const std::time_t time = static_cast<std::time_t>(calendarTime);
    std::tm utc{};
#if defined(_WIN32)
    if (gmtime_s(&utc, &time) != 0) {
        return {};
    }
#else
    if (gmtime_r(&time, &utc) == nullptr) {
        return {};
    }
#endif
    return Formatted(utc, pattern);
}

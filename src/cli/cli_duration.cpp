/*
 * Turns a text such as 2min into milliseconds by splitting it into number and unit, scaling the
 * number and refusing a result outside the caller's bounds.
 */
#include "cli/cli_duration.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

std::optional<std::chrono::milliseconds> ParseDuration(const std::string& text,
                                                       std::chrono::milliseconds shortest,
                                                       std::chrono::milliseconds longest) {
    // For 500ms the split is at 3; without a unit it is npos, and the number is the whole text.
    const size_t unitAt = text.find_first_not_of("0123456789.");
    const std::string_view number = std::string_view(text).substr(0, unitAt);
    const std::string_view unit =
        unitAt == std::string::npos ? std::string_view() : std::string_view(text).substr(unitAt);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number must be used up: 1.2.3 stops after 1.2 and is refused.
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    double factor = 0;
    if (unit == "ms") {
        factor = 1;
    } else if (unit.empty() || unit == "s") {
        factor = 1000;
    } else if (unit == "min") {
        factor = 60'000;
    } else if (unit == "h") {
        factor = 3'600'000;
    } else {
        return std::nullopt;
    }
    const double milliseconds = value * factor;
    if (milliseconds < static_cast<double>(shortest.count()) ||
        milliseconds > static_cast<double>(longest.count())) {
        return std::nullopt;
    }
    // The cast drops a fraction of a millisecond, so 2.7ms gives 2.
    return std::chrono::milliseconds(static_cast<int64_t>(milliseconds));
}

#pragma once
// Lengths of time as the command line takes them (--interval, --timeout):
// "30s", "0.5s", "500ms", "2min", "1h", or seconds without a unit.
#include <chrono>
#include <optional>
#include <string>

// The duration, when the text is one and lies from shortest to longest;
// nothing otherwise.
std::optional<std::chrono::milliseconds> ParseDuration(const std::string& text,
                                                       std::chrono::milliseconds shortest,
                                                       std::chrono::milliseconds longest);

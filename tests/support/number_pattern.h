#pragma once
// Texts that hold numbers a test cannot know beforehand (a free port, a
// count of bytes that depends on timing), matched against a pattern.
#include <string_view>

// Whether the text is the pattern, where "<n>" stands for a number.
inline bool MatchesWithNumbers(std::string_view text, std::string_view pattern) {
    constexpr std::string_view kNumber = "<n>";
    while (!pattern.empty()) {
        if (pattern.substr(0, kNumber.size()) == kNumber) {
            size_t digits = 0;
            while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
                ++digits;
            }
            if (digits == 0) {
                return false;
            }
            text.remove_prefix(digits);
            pattern.remove_prefix(kNumber.size());
            continue;
        }
        if (text.empty() || text.front() != pattern.front()) {
            return false;
        }
        text.remove_prefix(1);
        pattern.remove_prefix(1);
    }
    return text.empty();
}

#pragma once
// The priority code in bits 15 to 12 of an event word. Five codes have a
// level of their own; every other code is "unknown" and shows as "0x%2.2X".
#include <array>
#include <cstddef>
#include <cstdint>

enum EPriorityLevel : size_t {
    kPrioDebug = 0,
    kPrioInfo,
    kPrioWarn,
    kPrioError,
    kPrioFatal,
    kPrioUnknown,
};
inline constexpr size_t kPriorityLevelCount = 6;

struct CPriorityLevel {
    int code;          // priority code, -1 for the unknown level
    const char* text;  // text of the "Prio" column (unknown: formatted from the code)
    const char* checkBoxCaption;
    int checkBoxId;
    const char* settingsKey;  // key of the level's flag in section "Setting"
    int defaultFlag;
    const char* cliName;  // name of the level for quellon-cli --priority
};

inline constexpr std::array<CPriorityLevel, kPriorityLevelCount> kPriorityLevels = {{
    {2, "Debug", "Detail", 1035, "Debug", 0, "Debug"},
    {5, "Info", "Information", 1024, "Info", 1, "Info"},
    {8, "Warn", "Warning", 1025, "Warning", 1, "Warn"},
    {11, "Error", "Error", 1026, "Error", 1, "Error"},
    {14, "Fatal", "Fatal Error", 1027, "Fatal", 1, "Fatal"},
    {-1, nullptr, "Unknown Code", 1030, "Unknown", 1, "Unknown"},
}};

using CPriorityFlags = std::array<int, kPriorityLevelCount>;

constexpr EPriorityLevel PriorityLevelOfCode(unsigned priorityCode) {
    switch (priorityCode) {
        case 2:
            return kPrioDebug;
        case 5:
            return kPrioInfo;
        case 8:
            return kPrioWarn;
        case 11:
            return kPrioError;
        case 14:
            return kPrioFatal;
        default:
            return kPrioUnknown;
    }
}

inline CPriorityFlags DefaultPriorityFlags() {
    CPriorityFlags flags{};
    for (size_t i = 0; i < kPriorityLevelCount; ++i) {
        flags[i] = kPriorityLevels[i].defaultFlag;
    }
    return flags;
}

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

// What the model knows of a level; the settings keep its key, the desktop
// program its check box and the command line its name in tables of their own,
// in the same order.
struct CPriorityLevel {
    int code;          // priority code, -1 for the unknown level
    const char* text;  // text of the "Prio" column (unknown: formatted from the code)
    int defaultFlag;   // shown (1) or hidden (0) by the priority filter without a settings file
};

inline constexpr std::array<CPriorityLevel, kPriorityLevelCount> kPriorityLevels = {{
    {2, "Debug", 0},
    {5, "Info", 1},
    {8, "Warn", 1},
    {11, "Error", 1},
    {14, "Fatal", 1},
    {-1, nullptr, 1},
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

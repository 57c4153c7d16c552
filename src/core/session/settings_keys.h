#pragma once
// The keys of the settings file, in the order the file holds them: section
// "Setting" with a flag per list column (its header text as the key), a flag
// per priority level, the last station file, address and the password's
// stored form; section "export" with the two separators.
#include <array>

#include "core/events/priority.h"

// The desktop program's settings file beside it (the program's name with
// ".ini"); the command-line tool reads the same file.
inline constexpr const char* kSettingsFileName = "quellon.ini";

inline constexpr const char* kSettingSection = "Setting";
inline constexpr const char* kExportSection = "export";
inline constexpr const char* kFtpFileKey = "FtpFile";
inline constexpr const char* kLastIpKey = "LastIp";
inline constexpr const char* kFtpPasswordKey = "FtpPswd";
inline constexpr const char* kSepCsvKey = "SepCsv";
inline constexpr const char* kSepAsciiKey = "SepAscii";

// The separators of the exports without a settings file.
inline constexpr const char* kDefaultSepCsv = ";";
inline constexpr const char* kDefaultSepAscii = "|";

// The key of each priority level's flag, in the order of the levels.
struct CPrioritySettingKey {
    EPriorityLevel level;
    const char* key;
};
inline constexpr auto kPrioritySettingKeys = std::to_array<CPrioritySettingKey>({
    {kPrioDebug, "Debug"},
    {kPrioInfo, "Info"},
    {kPrioWarn, "Warning"},
    {kPrioError, "Error"},
    {kPrioFatal, "Fatal"},
    {kPrioUnknown, "Unknown"},
});

static_assert(kPrioritySettingKeys.size() == kPriorityLevelCount, "one key per priority level");
static_assert(
    [] {
        for (size_t i = 0; i < kPrioritySettingKeys.size(); ++i) {
            if (kPrioritySettingKeys[i].level != i) {
                return false;
            }
        }
        return true;
    }(),
    "the keys in the order of the priority levels");

#pragma once
// Which of the station's event files a file is: header byte 9. The high
// nibble is the memory (1 RAM, 2 Flash), the low nibble the events' source
// (0 all, 1 CPU, 2 socket).
#include <array>
#include <string>

struct CFileCodeInfo {
    int code;
    const char* tag;
    const char* remotePath;
};

inline constexpr std::array<CFileCodeInfo, 5> kFileCodes = {{
    {0x10, "AR", "E:\\Event.bin"},
    {0x11, "CR", "E:\\CpuEventRam_cr.bin"},
    {0x12, "SR", "E:\\SocEventRam_sr.bin"},
    {0x21, "CF", "A:\\CpuEventFlash_cf.bin"},
    {0x22, "SF", "B:\\SocEventFlash_sf.bin"},
}};

// The station may offer the complete RAM history under this name instead.
inline constexpr const char* kAllEventRamFallbackPath = "E:\\AllEventRam_ar.bin";
inline constexpr const char* kUnknownRemotePath = "unknown index";
inline constexpr const char* kUnknownFileTag = "xx";

const CFileCodeInfo* FindFileCode(int code);
// "unknown index" for a code outside the table.
std::string RemoteEventFileName(int code);
// "xx" for a code outside the table.
std::string RemoteEventFileTag(int code);

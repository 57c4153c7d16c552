#pragma once
// The thirteen list columns in their fixed order. The index is the column's
// position in the list and in every export; the header text is also the key
// of the column's flag in section "Setting" of the settings file.
#include <array>
#include <cstddef>

inline constexpr size_t kColumnCount = 13;

enum EColumn : size_t {
    kColCntr = 0,
    kColDate,
    kColTime,
    kColMs,
    kColUs,
    kColId,
    kColName,
    kColAdr,
    kColPrio,
    kColCode,
    kColText,
    kColRep,
    kColAddInfo,
};

// What the model knows of a column; the desktop program keeps its widgets'
// ids, captions and tooltips in a table of its own, in the same order.
struct CListColumn {
    const char* header;  // header text and settings key (code page 1252)
    int defaultFlag;     // shown (1) or hidden (0) without a settings file
};

// "\xB5" is the micro sign of code page 1252.
inline constexpr std::array<CListColumn, kColumnCount> kListColumns = {{
    {"Cntr", 1},
    {"Date", 1},
    {"Time", 1},
    {"ms", 1},
    {"\xB5s", 0},
    {"Id", 0},
    {"Name", 1},
    {"Adr", 1},
    {"Prio", 1},
    {"Code", 0},
    {"Text", 1},
    {"Rep", 1},
    {"AddInfo", 1},
}};

// The thirteen shown/hidden flags; a column is shown when its flag is exactly 1.
using CColumnFlags = std::array<int, kColumnCount>;

// Column text widths: per column the length of its longest text, header included.
using CColumnWidths = std::array<int, kColumnCount>;

inline CColumnFlags DefaultColumnFlags() {
    CColumnFlags flags{};
    for (size_t i = 0; i < kColumnCount; ++i) {
        flags[i] = kListColumns[i].defaultFlag;
    }
    return flags;
}

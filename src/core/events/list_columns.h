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

struct CListColumn {
    const char* header;           // header text and settings key (code page 1252)
    int defaultFlag;              // shown (1) or hidden (0) without a settings file
    int checkBoxId;               // the column's check box in the main window
    const char* checkBoxCaption;  // (code page 1252)
    const char* headerTip;        // tooltip of the header item
    const char* checkBoxTip;      // tooltip of the check box
};

// "\xB5" is the micro sign of code page 1252.
inline constexpr std::array<CListColumn, kColumnCount> kListColumns = {{
    {"Cntr", 1, 1045, "Cnter",
     "Consecutive number recorded events.\nThe oldest message is at the bottom starting with the "
     "value 1.",
     "Event conter (on/off)."},
    {"Date", 1, 1033, "Date", "Date.\nFormat: YYYY/MM/DD",
     "Timestamp date information (on/off).\n<<YYYY/MM/DD> "},
    {"Time", 1, 1007, "Time", "Time.\nFormat: HH:MM:SS",
     "Timestamp time information (on/off).\n<<HH:MM:SS> "},
    {"ms", 1, 1038, "ms", "Millisecond fraction of timestamp.", "Timestamp millisecond (on/off)."},
    {"\xB5s", 0, 1042, "\xB5s", "Microsecond fraction of timestamp.\nAccuracy is 20 \xB5s.",
     "Timestamp microsecond (on/off).\nThe accuracy is 20 \xB5s."},
    {"Id", 0, 1011, "TaskId", "ID code of task.", "Task ID number (on/off)."},
    {"Name", 1, 1023, "TaskName", "Taskname.", "Task name (on/off)."},
    {"Adr", 1, 1008, "Address",
     "Additional address information for the event.\nFor example CPU, module or slot address.",
     "Address information (on/off)."},
    {"Prio", 1, 1028, "PrioLevel",
     "Message priority level. There are different prioirity levels:\n  -Detail\n  -Info\n  "
     "-Warning\n  -Error\n  -Fatal Error",
     "Event priority level (on/off)."},
    {"Code", 0, 1009, "Event (Hex Code)", "Dezimal coded event.", "Event (hex code) (on/off)."},
    {"Text", 1, 1010, "Event (Text String)", "Event description.", "Event text (on/off)."},
    {"Rep", 1, 1036, "Repeat Counter",
     "Counter of repeated messages. A number shows how many times this message has "
     "occured.\nCounting will stop if two different messages occur.",
     "Number of repeating events of the same type (on/off)."},
    {"AddInfo", 1, 1034, "Additional Info",
     "Additional information. Can be formatted as hex code or as a visible string.",
     "Additional information (on/off).\nMay be empty."},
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

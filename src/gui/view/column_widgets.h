#pragma once
// What the desktop program shows of each list column besides its header: the
// column's check box in the main window (id and caption), the tooltip of its
// header item and that of its check box. The table follows the model's column
// table entry by entry; the checks below hold it to that.
#include <array>

#include "core/events/list_columns.h"

struct CColumnWidget {
    EColumn column;
    int checkBoxId;
    const char* checkBoxCaption;  // (code page 1252)
    const char* headerTip;
    const char* checkBoxTip;
};

// "\xB5" is the micro sign of code page 1252.
inline constexpr auto kColumnWidgets = std::to_array<CColumnWidget>({
    {kColCntr, 1045, "Cnter",
     "Consecutive number recorded events.\nThe oldest message is at the bottom starting with the "
     "value 1.",
     "Event conter (on/off)."},
    {kColDate, 1033, "Date", "Date.\nFormat: YYYY/MM/DD",
     "Timestamp date information (on/off).\n<<YYYY/MM/DD> "},
    {kColTime, 1007, "Time", "Time.\nFormat: HH:MM:SS",
     "Timestamp time information (on/off).\n<<HH:MM:SS> "},
    {kColMs, 1038, "ms", "Millisecond fraction of timestamp.", "Timestamp millisecond (on/off)."},
    {kColUs, 1042, "\xB5s", "Microsecond fraction of timestamp.\nAccuracy is 20 \xB5s.",
     "Timestamp microsecond (on/off).\nThe accuracy is 20 \xB5s."},
    {kColId, 1011, "TaskId", "ID code of task.", "Task ID number (on/off)."},
    {kColName, 1023, "TaskName", "Taskname.", "Task name (on/off)."},
    {kColAdr, 1008, "Address",
     "Additional address information for the event.\nFor example CPU, module or slot address.",
     "Address information (on/off)."},
    {kColPrio, 1028, "PrioLevel",
     "Message priority level. There are different prioirity levels:\n  -Detail\n  -Info\n  "
     "-Warning\n  -Error\n  -Fatal Error",
     "Event priority level (on/off)."},
    {kColCode, 1009, "Event (Hex Code)", "Dezimal coded event.", "Event (hex code) (on/off)."},
    {kColText, 1010, "Event (Text String)", "Event description.", "Event text (on/off)."},
    {kColRep, 1036, "Repeat Counter",
     "Counter of repeated messages. A number shows how many times this message has "
     "occured.\nCounting will stop if two different messages occur.",
     "Number of repeating events of the same type (on/off)."},
    {kColAddInfo, 1034, "Additional Info",
     "Additional information. Can be formatted as hex code or as a visible string.",
     "Additional information (on/off).\nMay be empty."},
});

static_assert(kColumnWidgets.size() == kColumnCount, "one widget entry per list column");
static_assert(
    [] {
        for (size_t i = 0; i < kColumnWidgets.size(); ++i) {
            if (kColumnWidgets[i].column != i) {
                return false;
            }
        }
        return true;
    }(),
    "the widget entries in the order of the list columns");

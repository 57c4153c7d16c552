#pragma once
// What the desktop program shows of each list column besides its header: the
// column's check box in the main window (id and caption), the tooltip of its
// header item and that of its check box. The table follows the model's column
// table entry by entry; the checks below hold it to that.
#include <QtGlobal>
#include <array>

#include "core/events/list_columns.h"

struct CColumnWidget {
    EColumn column;
    int checkBoxId;
    // In English, UTF-8: the source texts of their translations.
    const char* checkBoxCaption;
    const char* headerTip;
    const char* checkBoxTip;
};

// The check boxes' captions and tips are the main window's texts, the
// header's tips the list's; "\u00B5" is the micro sign.
inline constexpr auto kColumnWidgets = std::to_array<CColumnWidget>({
    {kColCntr, 1045, QT_TRANSLATE_NOOP("CQuellonDlg", "Cnter"),
     QT_TRANSLATE_NOOP("CEventListModel",
                       "Consecutive number recorded events.\nThe oldest message is at the bottom "
                       "starting with the "
                       "value 1."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Event conter (on/off).")},
    {kColDate, 1033, QT_TRANSLATE_NOOP("CQuellonDlg", "Date"),
     QT_TRANSLATE_NOOP("CEventListModel", "Date.\nFormat: YYYY/MM/DD"),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Timestamp date information (on/off).\n<<YYYY/MM/DD> ")},
    {kColTime, 1007, QT_TRANSLATE_NOOP("CQuellonDlg", "Time"),
     QT_TRANSLATE_NOOP("CEventListModel", "Time.\nFormat: HH:MM:SS"),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Timestamp time information (on/off).\n<<HH:MM:SS> ")},
    {kColMs, 1038, QT_TRANSLATE_NOOP("CQuellonDlg", "ms"),
     QT_TRANSLATE_NOOP("CEventListModel", "Millisecond fraction of timestamp."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Timestamp millisecond (on/off).")},
    {kColUs, 1042, QT_TRANSLATE_NOOP("CQuellonDlg", "\u00B5s"),
     QT_TRANSLATE_NOOP("CEventListModel",
                       "Microsecond fraction of timestamp.\nAccuracy is 20 \u00B5s."),
     QT_TRANSLATE_NOOP("CQuellonDlg",
                       "Timestamp microsecond (on/off).\nThe accuracy is 20 \u00B5s.")},
    {kColId, 1011, QT_TRANSLATE_NOOP("CQuellonDlg", "TaskId"),
     QT_TRANSLATE_NOOP("CEventListModel", "ID code of task."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Task ID number (on/off).")},
    {kColName, 1023, QT_TRANSLATE_NOOP("CQuellonDlg", "TaskName"),
     QT_TRANSLATE_NOOP("CEventListModel", "Taskname."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Task name (on/off).")},
    {kColAdr, 1008, QT_TRANSLATE_NOOP("CQuellonDlg", "Address"),
     QT_TRANSLATE_NOOP(
         "CEventListModel",
         "Additional address information for the event.\nFor example CPU, module or slot address."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Address information (on/off).")},
    {kColPrio, 1028, QT_TRANSLATE_NOOP("CQuellonDlg", "PrioLevel"),
     QT_TRANSLATE_NOOP(
         "CEventListModel",
         "Message priority level. There are different prioirity levels:\n  -Detail\n  -Info\n  "
         "-Warning\n  -Error\n  -Fatal Error"),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Event priority level (on/off).")},
    {kColCode, 1009, QT_TRANSLATE_NOOP("CQuellonDlg", "Event (Hex Code)"),
     QT_TRANSLATE_NOOP("CEventListModel", "Dezimal coded event."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Event (hex code) (on/off).")},
    {kColText, 1010, QT_TRANSLATE_NOOP("CQuellonDlg", "Event (Text String)"),
     QT_TRANSLATE_NOOP("CEventListModel", "Event description."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Event text (on/off).")},
    {kColRep, 1036, QT_TRANSLATE_NOOP("CQuellonDlg", "Repeat Counter"),
     QT_TRANSLATE_NOOP(
         "CEventListModel",
         "Counter of repeated messages. A number shows how many times this message has "
         "occured.\nCounting will stop if two different messages occur."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Number of repeating events of the same type (on/off).")},
    {kColAddInfo, 1034, QT_TRANSLATE_NOOP("CQuellonDlg", "Additional Info"),
     QT_TRANSLATE_NOOP(
         "CEventListModel",
         "Additional information. Can be formatted as hex code or as a visible string."),
     QT_TRANSLATE_NOOP("CQuellonDlg", "Additional information (on/off).\nMay be empty.")},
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

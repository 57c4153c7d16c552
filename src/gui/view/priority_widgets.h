#pragma once
// The priority filter's check boxes in the main window: per priority level
// its id and caption, in the order of the model's levels (checked below).
#include <QtGlobal>
#include <array>

#include "core/events/priority.h"

struct CPriorityWidget {
    EPriorityLevel level;
    int checkBoxId;
    const char* checkBoxCaption;  // in English, the source of its translation
};

inline constexpr auto kPriorityWidgets = std::to_array<CPriorityWidget>({
    {kPrioDebug, 1035, QT_TRANSLATE_NOOP("CQuellonDlg", "Detail")},
    {kPrioInfo, 1024, QT_TRANSLATE_NOOP("CQuellonDlg", "Information")},
    {kPrioWarn, 1025, QT_TRANSLATE_NOOP("CQuellonDlg", "Warning")},
    {kPrioError, 1026, QT_TRANSLATE_NOOP("CQuellonDlg", "Error")},
    {kPrioFatal, 1027, QT_TRANSLATE_NOOP("CQuellonDlg", "Fatal Error")},
    {kPrioUnknown, 1030, QT_TRANSLATE_NOOP("CQuellonDlg", "Unknown Code")},
});

static_assert(kPriorityWidgets.size() == kPriorityLevelCount, "one check box per priority level");
static_assert(
    [] {
        for (size_t i = 0; i < kPriorityWidgets.size(); ++i) {
            if (kPriorityWidgets[i].level != i) {
                return false;
            }
        }
        return true;
    }(),
    "the check boxes in the order of the priority levels");

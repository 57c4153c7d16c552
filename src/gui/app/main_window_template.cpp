#include "gui/app/main_window_template.h"

#include <array>

#include "gui/view/column_widgets.h"
#include "gui/view/priority_widgets.h"

namespace {

using K = EControlKind;

constexpr const char* ColumnCaption(EColumn column) {
    return kColumnWidgets[column].checkBoxCaption;
}
constexpr int ColumnCheck(EColumn column) {
    return kColumnWidgets[column].checkBoxId;
}
constexpr const char* PriorityCaption(EPriorityLevel level) {
    return kPriorityWidgets[level].checkBoxCaption;
}
constexpr int PriorityCheck(EPriorityLevel level) {
    return kPriorityWidgets[level].checkBoxId;
}

constexpr auto kMainControls = std::to_array<CDialogControl>({
    {kIdOpenCpu, K::kPushButton, "Open &CPU", 6, 6, 50, 25},
    {kIdOpenFile, K::kDefPushButton, "&Open File", 6, 48, 50, 25},
    {kIdUpdate, K::kDefPushButton, "&Update", 5, 90, 50, 84},
    {kIdExit, K::kDefPushButton, "E&xit", 6, 186, 50, 25},
    {kIdInfoList, K::kListBox, nullptr, 60, 5, 175, 70},
    {kNoId, K::kEtchedLine, nullptr, 5, 80, 228, 1},
    {kNoId, K::kGroupBox, "Show Items", 60, 84, 175, 90},
    {ColumnCheck(kColCntr), K::kCheckBox, ColumnCaption(kColCntr), 72, 96, 33, 10},
    {ColumnCheck(kColDate), K::kCheckBox, ColumnCaption(kColDate), 114, 96, 31, 10},
    {ColumnCheck(kColTime), K::kCheckBox, ColumnCaption(kColTime), 156, 96, 31, 10},
    {ColumnCheck(kColMs), K::kCheckBox, ColumnCaption(kColMs), 72, 108, 25, 10},
    {ColumnCheck(kColUs), K::kCheckBox, ColumnCaption(kColUs), 156, 108, 23, 10},
    {ColumnCheck(kColId), K::kCheckBox, ColumnCaption(kColId), 72, 120, 38, 10},
    {ColumnCheck(kColName), K::kCheckBox, ColumnCaption(kColName), 156, 120, 51, 10},
    {ColumnCheck(kColAdr), K::kCheckBox, ColumnCaption(kColAdr), 72, 132, 41, 10},
    {ColumnCheck(kColPrio), K::kCheckBox, ColumnCaption(kColPrio), 156, 132, 45, 10},
    {ColumnCheck(kColCode), K::kCheckBox, ColumnCaption(kColCode), 72, 144, 72, 10},
    {ColumnCheck(kColText), K::kCheckBox, ColumnCaption(kColText), 156, 144, 75, 10},
    {ColumnCheck(kColRep), K::kCheckBox, ColumnCaption(kColRep), 72, 156, 66, 10},
    {ColumnCheck(kColAddInfo), K::kCheckBox, ColumnCaption(kColAddInfo), 156, 156, 61, 10},
    {kIdFilterGroup, K::kGroupBox, "Select Diagnostics Filter", 60, 180, 175, 216},
    {kIdDisableRadio, K::kRadioButton, "Disable Filter", 70, 190, 56, 10},
    {1063, K::kEtchedLine, nullptr, 66, 204, 161, 1},
    {kIdAddressRadio, K::kRadioButton, "Address", 70, 214, 41, 10},
    {kIdAddressType, K::kDropDownCombo, nullptr, 126, 210, 95, 105},
    {kIdAddressModule, K::kDropDownCombo, nullptr, 126, 224, 95, 195},
    {kIdAddressSignal, K::kDropDownCombo, nullptr, 126, 238, 95, 165},
    {kIdAddressSubSignal, K::kDropDownCombo, nullptr, 126, 252, 95, 100},
    {1065, K::kEtchedLine, nullptr, 66, 270, 162, 1},
    {kIdEventRadio, K::kRadioButton, "Event", 70, 278, 35, 10},
    {kIdEventCodeEdit, K::kEdit, nullptr, 186, 276, 40, 14, kStyleRightAligned},
    {kIdEventTextEdit, K::kEdit, nullptr, 132, 294, 95, 14, kStyleDisabled},
    {1066, K::kEtchedLine, nullptr, 66, 312, 162, 1},
    {kIdPriorityRadio, K::kRadioButton, "Priority", 72, 318, 36, 10},
    {PriorityCheck(kPrioDebug), K::kCheckBox, PriorityCaption(kPrioDebug), 114, 318, 34, 10},
    {PriorityCheck(kPrioInfo), K::kCheckBox, PriorityCaption(kPrioInfo), 162, 318, 51, 10},
    {PriorityCheck(kPrioWarn), K::kCheckBox, PriorityCaption(kPrioWarn), 114, 330, 43, 10},
    {PriorityCheck(kPrioError), K::kCheckBox, PriorityCaption(kPrioError), 162, 330, 31, 10},
    {PriorityCheck(kPrioFatal), K::kCheckBox, PriorityCaption(kPrioFatal), 114, 342, 48, 10},
    {PriorityCheck(kPrioUnknown), K::kCheckBox, PriorityCaption(kPrioUnknown), 162, 342, 65, 10},
    {1067, K::kEtchedLine, nullptr, 66, 354, 162, 1},
    {kIdTaskIdRadio, K::kRadioButton, "TaskId", 72, 360, 38, 10},
    {kIdTaskIdEdit, K::kEdit, nullptr, 192, 360, 35, 14, kStyleRightAligned},
    {kIdTaskCombo, K::kDropDownCombo, nullptr, 132, 376, 95, 160},
    {kIdEventList, K::kCustom, "List2", 240, 6, 294, 264},
    {kIdLayoutFrame, K::kGroupBox, nullptr, 0, 0, 612, 414, kStyleHidden},
});

constexpr CDialogTemplate kMainTemplate{713, 423, kMainControls};

constexpr auto kFileMenu = std::to_array<CMenuItem>({
    {kCmdOpenCpu, "Open &CPU..."},
    {kCmdOpenFile, "&Open File...", "Ctrl+O"},
    {kCmdOpenArchive, "Open Arc&hive...", "Ctrl+Shift+O"},
    {kCmdRecentFiles, "&Recent Files", nullptr, EMenuItemKind::kSubmenu},
    {kMenuSeparator, nullptr},
    {kCmdUpdate, "&Update", "F5"},
    {kCmdCompareWith, "Compare &with..."},
    {kMenuSeparator, nullptr},
    {kCmdSaveAs, "Save &As..."},
    {kCmdClose, "C&lose"},  // C is Open CPU's
    {kMenuSeparator, nullptr},
    {kCmdReport, "Re&port..."},
    {kCmdSaveReportPdf, "Save Report as P&DF..."},
    {kCmdPrintReport, "Pr&int Report..."},
    {kMenuSeparator, nullptr},
    {kCmdExit, "E&xit"},
});
constexpr auto kExportMenu = std::to_array<CMenuItem>({
    {kCmdExportCsv, "CS&V File"},
    {kCmdExportAscii, "ASC&II File"},
    {kMenuSeparator, nullptr},
    {kCmdExportJsonLines, "&JSON Lines File"},
    {kCmdExportTsv, "&TSV File"},
    {kCmdExportSheet, "&Spreadsheet File"},
});
constexpr auto kEditMenu = std::to_array<CMenuItem>({
    {kCmdFind, "&Find...", "Ctrl+F"},
    {kCmdFindNext, "Find &Next", "F3"},
    {kCmdFindPrevious, "Find &Previous", "Shift+F3"},
    {kMenuSeparator, nullptr},
    {kCmdGoToTime, "&Go to Time...", "Ctrl+G"},
    {kMenuSeparator, nullptr},
    {kCmdToggleBookmark, "Toggle &Bookmark", "F2"},
    {kCmdNextBookmark, "Next Boo&kmark", "F4"},
    {kCmdPreviousBookmark, "Previous Bookm&ark", "Shift+F4"},
    {kCmdEditNote, "N&ote...", "Ctrl+E"},
    {kCmdAcknowledge, "A&cknowledge", "Ctrl+K"},
    {kCmdWithdrawAcknowledgement, "&Withdraw Acknowledgement"},
});
constexpr auto kOptionsMenu = std::to_array<CMenuItem>({
    {kCmdSettings, "&Settings"},
    {kMenuSeparator, nullptr},
    {kCmdWatch, "&Watch", nullptr, EMenuItemKind::kToggle},
    {kCmdWatchInterval, "Watch &Interval..."},
    {kCmdWatchArchive, "Watch &Archive..."},
});
constexpr auto kHelpMenu = std::to_array<CMenuItem>({
    {kCmdHelp, "&Help..."},
    {kMenuSeparator, nullptr},
    {kCmdAbout, "&About..."},
});
constexpr auto kMainMenu = std::to_array<CMenuDefinition>({
    {"&File", kFileMenu},
    {"&Export", kExportMenu},
    // Alt+O is the Open File button's.
    {"O&ptions", kOptionsMenu},
    // The desktop program's own menus after the station tool's (whose order
    // stays); Alt+E stays the Export menu's.
    {"E&dit", kEditMenu},
    // Its items are the toggles of the list area's panes, made with the
    // panes (quellon_dlg_layout.cpp).
    {kViewMenuTitle, {}},
    {"&Help", kHelpMenu},
});

}  // namespace

const CDialogTemplate& MainWindowTemplate() {
    return kMainTemplate;
}

std::span<const CMenuDefinition> MainMenu() {
    return kMainMenu;
}

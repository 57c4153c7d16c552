/*
 * Holds the main window's layout and menus as constant tables, with no widgets made here.
 * MainWindowTemplate() hands out the controls with their places, and MainMenu() the menus, which
 * BuildMainMenu() walks in order to make the menu bar. Texts are only marked for translation by
 * QT_TRANSLATE_NOOP and stay in English in the tables, so whoever shows them has to translate
 * them.
 */
#include "gui/app/main_window_template.h"

#include <array>

#include "gui/view/column_widgets.h"
#include "gui/view/priority_widgets.h"

namespace {

using K = EControlKind;

// The check boxes' captions and ids come from the column and priority tables, so the template
// cannot drift from them. As the calls are evaluated at compile time, an index outside a table
// stops the build.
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

// A row gives id, kind, caption, left, top, width and height, then a style where one is needed.
// The "Show Items" box at 60, 84, sized 175 by 90, thus ends at 235, 174, and its check boxes must
// stay inside: the lowest row ends at 156 + 10 = 166. Moving a group box means moving its contents
// too, as all places count from the same origin. A drop-down's height is not that of its closed
// field: the address ones stand 14 apart but are 95 or more high.
constexpr auto kMainControls = std::to_array<CDialogControl>({
    {kIdOpenCpu, K::kPushButton, QT_TRANSLATE_NOOP("CQuellonDlg", "Open &CPU"), 6, 6, 50, 25},
    {kIdOpenFile, K::kDefPushButton, QT_TRANSLATE_NOOP("CQuellonDlg", "&Open File"), 6, 48, 50, 25},
    {kIdUpdate, K::kDefPushButton, QT_TRANSLATE_NOOP("CQuellonDlg", "&Update"), 5, 90, 50, 84},
    {kIdExit, K::kDefPushButton, QT_TRANSLATE_NOOP("CQuellonDlg", "E&xit"), 6, 186, 50, 25},
    {kIdInfoList, K::kListBox, nullptr, 60, 5, 175, 70},
    {kNoId, K::kEtchedLine, nullptr, 5, 80, 228, 1},
    {kNoId, K::kGroupBox, QT_TRANSLATE_NOOP("CQuellonDlg", "Show Items"), 60, 84, 175, 90},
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
    {kIdFilterGroup, K::kGroupBox, QT_TRANSLATE_NOOP("CQuellonDlg", "Select Diagnostics Filter"),
     60, 180, 175, 216},
    {kIdDisableRadio, K::kRadioButton, QT_TRANSLATE_NOOP("CQuellonDlg", "Disable Filter"), 70, 190,
     56, 10},
    {1063, K::kEtchedLine, nullptr, 66, 204, 161, 1},
    {kIdAddressRadio, K::kRadioButton, QT_TRANSLATE_NOOP("CQuellonDlg", "Address"), 70, 214, 41,
     10},
    {kIdAddressType, K::kDropDownCombo, nullptr, 126, 210, 95, 105},
    {kIdAddressModule, K::kDropDownCombo, nullptr, 126, 224, 95, 195},
    {kIdAddressSignal, K::kDropDownCombo, nullptr, 126, 238, 95, 165},
    {kIdAddressSubSignal, K::kDropDownCombo, nullptr, 126, 252, 95, 100},
    {1065, K::kEtchedLine, nullptr, 66, 270, 162, 1},
    {kIdEventRadio, K::kRadioButton, QT_TRANSLATE_NOOP("CQuellonDlg", "Event"), 70, 278, 35, 10},
    {kIdEventCodeEdit, K::kEdit, nullptr, 186, 276, 40, 14, kStyleRightAligned},
    {kIdEventTextEdit, K::kEdit, nullptr, 132, 294, 95, 14, kStyleDisabled},
    {1066, K::kEtchedLine, nullptr, 66, 312, 162, 1},
    {kIdPriorityRadio, K::kRadioButton, QT_TRANSLATE_NOOP("CQuellonDlg", "Priority"), 72, 318, 36,
     10},
    {PriorityCheck(kPrioDebug), K::kCheckBox, PriorityCaption(kPrioDebug), 114, 318, 34, 10},
    {PriorityCheck(kPrioInfo), K::kCheckBox, PriorityCaption(kPrioInfo), 162, 318, 51, 10},
    {PriorityCheck(kPrioWarn), K::kCheckBox, PriorityCaption(kPrioWarn), 114, 330, 43, 10},
    {PriorityCheck(kPrioError), K::kCheckBox, PriorityCaption(kPrioError), 162, 330, 31, 10},
    {PriorityCheck(kPrioFatal), K::kCheckBox, PriorityCaption(kPrioFatal), 114, 342, 48, 10},
    {PriorityCheck(kPrioUnknown), K::kCheckBox, PriorityCaption(kPrioUnknown), 162, 342, 65, 10},
    {1067, K::kEtchedLine, nullptr, 66, 354, 162, 1},
    {kIdTaskIdRadio, K::kRadioButton, QT_TRANSLATE_NOOP("CQuellonDlg", "TaskId"), 72, 360, 38, 10},
    {kIdTaskIdEdit, K::kEdit, nullptr, 192, 360, 35, 14, kStyleRightAligned},
    {kIdTaskCombo, K::kDropDownCombo, nullptr, 132, 376, 95, 160},
    {kIdEventList, K::kCustom, "List2", 240, 6, 294, 264, kStyleUntranslated},
    {kIdLayoutFrame, K::kGroupBox, nullptr, 0, 0, 612, 414, kStyleHidden},
});

// The last field is the translation context. It has to match the one in the captions'
// QT_TRANSLATE_NOOP, or their translations are not found.
constexpr CDialogTemplate kMainTemplate{713, 423, kMainControls, "CQuellonDlg"};

// A row gives id, text, shortcut and kind; the last two may be left out, but a row that names a
// kind must write nullptr for a missing shortcut. The letters after "&" differ within the menu,
// which is why "Pr&int" takes the i: P is Report's and R is Recent Files'.
constexpr auto kFileMenu = std::to_array<CMenuItem>({
    {kCmdOpenCpu, QT_TRANSLATE_NOOP("MainMenu", "Open &CPU...")},
    {kCmdOpenFile, QT_TRANSLATE_NOOP("MainMenu", "&Open File..."), "Ctrl+O"},
    {kCmdOpenArchive, QT_TRANSLATE_NOOP("MainMenu", "Open Arc&hive..."), "Ctrl+Shift+O"},
    {kCmdRecentFiles, QT_TRANSLATE_NOOP("MainMenu", "&Recent Files"), nullptr,
     EMenuItemKind::kSubmenu},
    {kMenuSeparator, nullptr},
    {kCmdUpdate, QT_TRANSLATE_NOOP("MainMenu", "&Update"), "F5"},
    {kCmdCompareWith, QT_TRANSLATE_NOOP("MainMenu", "Compare &with...")},
    {kMenuSeparator, nullptr},
    {kCmdSaveAs, QT_TRANSLATE_NOOP("MainMenu", "Save &As...")},
    {kCmdClose, QT_TRANSLATE_NOOP("MainMenu", "C&lose")},  // C is Open CPU's
    {kMenuSeparator, nullptr},
    {kCmdReport, QT_TRANSLATE_NOOP("MainMenu", "Re&port...")},
    {kCmdSaveReportPdf, QT_TRANSLATE_NOOP("MainMenu", "Save Report as P&DF...")},
    {kCmdPrintReport, QT_TRANSLATE_NOOP("MainMenu", "Pr&int Report...")},
    {kMenuSeparator, nullptr},
    {kCmdExit, QT_TRANSLATE_NOOP("MainMenu", "E&xit")},
});
constexpr auto kExportMenu = std::to_array<CMenuItem>({
    {kCmdExportCsv, QT_TRANSLATE_NOOP("MainMenu", "CS&V File")},
    {kCmdExportAscii, QT_TRANSLATE_NOOP("MainMenu", "ASC&II File")},
    {kMenuSeparator, nullptr},
    {kCmdExportJsonLines, QT_TRANSLATE_NOOP("MainMenu", "&JSON Lines File")},
    {kCmdExportTsv, QT_TRANSLATE_NOOP("MainMenu", "&TSV File")},
    {kCmdExportSheet, QT_TRANSLATE_NOOP("MainMenu", "&Spreadsheet File")},
});
// Shift turns a step around: F3 and F4 go forward, Shift+F3 and Shift+F4 back. Shortcuts hold for
// the whole window, so a new one must differ from those of every menu; Qt triggers neither of two
// actions that share a key.
constexpr auto kEditMenu = std::to_array<CMenuItem>({
    {kCmdFind, QT_TRANSLATE_NOOP("MainMenu", "&Find..."), "Ctrl+F"},
    {kCmdFindNext, QT_TRANSLATE_NOOP("MainMenu", "Find &Next"), "F3"},
    {kCmdFindPrevious, QT_TRANSLATE_NOOP("MainMenu", "Find &Previous"), "Shift+F3"},
    {kMenuSeparator, nullptr},
    {kCmdGoToTime, QT_TRANSLATE_NOOP("MainMenu", "&Go to Time..."), "Ctrl+G"},
    {kMenuSeparator, nullptr},
    {kCmdToggleBookmark, QT_TRANSLATE_NOOP("MainMenu", "Toggle &Bookmark"), "F2"},
    {kCmdNextBookmark, QT_TRANSLATE_NOOP("MainMenu", "Next Boo&kmark"), "F4"},
    {kCmdPreviousBookmark, QT_TRANSLATE_NOOP("MainMenu", "Previous Bookm&ark"), "Shift+F4"},
    {kCmdEditNote, QT_TRANSLATE_NOOP("MainMenu", "N&ote..."), "Ctrl+E"},
    {kCmdAcknowledge, QT_TRANSLATE_NOOP("MainMenu", "A&cknowledge"), "Ctrl+K"},
    {kCmdWithdrawAcknowledgement, QT_TRANSLATE_NOOP("MainMenu", "&Withdraw Acknowledgement")},
});
// Watch is checkable through its kind. Language starts as an empty submenu, and CLanguageMenu adds
// the items.
constexpr auto kOptionsMenu = std::to_array<CMenuItem>({
    {kCmdSettings, QT_TRANSLATE_NOOP("MainMenu", "&Settings")},
    {kMenuSeparator, nullptr},
    {kCmdWatch, QT_TRANSLATE_NOOP("MainMenu", "&Watch"), nullptr, EMenuItemKind::kToggle},
    {kCmdWatchInterval, QT_TRANSLATE_NOOP("MainMenu", "Watch &Interval...")},
    {kCmdWatchArchive, QT_TRANSLATE_NOOP("MainMenu", "Watch &Archive...")},
    {kMenuSeparator, nullptr},
    {kCmdLanguage, QT_TRANSLATE_NOOP("MainMenu", "&Language"), nullptr, EMenuItemKind::kSubmenu},
});
// Ends in a separator on purpose: CPaneViews::AddToggle() appends the panes' toggles after it, so
// a row added below would land among them.
constexpr auto kViewMenu = std::to_array<CMenuItem>({
    {kCmdViewPlant, QT_TRANSLATE_NOOP("MainMenu", "&Plant..."), "Ctrl+Shift+P"},
    {kMenuSeparator, nullptr},
});
constexpr auto kHelpMenu = std::to_array<CMenuItem>({
    {kCmdHelp, QT_TRANSLATE_NOOP("MainMenu", "&Help...")},
    {kMenuSeparator, nullptr},
    {kCmdAbout, QT_TRANSLATE_NOOP("MainMenu", "&About...")},
});
// The order here is the order in the menu bar. The View title is a shared constant because
// MenuTitled() finds a menu by its exact text.
constexpr auto kMainMenu = std::to_array<CMenuDefinition>({
    {QT_TRANSLATE_NOOP("MainMenu", "&File"), kFileMenu},
    {QT_TRANSLATE_NOOP("MainMenu", "&Export"), kExportMenu},
    // Alt+O is the Open File button's.
    {QT_TRANSLATE_NOOP("MainMenu", "O&ptions"), kOptionsMenu},
    // The desktop program's own menus after the station tool's (whose order
    // stays); Alt+E stays the Export menu's.
    {QT_TRANSLATE_NOOP("MainMenu", "E&dit"), kEditMenu},
    // The plant overview, then the toggles of the list area's panes, made
    // with the panes (quellon_dlg_layout.cpp).
    {kViewMenuTitle, kViewMenu},
    {QT_TRANSLATE_NOOP("MainMenu", "&Help"), kHelpMenu},
});

}  // namespace

const CDialogTemplate& MainWindowTemplate() {
    return kMainTemplate;
}

// The span views a constant with static storage, so it stays valid for the whole run.
std::span<const CMenuDefinition> MainMenu() {
    return kMainMenu;
}

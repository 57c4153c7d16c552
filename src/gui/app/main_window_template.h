#pragma once
// The main window's layout (template 102) and its menu (129).
#include <QtGlobal>
#include <span>

#include "gui/kit/dialog_template.h"
#include "gui/view/main_window_controls.h"

// Commands of menu 129.
enum EMainCommand : int {
    kCmdExportCsv = 40001,
    kCmdExportAscii = 40002,
    kCmdExit = 40003,
    kCmdAbout = 40004,
    kCmdClose = 40005,
    kCmdHelp = 40006,
    kCmdSettings = 40008,
    kCmdSaveAs = 40010,
    kCmdOpenFile = 40013,
    kCmdOpenCpu = 40014,
    kCmdUpdate = 40015,
    // The desktop program's own commands, beside the station tool's.
    kCmdRecentFiles = 40101,  // the submenu of the files opened last
    kCmdFind = 40102,
    kCmdFindNext = 40103,
    kCmdFindPrevious = 40104,
    kCmdGoToTime = 40105,
    kCmdViewTimeline = 40106,
    kCmdViewDetails = 40107,
    kCmdCompareWith = 40108,
    kCmdWatch = 40109,
    kCmdWatchInterval = 40110,
    kCmdReport = 40111,
    kCmdPrintReport = 40112,
    kCmdSaveReportPdf = 40113,
    kCmdWatchArchive = 40114,
    kCmdViewPlant = 40115,
    // The submenu of the languages, then one command each from the first.
    kCmdLanguage = 40120,
    kCmdLanguageFirst = 40121,
    // The archive's stations, and the users' marks of events.
    kCmdOpenArchive = 40130,
    kCmdToggleBookmark = 40131,
    kCmdNextBookmark = 40132,
    kCmdPreviousBookmark = 40133,
    kCmdEditNote = 40134,
    kCmdAcknowledge = 40135,
    kCmdWithdrawAcknowledgement = 40136,
    kCmdExportJsonLines = 40137,
    kCmdExportTsv = 40138,
    kCmdExportSheet = 40139,
};

inline constexpr int kMenuSeparator = 0;
// The menu of the toggles that show and hide the list area's panes.
inline constexpr const char* kViewMenuTitle = QT_TRANSLATE_NOOP("MainMenu", "&View");

// The file dialog of Open File, and of Compare with... which opens the same files.
inline constexpr const char* kEventFileFilter = "Quellon (*.bin)|*.bin|All Files (*.*)|*.*||";
inline constexpr const char* kEventFileExtension = ".bin";

enum class EMenuItemKind { kCommand, kToggle, kSubmenu };

// The menus' texts are translated in this context.
inline constexpr const char* kMenuTextContext = "MainMenu";

struct CMenuItem {
    int id;            // kMenuSeparator for a separator
    const char* text;  // in English, the source of its translation
    // The key that runs the command from anywhere in the window, as the
    // menu shows it; null for none.
    const char* shortcut = nullptr;
    EMenuItemKind kind = EMenuItemKind::kCommand;
};

struct CMenuDefinition {
    const char* title;
    std::span<const CMenuItem> items;
};

const CDialogTemplate& MainWindowTemplate();
std::span<const CMenuDefinition> MainMenu();

#pragma once
// The main window's layout (template 102) and its menu (129).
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
};

inline constexpr int kMenuSeparator = 0;

struct CMenuItem {
    int id;  // kMenuSeparator for a separator
    const char* text;
};

struct CMenuDefinition {
    const char* title;
    std::span<const CMenuItem> items;
};

const CDialogTemplate& MainWindowTemplate();
std::span<const CMenuDefinition> MainMenu();

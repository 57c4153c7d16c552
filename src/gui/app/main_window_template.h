#pragma once
// The main window's layout (template 102) and its menu (129).
#include <span>

#include "gui/kit/dialog_template.h"

// Controls of the main window that the program refers to.
enum EMainControl : int {
    kIdExit = 1,
    kIdOpenFile = 1000,
    kIdInfoList = 1006,
    kIdUpdate = 1012,
    kIdAddressRadio = 1013,
    kIdEventRadio = 1014,
    kIdEventCodeEdit = 1015,
    kIdAddressType = 1016,
    kIdAddressModule = 1017,
    kIdAddressSignal = 1018,
    kIdAddressSubSignal = 1019,
    kIdDisableRadio = 1020,
    kIdEventTextEdit = 1021,
    kIdTaskIdEdit = 1022,
    kIdPriorityRadio = 1029,
    kIdTaskIdRadio = 1031,
    kIdOpenCpu = 1032,
    kIdEventList = 1040,
    kIdTaskCombo = 1047,
    kIdLayoutFrame = 1054,
    kIdFilterGroup = 1064,
};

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

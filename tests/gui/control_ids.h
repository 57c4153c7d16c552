#pragma once
// The ids of the desktop program's windows, controls and commands, as its
// dialog templates and menu give them, written once for every test: a test
// names the control it works, and a changed id in the program shows as a
// failing test here rather than passing unnoticed with the program's own
// constant.
namespace ids {

// The main window (template 102) and its controls.
namespace main {
inline constexpr int kWindow = 102;
inline constexpr int kExit = 1;
inline constexpr int kOpenFile = 1000;
inline constexpr int kInfoList = 1006;
inline constexpr int kUpdate = 1012;
inline constexpr int kOpenCpu = 1032;
inline constexpr int kEventList = 1040;
inline constexpr int kLayoutFrame = 1054;  // hidden: the smallest size of the window
inline constexpr int kFilterGroup = 1064;  // "Select Diagnostics Filter", the lowest
inline constexpr int kWatchCheck = 1101;
// The filter panel.
inline constexpr int kAddressRadio = 1013;
inline constexpr int kEventRadio = 1014;
inline constexpr int kEventCodeEdit = 1015;
inline constexpr int kAddressType = 1016;
inline constexpr int kAddressModule = 1017;
inline constexpr int kAddressSignal = 1018;
inline constexpr int kAddressSubSignal = 1019;
inline constexpr int kDisableRadio = 1020;
inline constexpr int kEventTextEdit = 1021;
inline constexpr int kTaskIdEdit = 1022;
inline constexpr int kPriorityRadio = 1029;
inline constexpr int kTaskIdRadio = 1031;
inline constexpr int kTaskCombo = 1047;
// The priority check boxes.
inline constexpr int kDetailCheck = 1035;
inline constexpr int kInformationCheck = 1024;
inline constexpr int kWarningCheck = 1025;
inline constexpr int kErrorCheck = 1026;
inline constexpr int kFatalErrorCheck = 1027;
inline constexpr int kUnknownCodeCheck = 1030;
// The column check boxes.
inline constexpr int kCntrCheck = 1045;
inline constexpr int kDateCheck = 1033;
inline constexpr int kTimeCheck = 1007;
inline constexpr int kMsCheck = 1038;
inline constexpr int kUsCheck = 1042;
inline constexpr int kIdCheck = 1011;
inline constexpr int kNameCheck = 1023;
inline constexpr int kAdrCheck = 1008;
inline constexpr int kPrioCheck = 1028;
inline constexpr int kCodeCheck = 1009;
inline constexpr int kTextCheck = 1010;
inline constexpr int kRepCheck = 1036;
inline constexpr int kAddInfoCheck = 1034;
}  // namespace main

// The main window's menu (129) and its commands.
namespace menu {
inline constexpr int kMenuBar = 129;
inline constexpr int kExportCsv = 40001;
inline constexpr int kExportAscii = 40002;
inline constexpr int kExit = 40003;
inline constexpr int kAbout = 40004;
inline constexpr int kClose = 40005;
inline constexpr int kHelp = 40006;
inline constexpr int kSettings = 40008;
inline constexpr int kSaveAs = 40010;
inline constexpr int kOpenFile = 40013;
inline constexpr int kOpenCpu = 40014;
inline constexpr int kUpdate = 40015;
// The desktop program's own commands.
inline constexpr int kRecentFiles = 40101;
inline constexpr int kFind = 40102;
inline constexpr int kFindNext = 40103;
inline constexpr int kFindPrevious = 40104;
inline constexpr int kGoToTime = 40105;
inline constexpr int kViewTimeline = 40106;
inline constexpr int kViewDetails = 40107;
// An archive's stations, and the marks of events.
inline constexpr int kOpenArchive = 40130;
inline constexpr int kToggleBookmark = 40131;
inline constexpr int kNextBookmark = 40132;
inline constexpr int kPreviousBookmark = 40133;
inline constexpr int kEditNote = 40134;
inline constexpr int kAcknowledge = 40135;
inline constexpr int kWithdrawAcknowledgement = 40136;
inline constexpr int kExportJsonLines = 40137;
inline constexpr int kExportTsv = 40138;
inline constexpr int kExportSheet = 40139;
}  // namespace menu

// The CPU selection dialog of Open CPU (template 130).
namespace open_cpu {
inline constexpr int kDialog = 130;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kAddress = 1033;
inline constexpr int kUserName = 1048;
inline constexpr int kAll = 1035;
inline constexpr int kCpuRam = 1037;
inline constexpr int kSocketRam = 1039;
inline constexpr int kCpuFlash = 1041;
inline constexpr int kSocketFlash = 1043;
}  // namespace open_cpu

// The settings dialog (template 136).
namespace settings {
inline constexpr int kDialog = 136;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kPassword = 1049;
inline constexpr int kSepCsv = 1052;
inline constexpr int kSepAscii = 1053;
}  // namespace settings

// The About box (template 100).
namespace about {
inline constexpr int kDialog = 100;
inline constexpr int kOk = 1;
inline constexpr int kVersion = 1053;
}  // namespace about

// The progress window (template 133).
namespace progress {
inline constexpr int kWindow = 133;
inline constexpr int kAccess = 1047;
inline constexpr int kBar = 1049;
inline constexpr int kDbSize = 1050;
inline constexpr int kRecords = 1051;
}  // namespace progress

}  // namespace ids

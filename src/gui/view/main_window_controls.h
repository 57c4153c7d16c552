#pragma once
// The ids of the main window's controls that the program refers to: its
// layout (the application) builds them, the filter panel binds its own among
// them. The check boxes of the columns and of the priority levels have their
// ids in column_widgets.h and priority_widgets.h.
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
    // The desktop program's own controls beside the station tool's: the
    // watch's check box below the buttons.
    kIdWatchCheck = 1101,
};

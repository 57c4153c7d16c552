/*
 * Supplies a fixed table that ties message codes to the priority, kind of address and task they
 * are raised with. Each row's code is a class base plus a message number, worked out at compile
 * time, and the one function outside the unnamed namespace hands out a read-only view of the rows.
 * Nothing changes at run time, so there is no order of calls to keep. Rows run by class and then
 * by rising message number, but the numbers have gaps, so a message has to be found by its
 * eventCode and not by its position.
 */
#include "sample_catalog.h"

#include <array>

namespace {
using enum EAddressKind;
using namespace Prio;

// Class bases: the class number shifted left by ten bits. A message number below 1024 stays in the
// low ten bits when added; 1024 would carry into the class and turn C0 + 1024 into C1 + 0. For
// example, C1 + 3 is 0x403, and with kError (11) in the top nibble the event word is 0xB403.
constexpr uint16_t C0 = 0x000;
constexpr uint16_t C1 = 0x400;
constexpr uint16_t C2 = 0x800;
constexpr uint16_t C3 = 0xC00;

// Element type and length are deduced from the rows, so a row can be added without changing a
// count, but each one has to name CCatalogMessage for the deduction to work. The braces also
// reject a code that does not fit 16 bits when compiling. Gaps in the numbers carry meaning: C0 +
// 7 has no row, and the sample scenario raises 0x007 as a message the catalogue does not know.
constexpr std::array kMessages = {
    // Class 0: system and CPU.
    CCatalogMessage{C0 + 0, kInfo, CpuOwn, Task::kSysMon},
    CCatalogMessage{C0 + 1, kInfo, CpuOwn, Task::kSysMon},
    CCatalogMessage{C0 + 2, kInfo, CpuOwn, Task::kSysMon},
    CCatalogMessage{C0 + 3, kInfo, System, Task::kConfig},
    CCatalogMessage{C0 + 4, kWarn, System, Task::kConfig},
    CCatalogMessage{C0 + 5, kError, System, Task::kConfig},
    CCatalogMessage{C0 + 6, kInfo, System, Task::kConfig},
    CCatalogMessage{C0 + 8, kFatal, CpuOwn, Task::kWatchdog},
    CCatalogMessage{C0 + 9, kError, CpuOwn, Task::kWatchdog},
    CCatalogMessage{C0 + 10, kWarn, CpuOwn, Task::kSysMon},
    CCatalogMessage{C0 + 11, kWarn, System, Task::kSysMon},
    CCatalogMessage{C0 + 12, kInfo, System, Task::kSysMon},
    CCatalogMessage{C0 + 13, kWarn, System, Task::kSysMon},
    CCatalogMessage{C0 + 14, kError, System, Task::kFlashFs},
    CCatalogMessage{C0 + 15, kError, System, Task::kFlashFs},
    CCatalogMessage{C0 + 16, kInfo, System, Task::kEventLog},
    CCatalogMessage{C0 + 17, kWarn, System, Task::kTimeSync},
    CCatalogMessage{C0 + 18, kInfo, System, Task::kTimeSync},
    CCatalogMessage{C0 + 19, kInfo, System, Task::kTimeSync},
    CCatalogMessage{C0 + 20, kError, CpuOther, Task::kRedLink},
    CCatalogMessage{C0 + 21, kError, CpuOther, Task::kRedLink},
    CCatalogMessage{C0 + 22, kInfo, CpuOther, Task::kRedLink},
    CCatalogMessage{C0 + 23, kWarn, CpuOwn, Task::kSysMon},
    CCatalogMessage{C0 + 24, kFatal, CpuOwn, Task::kSysMon},
    CCatalogMessage{C0 + 26, kDebug, CpuOwn, Task::kSysMon},
    CCatalogMessage{C0 + 27, kWarn, System, Task::kEventLog},
    CCatalogMessage{C0 + 30, kInfo, CpuOwn, Task::kSysMon},
    CCatalogMessage{C0 + 31, kInfo, CpuOwn, Task::kSysMon},
    // Class 1: modules and I/O bus.
    CCatalogMessage{C1 + 0, kInfo, System, Task::kIoBusScan},
    CCatalogMessage{C1 + 1, kInfo, System, Task::kIoBusScan},
    CCatalogMessage{C1 + 2, kError, Module, Task::kIoBusScan},
    CCatalogMessage{C1 + 3, kError, Module, Task::kModMgr},
    CCatalogMessage{C1 + 4, kInfo, Module, Task::kModMgr},
    CCatalogMessage{C1 + 5, kInfo, Module, Task::kModMgr},
    CCatalogMessage{C1 + 6, kWarn, Module, Task::kModMgr},
    CCatalogMessage{C1 + 7, kError, Module, Task::kModMgr},
    CCatalogMessage{C1 + 8, kError, Module, Task::kIoBusScan},
    CCatalogMessage{C1 + 9, kInfo, Module, Task::kIoBusScan},
    CCatalogMessage{C1 + 10, kWarn, Module, Task::kModMgr},
    CCatalogMessage{C1 + 11, kError, System, Task::kIoBusScan},
    CCatalogMessage{C1 + 12, kWarn, System, Task::kIoBusScan},
    CCatalogMessage{C1 + 13, kWarn, System, Task::kIoBusScan},
    CCatalogMessage{C1 + 14, kError, Module, Task::kModMgr},
    CCatalogMessage{C1 + 15, kWarn, Module, Task::kModMgr},
    CCatalogMessage{C1 + 17, kDebug, Module, Task::kModMgr},
    CCatalogMessage{C1 + 18, kWarn, System, Task::kIoBusScan},
    CCatalogMessage{C1 + 20, kInfo, System, Task::kIoBusScan},
    // Class 2: signals.
    CCatalogMessage{C2 + 0, kError, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 1, kInfo, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 2, kError, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 3, kInfo, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 4, kWarn, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 5, kWarn, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 6, kInfo, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 7, kError, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 8, kInfo, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 9, kWarn, Signal, Task::kShell},
    CCatalogMessage{C2 + 10, kInfo, Signal, Task::kShell},
    CCatalogMessage{C2 + 11, kWarn, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 13, kInfo, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 14, kWarn, Signal, Task::kSigProc},
    CCatalogMessage{C2 + 15, kError, Signal, Task::kSigProc},
    // Class 3: communication.
    CCatalogMessage{C3 + 0, kInfo, Ethernet, Task::kEthDrv},
    CCatalogMessage{C3 + 1, kError, Ethernet, Task::kEthDrv},
    CCatalogMessage{C3 + 2, kDebug, Ethernet, Task::kEthDrv},
    CCatalogMessage{C3 + 3, kWarn, Ethernet, Task::kEthDrv},
    CCatalogMessage{C3 + 4, kError, Ethernet, Task::kEthDrv},
    CCatalogMessage{C3 + 5, kInfo, Ethernet, Task::kEthDrv},
    CCatalogMessage{C3 + 6, kInfo, Ethernet, Task::kModbusSrv},
    CCatalogMessage{C3 + 7, kInfo, Ethernet, Task::kModbusSrv},
    CCatalogMessage{C3 + 8, kWarn, Ethernet, Task::kModbusSrv},
    CCatalogMessage{C3 + 9, kWarn, Ethernet, Task::kModbusSrv},
    CCatalogMessage{C3 + 10, kInfo, Ethernet, Task::kFtpSrv},
    CCatalogMessage{C3 + 11, kWarn, Ethernet, Task::kFtpSrv},
    CCatalogMessage{C3 + 12, kInfo, Ethernet, Task::kFtpSrv},
    CCatalogMessage{C3 + 13, kWarn, Ethernet, Task::kFtpSrv},
    CCatalogMessage{C3 + 14, kWarn, Ethernet, Task::kTimeSync},
    CCatalogMessage{C3 + 15, kDebug, Ethernet, Task::kTimeSync},
    CCatalogMessage{C3 + 17, kError, Ethernet, Task::kEthDrv},
    CCatalogMessage{C3 + 18, kInfo, CpuOther, Task::kRedLink},
    CCatalogMessage{C3 + 19, kError, CpuOther, Task::kRedLink},
    CCatalogMessage{C3 + 20, kWarn, Ethernet, Task::kModbusSrv},
    CCatalogMessage{C3 + 21, kWarn, Ethernet, Task::kHttpSrv},
    CCatalogMessage{C3 + 22, kWarn, Ethernet, Task::kEthDrv},
};
}  // namespace

// The view stays valid for the whole run because kMessages has static storage, and callers have
// nothing to free. Its length comes from the array, so added rows are included without a change
// here.
std::span<const CCatalogMessage> SampleCatalogMessages() {
    return kMessages;
}

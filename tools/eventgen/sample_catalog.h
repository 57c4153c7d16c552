#pragma once
// What the bundled catalogue (data/catalog) defines, as the generator needs
// it: the task ids of ClassId.ini and, for every message of Class0.ini to
// Class3.ini, the priority, kind of address and task that raise it on a
// station. Keep this table and the INI files in step; a test compares them.
#include <cstdint>
#include <span>

// Priority codes of the event word's top nibble.
namespace Prio {
inline constexpr uint8_t kDebug = 2;
inline constexpr uint8_t kInfo = 5;
inline constexpr uint8_t kWarn = 8;
inline constexpr uint8_t kError = 11;
inline constexpr uint8_t kFatal = 14;
}  // namespace Prio

// Task ids in the order of ClassId.ini.
namespace Task {
enum : uint8_t {
    kSysMon,
    kIoBusScan,
    kModMgr,
    kSigProc,
    kEthDrv,
    kModbusSrv,
    kFtpSrv,
    kWatchdog,
    kEventLog,
    kConfig,
    kTimeSync,
    kRedLink,
    kFlashFs,
    kHttpSrv,
    kIdle,
    kShell,
    kCount  // number of named tasks
};
}  // namespace Task

enum class EAddressKind : uint8_t { CpuOwn, CpuOther, Module, Signal, Ethernet, System };

struct CCatalogMessage {
    uint16_t eventCode;  // class in bits 11-10, message number in bits 9-0
    uint8_t priority;
    EAddressKind address;
    uint8_t taskId;
};

std::span<const CCatalogMessage> SampleCatalogMessages();

// Address words by type (module 1 to 16, signal 0 to 15, sub-signal 0 to 15).
constexpr uint16_t CpuOwnAddress() {
    return 0x0000;
}
constexpr uint16_t CpuOtherAddress() {
    return 0x0100;
}
constexpr uint16_t ModuleAddress(unsigned module) {
    return static_cast<uint16_t>(0x1000 | ((module - 1) & 0xF) << 8);
}
constexpr uint16_t SignalAddress(unsigned module, unsigned signal, unsigned sub = 0) {
    return static_cast<uint16_t>(0x2000 | ((module - 1) & 0xF) << 8 | (signal & 0xF) << 4 |
                                 (sub & 0xF));
}
constexpr uint16_t EthernetAddress() {
    return 0x3000;
}
constexpr uint16_t SystemAddress() {
    return 0x4000;
}

// Event word from priority, class and message number.
constexpr uint16_t EventWord(uint8_t priority, unsigned eventClass, unsigned message) {
    return static_cast<uint16_t>((priority & 0xF) << 12 | (eventClass & 3) << 10 |
                                 (message & 0x3FF));
}

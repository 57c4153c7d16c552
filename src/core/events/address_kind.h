#pragma once
// The address word's parts as data: its type (bits 15 to 12), the module
// (bits 11 to 8, module number minus 1) and the signal (bits 7 to 4).
#include <array>
#include <cstddef>
#include <cstdint>

enum class EAddressKind : size_t { kCpu, kModule, kSignal, kEthernet, kSystem, kUnknown };
inline constexpr size_t kAddressKindCount = 6;

// The names scripts read ("cpu", "module", ...), in the order of the kinds.
inline constexpr std::array<const char*, kAddressKindCount> kAddressKindNames = {
    "cpu", "module", "signal", "ethernet", "system", "unknown"};

constexpr EAddressKind AddressKindOf(uint16_t address) {
    const unsigned type = address >> 12;
    return type < 5 ? static_cast<EAddressKind>(type) : EAddressKind::kUnknown;
}

constexpr const char* AddressKindName(EAddressKind kind) {
    return kAddressKindNames[static_cast<size_t>(kind)];
}

// The module number, 1 to 16, of a module or signal address.
constexpr unsigned AddressModuleOf(uint16_t address) {
    return ((address >> 8) & 0xFu) + 1u;
}
// The signal number, 0 to 15, of a signal address.
constexpr unsigned AddressSignalOf(uint16_t address) {
    return (address >> 4) & 0xFu;
}
// A module or a signal address names a module.
constexpr bool AddressHasModule(EAddressKind kind) {
    return kind == EAddressKind::kModule || kind == EAddressKind::kSignal;
}

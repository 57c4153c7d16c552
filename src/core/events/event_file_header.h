#pragma once
// The 16-byte header that opens every event file: 0 version, 1 rollover count
// (how often the station's ring of slots has wrapped), 5 to 8 the station's
// IPv4 address, 9 the file code (which of its files this is).
#include <array>
#include <cstdint>
#include <optional>

#include "core/events/event_buffer.h"
#include "core/text/status.h"

inline constexpr int kSupportedVersion = 2;

struct CEventFileHeader {
    int version = 0;
    int rollover = 0;
    std::array<uint8_t, 4> stationIp{};
    int fileCode = 0;

    bool IsSupportedVersion() const { return version == kSupportedVersion; }
    // The oldest entries lie behind the gap of empty slots, not at slot 1.
    bool IsWrapped() const { return rollover != 0; }
};

// The header of the bytes; nullopt when they hold fewer than 16.
std::optional<CEventFileHeader> ReadEventFileHeader(const CEventBuffer& buffer);

// Whether the bytes can be listed at all: a header of 16 bytes of the
// supported version. The failure carries the message a refresh gives.
CStatus CheckListableHeader(const CEventBuffer& buffer);

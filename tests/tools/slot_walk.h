#pragma once
// Reads a generated event file back slot by slot along the layout its maker
// promised, independently of the decoder, so the tests see where entries,
// continuation slots and empty slots really lie.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CWalkEntry {
    size_t slot = 0;  // record slot number, from 1
    uint8_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    uint16_t ticks = 0;
    uint8_t taskId = 0;
    uint16_t address = 0;
    uint16_t eventWord = 0;
    uint8_t descriptor = 0;
    uint8_t repeat = 0;
    std::string info;  // the bytes of the continuation slots, cut to the length

    size_t Continuation() const { return ((descriptor & 0x7Fu) + 15u) / 16u; }
    bool Hex() const { return (descriptor & 0x80) != 0; }
    // Time as one number for ordering.
    uint64_t SortKey() const;
};

struct CWalkResult {
    std::vector<CWalkEntry> entries;  // in time order: back part, then front part
    std::vector<std::string> problems;
};

// Expects entries in slots 1..front, all-zero slots in the next `empty`
// slots, and entries in the last `back` slots, each part filled exactly.
CWalkResult WalkSlots(const std::string& bytes, size_t front, size_t empty, size_t back);

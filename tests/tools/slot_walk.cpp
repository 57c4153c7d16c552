/*
 * Splits an event file's bytes into entries, using part sizes supplied by the caller. WalkSlots
 * first checks that the sizes add up, then that the gap is all zero, and then walks the back part
 * before the front so that entries come out in time order. Each step reads a record slot and uses
 * its descriptor to jump over the continuation slots. Anything out of place is added to the
 * result's problems instead of being thrown.
 */
#include "slot_walk.h"

#include <algorithm>

namespace {

// Plain char may be signed, so without the cast a byte such as 0xC0 would widen to a negative
// number.
uint8_t Byte(const std::string& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]);
}
// The high byte comes first: 0x50 followed by 0x01 gives 0x5001.
uint16_t Word(const std::string& bytes, size_t offset) {
    return static_cast<uint16_t>(Byte(bytes, offset) << 8 | Byte(bytes, offset + 1));
}

bool SlotIsZero(const std::string& bytes, size_t slot) {
    const size_t offset = slot * 16;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + 16),
                       [](char c) { return c == 0; });
}

// Entries that fill slots first..last (inclusive) exactly.
void WalkPart(const std::string& bytes, size_t first, size_t last, CWalkResult& result) {
    size_t slot = first;
    // An empty part arrives with last one below first, so the loop does not run.
    while (slot <= last) {
        // The zero slot is reported but still read as an entry. Its descriptor is 0, so the walk
        // moves on by exactly one slot.
        if (SlotIsZero(bytes, slot)) {
            result.problems.push_back("empty slot " + std::to_string(slot) + " inside a part");
        }
        const size_t o = slot * 16;
        CWalkEntry e;
        e.slot = slot;
        e.year = Byte(bytes, o);
        e.month = Byte(bytes, o + 1);
        e.day = Byte(bytes, o + 2);
        e.hour = Byte(bytes, o + 3);
        e.minute = Byte(bytes, o + 4);
        e.second = Byte(bytes, o + 5);
        e.ticks = Word(bytes, o + 6);
        e.taskId = Byte(bytes, o + 9);
        e.address = Word(bytes, o + 10);
        e.eventWord = Word(bytes, o + 12);
        e.descriptor = Byte(bytes, o + 14);
        e.repeat = Byte(bytes, o + 15);
        // Last slot of this entry. A descriptor of 0x94 means 20 bytes and so 2 continuation
        // slots; from slot 5 the entry ends at 7 and the next one starts at 8.
        const size_t end = slot + e.Continuation();
        if (end > last) {
            result.problems.push_back("entry at slot " + std::to_string(slot) +
                                      " runs past its part (ends at " + std::to_string(end) +
                                      ", part ends at " + std::to_string(last) + ")");
            // After an overrun there is no reliable start for the next entry, so the rest of this
            // part is left unread.
            return;
        }
        e.info = bytes.substr((slot + 1) * 16, e.descriptor & 0x7Fu);
        result.entries.push_back(e);
        slot = end + 1;
    }
}

}  // namespace

// Two decimal digits per field and five for the ticks, so comparing numbers compares times.
// 11-06-30 14:05:09 with 0 ticks becomes 11063014050900000.
uint64_t CWalkEntry::SortKey() const {
    uint64_t key = year;
    for (unsigned v :
         {unsigned(month), unsigned(day), unsigned(hour), unsigned(minute), unsigned(second)}) {
        key = key * 100 + v;
    }
    return key * 100000 + ticks;
}

CWalkResult WalkSlots(const std::string& bytes, size_t front, size_t empty, size_t back) {
    CWalkResult result;
    // Slot 0 is the header and is not counted. For empty input the subtraction wraps to the
    // largest size_t, which no realistic sum of parts matches.
    const size_t slots = bytes.size() / 16 - 1;
    if (bytes.size() % 16 != 0 || front + empty + back != slots) {
        result.problems.push_back("file of " + std::to_string(bytes.size()) +
                                  " bytes does not hold the parts");
        return result;
    }
    for (size_t slot = front + 1; slot <= front + empty; ++slot) {
        if (!SlotIsZero(bytes, slot)) {
            result.problems.push_back("slot " + std::to_string(slot) + " should be empty");
        }
    }
    WalkPart(bytes, front + empty + 1, slots, result);
    WalkPart(bytes, 1, front, result);
    return result;
}

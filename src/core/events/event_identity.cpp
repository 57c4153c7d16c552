/*
 * Locates an entry inside a buffer and makes it comparable and hashable by content. At only sets
 * views into the buffer's memory, so an identity is usable only while that buffer lives. Hash and
 * operator== must leave out the same byte, or equal entries could get different hashes.
 */
#include "core/events/event_identity.h"

#include <algorithm>
#include <cstring>

#include "core/events/event_record.h"

namespace {

// The byte of a record slot that belongs to no identity.
constexpr size_t kUninterpretedByte = 8;

// Copying avoids an unaligned read; the value follows the machine's byte order.
uint64_t Load64(const uint8_t* bytes) {
    uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// splitmix64's finaliser: every input bit reaches every output bit.
uint64_t Mix(uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    value ^= value >> 31;
    return value;
}

uint64_t Combine(uint64_t hash, uint64_t value) {
    return Mix(hash ^ (value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2)));
}

}  // namespace

// The whole record slot must lie inside the buffer, because its byte 14 is read without a check. A
// descriptor of 0x94 means 20 bytes; if only 12 follow the slot, info holds 12.
CEventIdentity CEventIdentity::At(const CEventBuffer& buffer, uint64_t slotOffset) {
    CEventIdentity identity;
    identity.slot = buffer.Data() + slotOffset;
    const uint64_t infoStart = slotOffset + kSlotSize;
    const uint64_t available = buffer.GetLength() > infoStart ? buffer.GetLength() - infoStart : 0;
    const uint64_t length = std::min<uint64_t>(identity.slot[14] & 0x7Fu, available);
    identity.info = std::string_view(reinterpret_cast<const char*>(buffer.Data() + infoStart),
                                     static_cast<size_t>(length));
    return identity;
}

uint64_t CEventIdentity::Hash() const {
    uint8_t record[kSlotSize];
    std::memcpy(record, slot, kSlotSize);
    record[kUninterpretedByte] = 0;
    uint64_t hash = Combine(Mix(Load64(record)), Load64(record + 8));
    const auto* bytes = reinterpret_cast<const uint8_t*>(info.data());
    size_t offset = 0;
    for (; offset + 8 <= info.size(); offset += 8) {
        hash = Combine(hash, Load64(bytes + offset));
    }
    // For 20 information bytes the loop takes 16 and the tail 4. The zero fill alone would make a
    // short tail look like one ending in zeros, so the length is mixed in as well.
    uint8_t tail[8] = {};
    std::memcpy(tail, bytes + offset, info.size() - offset);
    return Combine(hash, Load64(tail) ^ (uint64_t{info.size()} << 56));
}

bool CEventIdentity::operator==(const CEventIdentity& other) const {
    return std::memcmp(slot, other.slot, kUninterpretedByte) == 0 &&
           std::memcmp(slot + kUninterpretedByte + 1, other.slot + kUninterpretedByte + 1,
                       kSlotSize - kUninterpretedByte - 1) == 0 &&
           info == other.info;
}

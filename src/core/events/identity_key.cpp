#include "core/events/identity_key.h"

#include "core/events/ring_walk.h"

namespace {

constexpr uint64_t kFnvOffsetBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;
constexpr size_t kUninterpretedByte = 8;
constexpr char kLowerHexDigits[] = "0123456789abcdef";

uint64_t FnvAdd(uint64_t hash, uint8_t byte) {
    return (hash ^ byte) * kFnvPrime;
}

}  // namespace

uint64_t IdentityKeyHash(const CEventIdentity& identity) {
    uint64_t hash = kFnvOffsetBasis;
    for (size_t i = 0; i < kSlotSize; ++i) {
        hash = FnvAdd(hash, i == kUninterpretedByte ? uint8_t{0} : identity.slot[i]);
    }
    for (const char byte : identity.info) {
        hash = FnvAdd(hash, static_cast<uint8_t>(byte));
    }
    return hash;
}

std::string IdentityKeyText(uint64_t hash, uint32_t occurrence) {
    std::string text(16, '0');
    for (int digit = 15; digit >= 0; --digit, hash >>= 4) {
        text[static_cast<size_t>(digit)] = kLowerHexDigits[hash & 0xF];
    }
    if (occurrence > 1) {
        text += '-';
        text += std::to_string(occurrence);
    }
    return text;
}

CRingIdentityKeys::CRingIdentityKeys(const CEventBuffer& buffer, bool wrapped) {
    std::unordered_map<uint64_t, uint32_t> seen;
    VisitRingEntries(buffer, wrapped, [&](const CEventRecord& record) {
        const uint64_t slotOffset = record.GetPosition() - kSlotSize;
        const uint64_t hash = IdentityKeyHash(CEventIdentity::At(buffer, slotOffset));
        const uint32_t occurrence = ++seen[hash];
        m_bySlot.emplace(static_cast<uint32_t>(slotOffset / kSlotSize),
                         CEntryKey{hash, occurrence});
    });
}

std::string CRingIdentityKeys::KeyOf(uint32_t slot) const {
    const auto found = m_bySlot.find(slot);
    return found == m_bySlot.end() ? std::string()
                                   : IdentityKeyText(found->second.hash, found->second.occurrence);
}

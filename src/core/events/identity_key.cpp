/*
 * Turns ring entries into key text and back. An entry's key combines the hash of its identity with
 * a count of equal hashes met so far in the walk, so it depends on the entries visited before it
 * and not on its slot alone. CRingIdentityKeys keeps hash and count for a whole load, while the
 * two lookups at the end first collect the hashes asked for and then format text only for entries
 * that have one of them. Both ways must number entries in the same walk order, or a key made by
 * one would name a different entry in the other.
 */
#include "core/events/identity_key.h"

#include <unordered_set>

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
    // Byte 8 is fed in as 0 rather than skipped: leaving it out would drop one multiplication and
    // change every key.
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
    // Fills from the last digit backwards, lowest four bits first, so leading zeros stay: 0x1F
    // becomes "000000000000001f". ParseIdentityKey relies on this fixed width.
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
        // The record's position lies one slot past its start, hence the subtraction; with 16-byte
        // slots, a start at offset 32 is slot 2.
        const uint64_t slotOffset = record.GetPosition() - kSlotSize;
        const uint64_t hash = IdentityKeyHash(CEventIdentity::At(buffer, slotOffset));
        // A new hash starts at 0, so its first entry gets 1. The count goes by hash, so even
        // different identities with one hash would get distinct keys.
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

std::optional<CIdentityKeyParts> ParseIdentityKey(std::string_view text) {
    constexpr size_t kDigits = 16;
    if (text.size() < kDigits) {
        return std::nullopt;
    }
    CIdentityKeyParts parts;
    for (size_t i = 0; i < kDigits; ++i) {
        const char c = text[i];
        // Upper-case digits are refused, so each key has one spelling only.
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (value < 0) {
            return std::nullopt;
        }
        parts.hash = (parts.hash << 4) | static_cast<uint64_t>(value);
    }
    if (text.size() == kDigits) {
        return parts;
    }
    // "-N" with N from 2 on, as IdentityKeyText writes it (no leading zero).
    const std::string_view number = text.substr(kDigits + 1);
    // At most nine digits are taken, so the sum below stays under 1,000,000,000 and cannot
    // overflow 32 bits.
    if (text[kDigits] != '-' || number.empty() || number.size() > 9 || number[0] == '0') {
        return std::nullopt;
    }
    uint32_t occurrence = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        occurrence = occurrence * 10 + static_cast<uint32_t>(c - '0');
    }
    // "-1" is refused because the first occurrence is written without a suffix.
    if (occurrence < 2) {
        return std::nullopt;
    }
    parts.occurrence = occurrence;
    return parts;
}

namespace {

// Walks the ring counting the occurrences of the hashes asked about; sees
// each entry whose hash is one of them, with its occurrence.
template <class Seen>
void VisitEntriesWithHashes(const CEventBuffer& buffer, bool wrapped,
                            const std::unordered_set<uint64_t>& hashes, Seen&& seen) {
    if (hashes.empty()) {
        return;
    }
    std::unordered_map<uint64_t, uint32_t> occurrences;
    VisitRingEntries(buffer, wrapped, [&](const CEventRecord& record) {
        const uint64_t slotOffset = record.GetPosition() - kSlotSize;
        const uint64_t hash = IdentityKeyHash(CEventIdentity::At(buffer, slotOffset));
        // Counting must include each entry with a wanted hash, even if the caller wants only a
        // later one; skipping any would shift the numbers after it.
        if (hashes.contains(hash)) {
            seen(static_cast<uint32_t>(slotOffset / kSlotSize), hash, ++occurrences[hash]);
        }
    });
}

}  // namespace

std::unordered_map<std::string, uint32_t> SlotsOfIdentityKeys(
    const CEventBuffer& buffer, bool wrapped, const std::vector<std::string>& keys) {
    std::unordered_map<std::string, uint32_t> slots;
    std::unordered_set<uint64_t> hashes;
    for (const std::string& key : keys) {
        if (const std::optional<CIdentityKeyParts> parts = ParseIdentityKey(key)) {
            hashes.insert(parts->hash);
        }
    }
    // A hash selects all its occurrences: for a key ending in "-3" the walk also reports the first
    // and second, and only comparing the full text drops them.
    const std::unordered_set<std::string> wanted(keys.begin(), keys.end());
    VisitEntriesWithHashes(buffer, wrapped, hashes,
                           [&](uint32_t slot, uint64_t hash, uint32_t occurrence) {
                               std::string key = IdentityKeyText(hash, occurrence);
                               if (wanted.contains(key)) {
                                   slots.emplace(std::move(key), slot);
                               }
                           });
    return slots;
}

std::vector<std::string> IdentityKeysOfSlots(const CEventBuffer& buffer, bool wrapped,
                                             const std::vector<uint32_t>& slots) {
    std::unordered_set<uint64_t> hashes;
    const uint64_t slotCount = buffer.GetLength() / kSlotSize;
    for (const uint32_t slot : slots) {
        // Slot 0 is the header, and a slot past the last whole one has no bytes to hash; both end
        // up with an empty key.
        if (slot >= 1 && slot < slotCount) {
            hashes.insert(IdentityKeyHash(CEventIdentity::At(buffer, uint64_t{slot} * kSlotSize)));
        }
    }
    std::unordered_map<uint32_t, std::string> bySlot;
    VisitEntriesWithHashes(buffer, wrapped, hashes,
                           [&](uint32_t slot, uint64_t hash, uint32_t occurrence) {
                               bySlot.emplace(slot, IdentityKeyText(hash, occurrence));
                           });
    std::vector<std::string> keys;
    keys.reserve(slots.size());
    // One key per requested slot, repeats included, so keys[i] always belongs to slots[i].
    for (const uint32_t slot : slots) {
        const auto found = bySlot.find(slot);
        keys.push_back(found == bySlot.end() ? std::string() : found->second);
    }
    return keys;
}

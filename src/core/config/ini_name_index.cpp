#include "core/config/ini_name_index.h"

#include <utility>

uint32_t CIniNameIndex::HashOf(uint32_t group, std::string_view name) {
    // The group's number mixed in, then the bits spread (the finisher of
    // MurmurHash3), so that neighbouring slots do not fill in runs.
    uint32_t hash = IniNameHash(name) ^ (group * 0x9E3779B9u);
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash;
}

void CIniNameIndex::Grow() {
    if ((m_used + 1) * 2 <= m_slots.size()) {
        return;
    }
    std::vector<CSlot> slots(m_slots.empty() ? 16 : m_slots.size() * 2);
    const size_t mask = slots.size() - 1;
    for (const CSlot& slot : m_slots) {
        if (slot.number == kNone) {
            continue;
        }
        size_t i = slot.hash & mask;
        while (slots[i].number != kNone) {
            i = (i + 1) & mask;
        }
        slots[i] = slot;
    }
    m_slots = std::move(slots);
}

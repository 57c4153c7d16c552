#pragma once
// Names to numbers, with the private-profile comparison of names, built once
// per INI document so that each lookup costs the same however many keys the
// file holds. The names are not copied: the caller tells the name a stored
// number stands for, so a catalogue of 100,000 keys costs a few megabytes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/config/ini_line.h"

class CIniNameIndex {
  public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The number stored for the name in the group, or kNone. nameOf(number)
    // gives the name a stored number was stored under.
    template <class NameOf>
    uint32_t Find(uint32_t group, std::string_view name, const NameOf& nameOf) const {
        if (m_slots.empty()) {
            return kNone;
        }
        const uint32_t hash = HashOf(group, name);
        for (size_t i = hash & Mask(); m_slots[i].number != kNone; i = (i + 1) & Mask()) {
            const CSlot& slot = m_slots[i];
            if (slot.hash == hash && slot.group == group &&
                IniNamesEqual(nameOf(slot.number), name)) {
                return slot.number;
            }
        }
        return kNone;
    }

    // Stores the number for the name in the group unless the group holds the
    // name already: the first of a name wins, as in a lookup line by line.
    template <class NameOf>
    void Insert(uint32_t group, std::string_view name, uint32_t number, const NameOf& nameOf) {
        if (Find(group, name, nameOf) != kNone) {
            return;
        }
        Grow();
        const uint32_t hash = HashOf(group, name);
        size_t i = hash & Mask();
        while (m_slots[i].number != kNone) {
            i = (i + 1) & Mask();
        }
        m_slots[i] = {hash, group, number};
        ++m_used;
    }

  private:
    struct CSlot {
        uint32_t hash = 0;
        uint32_t group = 0;
        uint32_t number = kNone;
    };
    static uint32_t HashOf(uint32_t group, std::string_view name);
    size_t Mask() const { return m_slots.size() - 1; }
    // Keeps at least half of the slots free, so that probe runs stay short.
    void Grow();

    std::vector<CSlot> m_slots;  // a power of two of them, or none
    size_t m_used = 0;
};

#pragma once
// The record slots of a load's entries in time order, about a byte per
// entry: each as its step from the slot before (an entry follows the one
// before it, its continuation slots between them), the few steps beyond a
// byte (where the ring wraps, a run of empty slots) kept whole, and every
// block of entries beginning with its slot. What the comparison of two
// loads walks again and again, without four bytes per entry of each load.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/events/event_buffer.h"

class CEntrySlots {
  public:
    // Entries per block: a cursor starts at a block and steps on from there.
    static constexpr size_t kBlock = 4096;

    // Room for that many entries, so the list never moves while it grows
    // (room never filled costs address space, not memory).
    void Reserve(size_t entries) { m_steps.reserve(entries); }
    void Add(uint32_t slot);
    size_t Count() const { return m_count; }

    // Reads the slots on from an entry, one after another.
    class CCursor {
      public:
        CCursor(const CEntrySlots& slots, size_t index);
        uint32_t Slot() const { return m_slot; }
        void Next();

      private:
        const CEntrySlots* m_slots;
        size_t m_index;
        size_t m_far;
        uint32_t m_slot = 0;
    };

    // The slots of entries begin to end - 1, four bytes each.
    std::vector<uint32_t> Slots(size_t begin, size_t end) const;

  private:
    std::vector<uint8_t> m_steps;        // per entry; 0: its slot is in m_far
    std::vector<uint32_t> m_far;         // slots of the steps beyond a byte, in order
    std::vector<uint32_t> m_blockFirst;  // per block: the slot of its first entry
    std::vector<uint32_t> m_blockFar;    // per block: where its slots in m_far begin
    size_t m_count = 0;
    uint32_t m_last = 0;
};

// Every entry of the buffer's ring, in the order the walk meets them; none
// without a readable header of the supported version.
CEntrySlots EntrySlotsOf(const CEventBuffer& buffer);

/*
 * Packs the slots of a ring's entries into about a byte each and unpacks them through a cursor.
 * Add and Next must take the same branches in the same order, since only the zero steps passed
 * tell which m_far slot comes next. EntrySlotsOf fills the list from a ring walk.
 */
#include "core/events/entry_slots.h"

#include "core/events/event_file_header.h"
#include "core/events/event_record.h"
#include "core/events/ring_walk.h"

void CEntrySlots::Add(uint32_t slot) {
    if (m_count % kBlock == 0) {
        m_blockFirst.push_back(slot);
        m_blockFar.push_back(static_cast<uint32_t>(m_far.size()));
        // Keeps m_steps at one per entry; this slot is read from m_blockFirst, not m_far.
        m_steps.push_back(0);
    } else if (slot > m_last && slot - m_last <= UINT8_MAX) {
        m_steps.push_back(static_cast<uint8_t>(slot - m_last));
    } else {
        // After slot 10, slot 265 is step 255, but 266 or a slot not above 10 lands here.
        m_steps.push_back(0);
        m_far.push_back(slot);
    }
    m_last = slot;
    ++m_count;
}

// Index 5000 starts at entry 4096 and takes 904 steps.
CEntrySlots::CCursor::CCursor(const CEntrySlots& slots, size_t index)
    : m_slots(&slots), m_index(index / kBlock * kBlock), m_far(0) {
    if (m_index < slots.m_count) {
        m_slot = slots.m_blockFirst[m_index / kBlock];
        m_far = slots.m_blockFar[m_index / kBlock];
    }
    while (m_index < index) {
        Next();
    }
}

void CEntrySlots::CCursor::Next() {
    if (++m_index >= m_slots->m_count) {
        return;
    }
    if (m_index % kBlock == 0) {
        m_slot = m_slots->m_blockFirst[m_index / kBlock];
        m_far = m_slots->m_blockFar[m_index / kBlock];
    } else if (const uint8_t step = m_slots->m_steps[m_index]; step != 0) {
        m_slot += step;
    } else {
        m_slot = m_slots->m_far[m_far++];
    }
}

// An end beyond Count() would repeat a slot, as Next then leaves it unchanged.
std::vector<uint32_t> CEntrySlots::Slots(size_t begin, size_t end) const {
    std::vector<uint32_t> slots;
    slots.reserve(end > begin ? end - begin : 0);
    for (CCursor cursor(*this, begin); slots.size() + begin < end; cursor.Next()) {
        slots.push_back(cursor.Slot());
    }
    return slots;
}

CEntrySlots EntrySlotsOf(const CEventBuffer& buffer) {
    CEntrySlots slots;
    const std::optional<CEventFileHeader> header = ReadEventFileHeader(buffer);
    if (!header || !header->IsSupportedVersion()) {
        return slots;
    }
    // No more entries than slots.
    slots.Reserve(static_cast<size_t>(buffer.GetLength() / kSlotSize));
    VisitRingEntries(buffer, header->IsWrapped(), [&slots](const CEventRecord& record) {
        // A record's position is just behind its slot: 3 * kSlotSize means slot 2.
        slots.Add(static_cast<uint32_t>(record.GetPosition() / kSlotSize - 1));
    });
    return slots;
}

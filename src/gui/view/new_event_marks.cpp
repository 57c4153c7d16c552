#include "gui/view/new_event_marks.h"

#include <cstring>

#include "core/events/event_record.h"

CNewEventMarks CNewEventMarks::Between(const CEventBuffer& previous, const CEventBuffer& current) {
    CNewEventMarks marks;
    if (previous.IsEmpty()) {
        return marks;
    }
    const uint64_t slots = current.GetLength() / kSlotSize;
    marks.m_changed.assign(static_cast<size_t>(slots), false);
    const uint64_t previousSlots = previous.GetLength() / kSlotSize;
    for (uint64_t slot = 1; slot < slots; ++slot) {
        const uint64_t offset = slot * kSlotSize;
        // A slot the previous bytes did not have at all is new as well.
        const bool changed =
            slot >= previousSlots ||
            std::memcmp(previous.Data() + offset, current.Data() + offset, kSlotSize) != 0;
        marks.m_changed[static_cast<size_t>(slot)] = changed;
    }
    return marks;
}

#pragma once
// Which rows the list highlights as new: the entries that arrived since the
// previous load of the same source. A load from the source (Update, or the
// reload after Open) decides them by comparing the bytes it read with the
// bytes of the load before, slot by slot: the station writes a new event
// into slots it did not hold before, while the slots of older events stay
// as they were. A re-filter reads the same bytes again and keeps the marks
// of the load; the count "new: n" of the info lines follows its own rules.
#include <cstdint>
#include <vector>

#include "core/events/event_buffer.h"

class CNewEventMarks {
  public:
    // No previous load of the source (a first look, or after Close): nothing
    // is new, since there is nothing it could be new against.
    static CNewEventMarks None() { return {}; }
    static CNewEventMarks Between(const CEventBuffer& previous, const CEventBuffer& current);

    // The entry whose record slot has this index (1 = directly behind the
    // header) arrived since the previous load.
    bool IsNew(uint32_t slot) const { return slot < m_changed.size() && m_changed[slot]; }

  private:
    // One flag per slot of the current bytes; slot 0 is the header.
    std::vector<bool> m_changed;
};

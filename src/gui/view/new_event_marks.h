#pragma once
// Which rows the list highlights as new: the events of the last load that
// the load before it did not hold. An event is known by its record, not by
// its slot or counter, so a ring that wrapped in between or a station that
// was cleared is told right: an event that stayed is never marked, wherever
// it lies now, and an event that took an older one's slot always is. A
// re-filter reads the same bytes again and keeps the marks of the load; the
// count "new: n" of the info lines follows its own rules.
#include <cstdint>

#include "core/events/event_buffer.h"
#include "core/events/history_comparison.h"

class CNewEventMarks {
  public:
    // No previous load of the source (a first look, or after Close): nothing
    // is new, since there is nothing it could be new against.
    static CNewEventMarks None() { return {}; }
    // A load against the one before it (an Update of the same source).
    static CNewEventMarks Between(const CEventBuffer& previous, const CEventBuffer& current);
    // Marks of a comparison made elsewhere: on a fetch's own thread, or
    // against an earlier file the user chose.
    static CNewEventMarks Of(CHistoryComparison comparison);

    // The entry whose record slot has this index (1 = directly behind the
    // header) was not in the earlier load.
    bool IsNew(uint32_t slot) const { return m_comparison.IsNew(slot); }
    // Events new since the earlier load: none lets a count of the marked
    // rows end at once.
    size_t NewCount() const { return m_comparison.NewSlots().size(); }

  private:
    CHistoryComparison m_comparison;
};

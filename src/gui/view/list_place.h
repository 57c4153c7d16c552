#pragma once
// Where the user is in the event list, kept by event rather than by row: the
// selected events, the current one and the one at the top of the view. A
// watch lists the station's file anew every interval while nobody may touch
// the window; whoever selected rows to copy them, or scrolled down to read
// one, finds them as they left them, however many events arrived above. A
// list scrolled to the very top stays there, so the arriving events show.
// An event the ring has overwritten in between is gone from the place too.
// A filter the user changes keeps the selected events it still shows in the
// same way, and brings the current one into view.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/events/event_buffer.h"
#include "core/events/event_identity.h"

class CListCntrlExt;

// What the list shows of a restored place: the same event at the top (a
// listing nobody asked for), or the current event (a filter the user chose,
// which can move it far from where it was).
enum class EPlaceView { kSameTop, kCurrentRow };

class CListPlace {
  public:
    // The place in the list, whose rows lie in `buffer`. The place holds the
    // buffer, since the identities point into its bytes.
    static CListPlace Of(const CListCntrlExt& list, CEventBufferPtr buffer);

    // The same events selected and current in the list's new rows, which
    // lie in `buffer`, and the view as asked.
    void RestoreIn(CListCntrlExt& list, const CEventBuffer& buffer,
                   EPlaceView view = EPlaceView::kSameTop) const;

  private:
    CEventBufferPtr m_buffer;
    std::vector<CEventIdentity> m_selected;
    std::optional<CEventIdentity> m_current;
    int m_currentColumn = 0;
    // Unset when the list was scrolled to the top (or had no rows).
    std::optional<CEventIdentity> m_top;
    int m_horizontal = 0;
    // The same events by their slots, for rows of the same bytes.
    std::vector<uint32_t> m_selectedSlots;
    uint32_t m_currentSlot = 0;
    uint32_t m_topSlot = 0;
};

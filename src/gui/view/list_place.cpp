/*
 * Notes which events are selected, current and topmost in the list, and finds them again after its
 * rows were replaced. Of has to run while the list still shows the old rows, RestoreIn once it has
 * the new ones. RestoreIn walks the new rows from the top, matching by slot if the buffer is the
 * same object and by identity otherwise, then sets the current cell, the selection and the scroll
 * positions in that order.
 */
#include "gui/view/list_place.h"

#include <QItemSelection>
#include <QScrollBar>
#include <algorithm>
#include <unordered_map>

#include "core/events/event_record.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

struct CIdentityHash {
    size_t operator()(const CEventIdentity& identity) const {
        return static_cast<size_t>(identity.Hash());
    }
};

// The row's event; none when its slot lies beyond the bytes, which only
// rows of other bytes than these can name.
std::optional<CEventIdentity> IdentityOfRow(const CEventList& rows, const CEventBuffer& buffer,
                                            size_t row) {
    // Widened to 64 bits before multiplying, so a large slot number cannot wrap. The whole slot
    // must fit: in a buffer of exactly 10 slots, slot 9 ends at the last byte and passes, while
    // slot 10 gives none.
    const uint64_t offset = uint64_t{rows.Row(row).slot} * kSlotSize;
    if (offset + kSlotSize > buffer.GetLength()) {
        return std::nullopt;
    }
    return CEventIdentity::At(buffer, offset);
}

}  // namespace

CListPlace CListPlace::Of(const CListCntrlExt& list, CEventBufferPtr buffer) {
    CListPlace place;
    const CEventList& rows = list.Rows();
    // A default place has nothing to look for, and RestoreIn returns from it without touching the
    // list.
    if (buffer == nullptr || rows.IsEmpty()) {
        return place;
    }
    for (const size_t row : list.SelectedRows()) {
        if (auto identity = IdentityOfRow(rows, *buffer, row)) {
            // Identity and slot are added together or not at all: RestoreIn counts the identities
            // even when it then matches by slot.
            place.m_selected.push_back(*identity);
            place.m_selectedSlots.push_back(rows.Row(row).slot);
        }
    }
    if (const QModelIndex current = list.currentIndex(); current.isValid()) {
        const auto row = static_cast<size_t>(current.row());
        place.m_current = IdentityOfRow(rows, *buffer, row);
        place.m_currentSlot = rows.Row(row).slot;
        place.m_currentColumn = current.column();
    }
    const int top = list.rowAt(0);
    // At scroll value 0 the top stays unset, which RestoreIn reads as a wish to remain at the very
    // top. rowAt gives -1 where no row lies.
    if (list.verticalScrollBar()->value() > 0 && top >= 0) {
        place.m_top = IdentityOfRow(rows, *buffer, static_cast<size_t>(top));
        place.m_topSlot = rows.Row(static_cast<size_t>(top)).slot;
    }
    place.m_horizontal = list.horizontalScrollBar()->value();
    // Moved only here, since the lines above still read through the pointer.
    place.m_buffer = std::move(buffer);
    return place;
}

void CListPlace::RestoreIn(CListCntrlExt& list, const CEventBuffer& buffer, EPlaceView view) const {
    // The top row counts only where the view keeps it.
    const std::optional<CEventIdentity>& wantedTop =
        view == EPlaceView::kSameTop ? m_top : std::optional<CEventIdentity>();
    if (m_selected.empty() && !m_current && !wantedTop) {
        return;
    }
    const CEventList& rows = list.Rows();
    std::vector<size_t> selectedRows;
    std::optional<size_t> current;
    std::optional<size_t> top;
    // The walk stops once every event of the place is found.
    size_t unfound = m_selected.size() + (m_current ? 1 : 0) + (wantedTop ? 1 : 0);
    // Current and top accept their first match only, so a second identical record cannot lower the
    // count twice. If an event is gone, the count never reaches 0 and the walk runs to the last
    // row.
    const auto take = [&](size_t row, bool isSelected, bool isCurrent, bool isTop) {
        if (isSelected) {
            selectedRows.push_back(row);
            --unfound;
        }
        if (isCurrent && !current) {
            current = row;
            --unfound;
        }
        if (isTop && !top) {
            top = row;
            --unfound;
        }
    };
    if (&buffer == m_buffer.get()) {
        // The same bytes, listed under another filter: every event is where
        // it was, and its slot names it.
        std::vector<bool> selected;
        // A flag per slot up to the highest selected one: slots 3 and 7 make 8 flags. Higher slots
        // fail the size test in the loop below.
        for (const uint32_t slot : m_selectedSlots) {
            selected.resize(std::max<size_t>(selected.size(), size_t{slot} + 1));
            selected[slot] = true;
        }
        for (size_t row = 0; row < rows.RowCount() && unfound > 0; ++row) {
            const uint32_t slot = rows.Row(row).slot;
            take(row, slot < selected.size() && selected[slot], m_current && slot == m_currentSlot,
                 wantedTop && slot == m_topSlot);
        }
    } else {
        // How many of each event were selected: identical records (the
        // same event in the same tick) are as many rows again, whichever.
        std::unordered_map<CEventIdentity, size_t, CIdentityHash> selected;
        for (const CEventIdentity& identity : m_selected) {
            ++selected[identity];
        }
        for (size_t row = 0; row < rows.RowCount() && unfound > 0; ++row) {
            const std::optional<CEventIdentity> found = IdentityOfRow(rows, buffer, row);
            if (!found) {
                continue;
            }
            const auto left = selected.find(*found);
            const bool isSelected = left != selected.end() && left->second > 0;
            if (isSelected) {
                // Each match uses up one: if two of three identical records were selected, the
                // first two rows met are selected again and the third is not.
                --left->second;
            }
            take(row, isSelected, m_current && *found == *m_current,
                 wantedTop && *found == *wantedTop);
        }
    }

    const QAbstractItemModel& model = *list.model();
    const int lastColumn = model.columnCount() - 1;
    QItemSelectionModel& selection = *list.selectionModel();
    if (current) {
        // Without selecting: the selection follows as it was.
        selection.setCurrentIndex(model.index(static_cast<int>(*current), m_currentColumn),
                                  QItemSelectionModel::NoUpdate);
    }
    // Runs of neighbouring rows as one range each, so a large selection
    // stays a few ranges.
    QItemSelection ranges;
    // The rows are ascending because the walk went downwards, so 2, 3, 4, 9 become the ranges 2 to
    // 4 and 9 to 9.
    for (size_t at = 0; at < selectedRows.size();) {
        size_t end = at + 1;
        while (end < selectedRows.size() && selectedRows[end] == selectedRows[end - 1] + 1) {
            ++end;
        }
        ranges.select(model.index(static_cast<int>(selectedRows[at]), 0),
                      model.index(static_cast<int>(selectedRows[end - 1]), lastColumn));
        at = end;
    }
    // Runs without ranges too, which clears the selection when none of its events is left.
    selection.select(ranges, QItemSelectionModel::ClearAndSelect);

    // The current row's view falls back to the first selected row and, with neither, leaves the
    // vertical position alone. The other view goes to the top event if it was found and to the
    // start if none was noted; if the noted one is gone, the position stays as it is.
    if (view == EPlaceView::kCurrentRow) {
        const std::optional<size_t> shown =
            current ? current
                    : (selectedRows.empty() ? std::nullopt : std::optional(selectedRows.front()));
        if (shown) {
            list.scrollTo(model.index(static_cast<int>(*shown), 0),
                          QAbstractItemView::PositionAtCenter);
        }
    } else if (top) {
        list.scrollTo(model.index(static_cast<int>(*top), 0), QAbstractItemView::PositionAtTop);
    } else if (!m_top) {
        list.verticalScrollBar()->setValue(0);
    }
    // After scrollTo, which aims at column 0 and can move the list sideways.
    list.horizontalScrollBar()->setValue(m_horizontal);
}

#include "gui/view/list_place.h"

#include <QItemSelection>
#include <QScrollBar>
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
    if (buffer == nullptr || rows.IsEmpty()) {
        return place;
    }
    for (const QModelIndex& index : list.selectionModel()->selectedRows()) {
        if (auto identity = IdentityOfRow(rows, *buffer, static_cast<size_t>(index.row()))) {
            place.m_selected.push_back(*identity);
        }
    }
    if (const QModelIndex current = list.currentIndex(); current.isValid()) {
        place.m_current = IdentityOfRow(rows, *buffer, static_cast<size_t>(current.row()));
        place.m_currentColumn = current.column();
    }
    const int top = list.rowAt(0);
    if (list.verticalScrollBar()->value() > 0 && top >= 0) {
        place.m_top = IdentityOfRow(rows, *buffer, static_cast<size_t>(top));
    }
    place.m_horizontal = list.horizontalScrollBar()->value();
    place.m_buffer = std::move(buffer);
    return place;
}

void CListPlace::RestoreIn(CListCntrlExt& list, const CEventBuffer& buffer, EPlaceView view) const {
    if (m_selected.empty() && !m_current && !m_top) {
        return;
    }
    // How many of each event were selected: identical records (the same
    // event in the same tick) are as many rows again, whichever of them.
    std::unordered_map<CEventIdentity, size_t, CIdentityHash> selected;
    for (const CEventIdentity& identity : m_selected) {
        ++selected[identity];
    }
    const CEventList& rows = list.Rows();
    std::vector<size_t> selectedRows;
    std::optional<size_t> current;
    std::optional<size_t> top;
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        const std::optional<CEventIdentity> found = IdentityOfRow(rows, buffer, row);
        if (!found) {
            continue;
        }
        const CEventIdentity& identity = *found;
        if (const auto left = selected.find(identity); left != selected.end() && left->second > 0) {
            --left->second;
            selectedRows.push_back(row);
        }
        if (m_current && !current && identity == *m_current) {
            current = row;
        }
        if (m_top && !top && identity == *m_top) {
            top = row;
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
    for (size_t at = 0; at < selectedRows.size();) {
        size_t end = at + 1;
        while (end < selectedRows.size() && selectedRows[end] == selectedRows[end - 1] + 1) {
            ++end;
        }
        ranges.select(model.index(static_cast<int>(selectedRows[at]), 0),
                      model.index(static_cast<int>(selectedRows[end - 1]), lastColumn));
        at = end;
    }
    selection.select(ranges, QItemSelectionModel::ClearAndSelect);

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
    list.horizontalScrollBar()->setValue(m_horizontal);
}

// The columns of the event list: a hidden column has width 0, a shown one
// fits its widest text (its header's, when that is narrower than 20
// pixels), and "AddInfo" fills what the others leave of the list's width.
#include <QCheckBox>

#include "gui/app/quellon_dlg.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

constexpr int kFitToContents = -1;
constexpr int kNarrowColumn = 20;

}  // namespace

int CQuellonDlg::ShowColumn(int flag, int width, int column) {
    if (flag != 1) {
        m_list->SetColumnWidth(column, 0);
        return 0;
    }
    m_list->SetColumnWidth(column,
                           width == kFitToContents ? m_list->FitToContentsWidth(column) : width);
    const int shown = m_list->GetColumnWidth(column);
    if (shown < kNarrowColumn && width == kFitToContents) {
        m_list->SetColumnWidth(column, m_list->FitToHeaderWidth(column));
    }
    return shown;
}

void CQuellonDlg::UpdateColumns() {
    ReadControls();
    int used = 0;
    for (size_t column = 0; column < kColumnCount; ++column) {
        const int width =
            ShowColumn(m_columnFlags[column], kFitToContents, static_cast<int>(column));
        if (column < kColAddInfo) {
            used += width;
        }
    }
    const int remaining = m_list->ClientWidth() - used;
    if (m_list->GetColumnWidth(kColAddInfo) < remaining) {
        ShowColumn(m_columnFlags[kColAddInfo], remaining, kColAddInfo);
    }
    m_list->SetShownColumns(m_columnFlags);
}

void CQuellonDlg::OnColumnCheck() {
    UpdateColumns();
    // The find bar searches the shown columns.
    m_find->OnColumnsChanged();
}

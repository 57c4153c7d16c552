#include "gui/app/row_details.h"

#include <QEvent>

#include "gui/view/details_pane.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"

CRowDetails::CRowDetails(CListCntrlExt* list, CEventStatusBar* statusBar, QWidget* window)
    : m_list(list), m_pane(new CDetailsPane(window)) {
    m_pane->hide();
    // Shown, the pane shows the current row at once.
    m_pane->installEventFilter(this);
    const auto follow = [this] {
        if (!m_pane->isHidden()) {
            ShowCurrentRow();
        }
    };
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, follow);
    // New rows leave no current row behind, and tell no one: the details
    // would go on showing an event the list no longer holds.
    connect(m_list->model(), &QAbstractItemModel::modelReset, this, follow);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, statusBar] { statusBar->ShowSelected(m_list->SelectedRows().size()); });
}

bool CRowDetails::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pane && event->type() == QEvent::ShowToParent) {
        ShowCurrentRow();
    }
    return CWindowFeature::eventFilter(watched, event);
}

void CRowDetails::ShowCurrentRow() {
    m_pane->ShowRow(m_list->Rows(), m_list->CurrentRow());
}

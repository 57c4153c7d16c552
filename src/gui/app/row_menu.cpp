/*
 * Builds a popup menu for the list row under a right click and passes each item's work to the
 * list, the filter panel or the timeline. Row, column, event code, address and task are read
 * before the menu opens and captured by value, so no handler goes back to the record. The menu
 * does not block: Show returns while it is still open, and the handlers run later from the
 * actions' triggered signals.
 */
#include "gui/app/row_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "core/text/format.h"
#include "gui/app/timeline_controller.h"
#include "gui/kit/qt_text.h"
#include "gui/view/list_cntrl_ext.h"

CRowMenu::CRowMenu(CListCntrlExt* list, CTimelineController& timeline, IPanelFilters& filters,
                   QWidget* window)
    : m_list(list), m_timeline(timeline), m_filters(filters), m_window(window) {
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& viewportPosition) { Show(viewportPosition); });
}

QMenu* CRowMenu::Show(const QPoint& viewportPosition) {
    const QModelIndex index = m_list->indexAt(viewportPosition);
    if (!index.isValid()) {
        return nullptr;
    }
    const auto row = static_cast<size_t>(index.row());
    const auto column = static_cast<size_t>(index.column());
    // A click inside the selection leaves it alone, so Copy still takes every selected row; a
    // click outside first moves the selection to the clicked row.
    if (!m_list->selectionModel()->isRowSelected(index.row(), {})) {
        m_list->SelectRow(row);
    }
    const CEventRecord record = m_list->Rows().RecordAt(row);
    const unsigned eventCode = record.EventCode();
    const uint16_t address = record.Address();
    const uint8_t taskId = record.TaskId();

    // The QPointer reads null once the menu is gone, so a menu the window has already destroyed is
    // not deleted again.
    if (m_menu != nullptr) {
        m_menu->deleteLater();
    }
    auto* menu = new QMenu(m_window);
    m_menu = menu;
    menu->setObjectName(QStringLiteral("rowMenu"));
    // The menu is the context object of each connection, so the handlers are disconnected when it
    // is destroyed.
    const auto add = [menu](const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, menu, handler);
        return action;
    };
    QAction* copy = add("copyRows", tr("&Copy"), [this] { m_list->CopySelection(); });
    copy->setShortcut(QKeySequence::Copy);
    add("copyCell", tr("Copy Ce&ll"), [this, row, column] { CopyCell(row, column); });
    menu->addSeparator();
    // The code is padded to four hex digits: 0x2A reads 0x002A.
    add("filterEventCode",
        tr("Filter on This &Event Code (%1)").arg(ToQString(StrFormat("0x%4.4X", eventCode))),
        [this, eventCode] { m_filters.FilterOnEventCode(eventCode); });
    QAction* byAddress = add("filterAddress", tr("Filter on This &Address"),
                             [this, address] { m_filters.FilterOnAddress(address); });
    if (!m_filters.CanFilterOnAddress(record)) {
        byAddress->setEnabled(false);
        byAddress->setText(
            tr("Filter on This Address (the filter panel has no "
               "choice for it)"));
    }
    QAction* byTask =
        add("filterTask",
            tr("Filter on This &Task (%1)").arg(ToQString(StrFormat("0x%2.2X", unsigned{taskId}))),
            [this, taskId] { m_filters.FilterOnTask(taskId); });
    if (!m_filters.CanFilterOnTask(taskId)) {
        byTask->setEnabled(false);
    }
    menu->addSeparator();
    add("showInTimeline", tr("&Show in Timeline"), [this, row] { m_timeline.ShowInTimeline(row); });
    menu->popup(m_list->viewport()->mapToGlobal(viewportPosition));
    return menu;
}

void CRowMenu::CopyCell(size_t row, size_t column) {
    QApplication::clipboard()->setText(m_list->CellText(row, column));
}

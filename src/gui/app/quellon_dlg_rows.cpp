// The context menu of the event list's rows: Copy as Ctrl+C copies, the
// cell under the pointer, the filter panel set to the row's event code,
// address or task exactly as the user's own clicks and typing would set it
// (the same handlers, the list rebuilt once), and the row's time shown in
// the timeline. Where the panel cannot choose a row's address or task, the
// item says so and is disabled.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

#include "core/events/address_selection.h"
#include "core/text/format.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/qt_text.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

// The selections of the address combos that choose the address, as the
// user would make them; none where the panel has no choice for it.
std::optional<CAddressSelection> PanelChoiceOf(uint16_t address) {
    const int type = address >> 12;
    if (type >= static_cast<int>(kAddressTypes.size())) {
        return std::nullopt;
    }
    CAddressSelection selection = DefaultAddressSelection(type);
    const CAddressComboSetup setup = AddressComboSetup(type);
    const auto choose = [&](size_t combo, int index) {
        if (index < 0 || static_cast<size_t>(index) >= setup.items[combo].size()) {
            return false;
        }
        selection.combos[combo] = {index, setup.items[combo][static_cast<size_t>(index)]};
        return true;
    };
    const int first = (address >> 8) & 0xF;
    const int signal = (address >> 4) & 0xF;
    const int subSignal = address & 0xF;
    switch (type) {
        case 0:  // "Cpu own" or "Cpu other"
            if (first > 1 || !choose(0, first)) {
                return std::nullopt;
            }
            break;
        case 1:
            choose(0, first);
            break;
        case 2:
            choose(0, first);
            choose(1, signal);
            // The signal filter reads no sub-signal bits: "<< all >>" past SubSig 3.
            choose(2, subSignal <= 3 ? subSignal : 4);
            break;
        default:
            break;
    }
    return selection;
}

}  // namespace

QMenu* CQuellonDlg::ShowRowMenu(const QPoint& viewportPosition) {
    const QModelIndex index = m_list->indexAt(viewportPosition);
    if (!index.isValid()) {
        return nullptr;
    }
    const auto row = static_cast<size_t>(index.row());
    const auto column = static_cast<size_t>(index.column());
    if (!m_list->selectionModel()->isRowSelected(index.row(), {})) {
        m_list->SelectRow(row);
    }
    const CEventRecord record = m_list->Rows().RecordAt(row);
    const unsigned eventCode = record.EventCode();
    const uint16_t address = record.Address();
    const uint8_t taskId = record.TaskId();

    // The menu of the last right click lives on until the next one: an item
    // that rebuilds the list closes the menu while the item still runs.
    if (m_rowMenu != nullptr) {
        m_rowMenu->deleteLater();
    }
    auto* menu = new QMenu(this);
    m_rowMenu = menu;
    menu->setObjectName(QStringLiteral("rowMenu"));
    const auto add = [menu](const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        QObject::connect(action, &QAction::triggered, menu, handler);
        return action;
    };
    QAction* copy = add("copyRows", QStringLiteral("&Copy"), [this] { m_list->CopySelection(); });
    copy->setShortcut(QKeySequence::Copy);
    add("copyCell", QStringLiteral("Copy Ce&ll"), [this, row, column] { CopyCell(row, column); });
    menu->addSeparator();
    add("filterEventCode",
        QStringLiteral("Filter on This &Event Code (%1)")
            .arg(ToQString(StrFormat("0x%4.4X", eventCode))),
        [this, eventCode] { FilterOnEventCode(eventCode); });
    QAction* byAddress = add("filterAddress", QStringLiteral("Filter on This &Address"),
                             [this, address] { FilterOnAddress(address); });
    if (!CanFilterOnAddress(record)) {
        byAddress->setEnabled(false);
        byAddress->setText(
            QStringLiteral("Filter on This Address (the filter panel has no "
                           "choice for it)"));
    }
    QAction* byTask = add("filterTask",
                          QStringLiteral("Filter on This &Task (%1)")
                              .arg(ToQString(StrFormat("0x%2.2X", unsigned{taskId}))),
                          [this, taskId] { FilterOnTask(taskId); });
    if (!CanFilterOnTask(taskId)) {
        byTask->setEnabled(false);
    }
    menu->addSeparator();
    add("showInTimeline", QStringLiteral("&Show in Timeline"),
        [this, row] { ShowInTimeline(row); });
    menu->popup(m_list->viewport()->mapToGlobal(viewportPosition));
    return menu;
}

void CQuellonDlg::OnRowMenu(const QPoint& viewportPosition) {
    ShowRowMenu(viewportPosition);
}

void CQuellonDlg::CopyCell(size_t row, size_t column) {
    QApplication::clipboard()->setText(m_list->CellText(row, column));
}

void CQuellonDlg::FilterOnEventCode(unsigned eventCode) {
    // The user clicks "Event", types the code and leaves the field, then
    // clicks "Event" again to apply it: one rebuild here.
    m_panel.Radio(kFilterEventCode)->setChecked(true);
    m_panel.EventCodeEdit()->setText(ToQString(StrFormat("0x%4.4X", eventCode)));
    OnEventCodeKillFocus();
    OnEventFilter();
}

bool CQuellonDlg::CanFilterOnAddress(const CEventRecord& record) const {
    const std::optional<CAddressSelection> choice = PanelChoiceOf(record.Address());
    if (!choice) {
        return false;
    }
    // Only where the panel's choice shows the row's own event.
    CFilterState filter = m_filter;
    filter.mode = kFilterAddress;
    ReadAddressFilter(filter, *choice, true);
    return IsEventVisible(filter, record) == 1;
}

void CQuellonDlg::FilterOnAddress(uint16_t address) {
    const std::optional<CAddressSelection> choice = PanelChoiceOf(address);
    if (!choice) {
        return;
    }
    // The user clicks "Address" and picks the type and then each combo;
    // the list is rebuilt once, at the end.
    m_panel.Radio(kFilterAddress)->setChecked(true);
    OnAddressFilter();
    m_panel.AddressCombo(0)->setCurrentIndex(choice->typeIndex);
    m_panel.SetupAddressCombos(choice->typeIndex);
    for (size_t combo = 0; combo < choice->combos.size(); ++combo) {
        if (choice->combos[combo].index >= 0 && m_panel.AddressCombo(combo + 1)->isEnabled()) {
            m_panel.AddressCombo(combo + 1)->setCurrentIndex(choice->combos[combo].index);
        }
    }
    ApplyFilter();
}

bool CQuellonDlg::CanFilterOnTask(uint8_t taskId) const {
    // Past the task list a typed id means "<< not available >>", another task.
    return taskId <= m_panel.TaskCombo()->count();
}

void CQuellonDlg::FilterOnTask(uint8_t taskId) {
    if (!CanFilterOnTask(taskId)) {
        return;
    }
    // The user clicks "TaskId", then picks the task from the combo (or
    // types an id the combo has no item for and leaves the field).
    m_panel.Radio(kFilterTaskId)->setChecked(true);
    m_filter.addressValue = -1;
    if (m_filter.mode != kFilterTaskId) {
        m_filter.mode = kFilterTaskId;
        m_panel.EnableGroupOf(kFilterTaskId);
    }
    if (taskId < m_panel.TaskCombo()->count()) {
        m_panel.TaskCombo()->setCurrentIndex(taskId);
        OnTaskSelChange();
    } else {
        m_panel.TaskIdEdit()->setText(ToQString(StrFormat("0x%2.2X", unsigned{taskId})));
        OnTaskIdKillFocus();
    }
}

// The filter panel set to a row's event code, address or task, as the rows'
// context menu asks: exactly as the user's own clicks and typing would set
// it (the same handlers, the list rebuilt once). Where the panel cannot
// choose a row's address or task, the menu's item says so.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/events/address_selection.h"
#include "core/text/format.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/qt_text.h"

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

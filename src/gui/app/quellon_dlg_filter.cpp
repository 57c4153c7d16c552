// The filter panel's handlers: each mode radio button switches its group of
// controls on and the others off, and the list is rebuilt under the new
// filter (an address filter only once an address type is chosen).
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/events/parse_number.h"
#include "core/text/format.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/qt_text.h"

namespace {

std::string HexText(const char* pattern, int32_t value) {
    return StrFormat(pattern, static_cast<unsigned>(value));
}

}  // namespace

void CQuellonDlg::ResetFilterPanel() {
    m_panel.Radio(kFilterNone)->setChecked(true);
    m_filter.addressValue = -1;
    m_filter.mode = kFilterNone;
    m_panel.EnableGroupOf(kFilterNone);
}

void CQuellonDlg::OnDisableFilter() {
    m_filter.addressValue = -1;
    if (m_filter.mode == kFilterNone) {
        return;
    }
    m_filter.mode = kFilterNone;
    m_panel.EnableGroupOf(kFilterNone);
    ApplyFilter();
}

void CQuellonDlg::OnAddressFilter() {
    if (m_filter.mode == kFilterAddress) {
        return;
    }
    m_filter.mode = kFilterAddress;
    m_panel.EnableGroupOf(kFilterAddress);
    m_panel.ResetAddressCombos();
}

void CQuellonDlg::OnAddressTypeChange() {
    m_panel.SetupAddressCombos(m_panel.AddressTypeIndex());
    ApplyFilter();
}

void CQuellonDlg::OnFilterChange() {
    ApplyFilter();
}

void CQuellonDlg::OnEventFilter() {
    m_filter.addressValue = -1;
    if (m_filter.mode != kFilterEventCode) {
        m_filter.mode = kFilterEventCode;
        m_panel.EnableGroupOf(kFilterEventCode);
    }
    // An empty field filters on code 0: the field says so, with its text,
    // as it does for a code the user typed.
    if (m_panel.EventCodeEdit()->text().isEmpty()) {
        OnEventCodeKillFocus();
    }
    // Clicking "Event" again applies a newly typed code.
    ApplyFilter();
}

void CQuellonDlg::OnEventCodeKillFocus() {
    ReadControls();
    const int32_t code = ParseNumber(m_eventCodeText);
    m_filter.eventCode = code;
    m_eventText =
        m_catalog.GetEventText(static_cast<unsigned>(code) & 0xFFFFu, kFieldMsgNotDefined);
    m_eventCodeText = HexText("0x%4.4X", code);
    WriteControls();
}

void CQuellonDlg::OnPriorityFilter() {
    m_filter.addressValue = -1;
    if (m_filter.mode == kFilterPriority) {
        return;
    }
    m_filter.mode = kFilterPriority;
    m_panel.EnableGroupOf(kFilterPriority);
    ApplyFilter();
}

void CQuellonDlg::OnTaskIdFilter() {
    m_filter.addressValue = -1;
    if (m_filter.mode == kFilterTaskId) {
        return;
    }
    m_filter.mode = kFilterTaskId;
    m_panel.EnableGroupOf(kFilterTaskId);
    m_panel.TaskCombo()->setCurrentIndex(0);
    OnTaskSelChange();
}

void CQuellonDlg::OnTaskIdKillFocus() {
    ReadControls();
    const int32_t typed = ParseNumber(m_taskIdText);
    m_filter.taskId = typed;
    m_taskIdText = HexText("0x%2.2X", typed);
    const int count = m_panel.TaskCombo()->count();
    // A number past the named tasks means "<< not available >>", the last item.
    if (count < typed) {
        m_filter.taskId = count - 1;
    }
    // The number of items itself selects nothing.
    m_panel.TaskCombo()->setCurrentIndex(m_filter.taskId < count ? m_filter.taskId : -1);
    WriteControls();
    ApplyFilter();
}

void CQuellonDlg::OnTaskSelChange() {
    const int selected = m_panel.TaskCombo()->currentIndex();
    m_panel.TaskIdEdit()->setText(ToQString(HexText("0x%2.2X", selected)));
    m_filter.taskId = selected;
    ApplyFilter();
}

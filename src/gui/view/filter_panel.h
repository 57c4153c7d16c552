#pragma once
// The controls of the filter panel: the four groups that are switched on
// and off with their mode, the address combos as each address type fills
// them, and what the combos have selected. What the handlers do with them
// is the main window's.
#include <QString>
#include <QtGlobal>
#include <array>
#include <string>
#include <vector>

#include "core/events/address_selection.h"
#include "core/events/filter.h"
#include "core/events/priority.h"
#include "gui/kit/dialog_template.h"
#include "gui/view/main_window_controls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The five mode radio buttons with their tooltips, in the order their tips
// are added.
struct CFilterRadio {
    int id;
    EFilterMode mode;
    const char* tip;
};
inline constexpr std::array<CFilterRadio, 5> kFilterRadios = {{
    {kIdDisableRadio, kFilterNone, QT_TRANSLATE_NOOP("CQuellonDlg", "Disables all filter.")},
    {kIdAddressRadio, kFilterAddress,
     QT_TRANSLATE_NOOP("CQuellonDlg", "Filter by hardware information.")},
    {kIdEventRadio, kFilterEventCode, QT_TRANSLATE_NOOP("CQuellonDlg", "Filter by events.")},
    {kIdPriorityRadio, kFilterPriority, QT_TRANSLATE_NOOP("CQuellonDlg", "Filter by priority.")},
    {kIdTaskIdRadio, kFilterTaskId, QT_TRANSLATE_NOOP("CQuellonDlg", "Filter by task Id")},
}};

class CFilterPanel {
  public:
    void Bind(const CDialogControls& controls);

    void EnableAddressFilter(bool enable);
    void EnableEventFilter(bool enable);
    void EnablePriorityFilter(bool enable);
    void EnableTaskFilter(bool enable);
    // Enables the group of the mode and disables the other three (mode 0:
    // all four off).
    void EnableGroupOf(int mode);

    // The address types in combo 1016, "<< select >>" in all four, nothing selected.
    void ResetAddressCombos();
    // Fills the three dependent combos as the address type asks.
    void SetupAddressCombos(int typeIndex);
    int AddressTypeIndex() const;
    CAddressSelection AddressSelection() const;

    void FillTaskCombo(const std::vector<std::string>& tasks);

    QRadioButton* Radio(int mode) const { return m_radios[static_cast<size_t>(mode)]; }
    QComboBox* AddressCombo(size_t index) const { return m_address[index]; }
    QComboBox* TaskCombo() const { return m_taskCombo; }
    QLineEdit* EventCodeEdit() const { return m_eventCode; }
    QLineEdit* EventTextEdit() const { return m_eventText; }
    QLineEdit* TaskIdEdit() const { return m_taskId; }
    QCheckBox* PriorityCheck(size_t level) const { return m_priority[level]; }

  private:
    std::array<QRadioButton*, 5> m_radios{};
    std::array<QComboBox*, 4> m_address{};  // type, CPU or module, signal, sub-signal
    QLineEdit* m_eventCode = nullptr;
    QLineEdit* m_eventText = nullptr;
    QLineEdit* m_taskId = nullptr;
    QComboBox* m_taskCombo = nullptr;
    std::array<QCheckBox*, kPriorityLevelCount> m_priority{};
};

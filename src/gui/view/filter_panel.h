#pragma once
// The controls of the filter panel: the four groups that are switched on
// and off with their mode, the address combos as each address type fills
// them, and what the combos have selected. What the handlers do with them
// is the main window's.
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "core/events/address_selection.h"
#include "core/events/priority.h"
#include "gui/kit/dialog_template.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The five mode radio buttons with their tooltips, in the order their tips
// are added.
struct CFilterRadio {
    int id;
    int mode;
    const char* tip;
};
inline constexpr std::array<CFilterRadio, 5> kFilterRadios = {{
    {1020, 0, "Disables all filter."},
    {1013, 1, "Filter by hardware information."},
    {1014, 2, "Filter by events."},
    {1029, 3, "Filter by priority."},
    {1031, 4, "Filter by task Id"},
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

/*
 * Holds pointers to the dialog's filter controls and switches, fills and reads them. Bind has to
 * run before the other methods, since the pointers are null until then. The first address combo
 * holds the address type, and the choice there decides what SetupAddressCombos puts into the other
 * three.
 */
#include "gui/view/filter_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "core/events/filter.h"
#include "gui/kit/qt_text.h"
#include "gui/view/priority_widgets.h"

namespace {

// Appends to what the combo holds, so callers clear it first.
void Fill(QComboBox* combo, const std::vector<std::string>& items) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& item : items) {
        texts << ToQString(item);
    }
    combo->addItems(texts);
}

}  // namespace

void CFilterPanel::Bind(const CDialogControls& controls) {
    for (const CFilterRadio& radio : kFilterRadios) {
        // Stored by mode, so Radio(mode) finds its button whatever the order of the table.
        m_radios[static_cast<size_t>(radio.mode)] = controls.Get<QRadioButton>(radio.id);
    }
    m_address = {controls.Get<QComboBox>(kIdAddressType), controls.Get<QComboBox>(kIdAddressModule),
                 controls.Get<QComboBox>(kIdAddressSignal),
                 controls.Get<QComboBox>(kIdAddressSubSignal)};
    m_eventCode = controls.Get<QLineEdit>(kIdEventCodeEdit);
    m_eventText = controls.Get<QLineEdit>(kIdEventTextEdit);
    m_taskId = controls.Get<QLineEdit>(kIdTaskIdEdit);
    m_taskCombo = controls.Get<QComboBox>(kIdTaskCombo);
    for (size_t level = 0; level < kPriorityLevelCount; ++level) {
        m_priority[level] = controls.Get<QCheckBox>(kPriorityWidgets[level].checkBoxId);
    }
}

// The dependent combos are off after this even with enable true, so SetupAddressCombos has to come
// after it, not before.
void CFilterPanel::EnableAddressFilter(bool enable) {
    m_address[0]->setEnabled(enable);
    // Only an address type enables the dependent combos.
    for (size_t i = 1; i < m_address.size(); ++i) {
        m_address[i]->setEnabled(false);
    }
}

void CFilterPanel::EnableEventFilter(bool enable) {
    m_eventCode->setEnabled(enable);
}

// Changes only whether the boxes can be used; their check marks stay.
void CFilterPanel::EnablePriorityFilter(bool enable) {
    for (QCheckBox* check : m_priority) {
        check->setEnabled(enable);
    }
}

void CFilterPanel::EnableTaskFilter(bool enable) {
    m_taskId->setEnabled(enable);
    m_taskCombo->setEnabled(enable);
}

// At most one comparison holds, so one group at most is on; a mode without a group switches all
// four off.
void CFilterPanel::EnableGroupOf(int mode) {
    EnableAddressFilter(mode == kFilterAddress);
    EnableEventFilter(mode == kFilterEventCode);
    EnablePriorityFilter(mode == kFilterPriority);
    EnableTaskFilter(mode == kFilterTaskId);
}

void CFilterPanel::ResetAddressCombos() {
    for (QComboBox* combo : m_address) {
        combo->clear();
    }
    QStringList types;
    for (const char* type : kAddressTypes) {
        types << ToQString(type);
    }
    m_address[0]->addItems(types);
    for (QComboBox* combo : m_address) {
        // Adding items to an empty combo selects the first one. The index is reset before the edit
        // text is set, because a change of index overwrites that text.
        combo->setCurrentIndex(-1);
        combo->setEditText(ToQString(kSelectItem));
    }
}

// Leaves the three combos empty for an index outside the address types, such as -1 for no
// selection; their enabled state is then unchanged.
void CFilterPanel::SetupAddressCombos(int typeIndex) {
    for (size_t i = 1; i < m_address.size(); ++i) {
        m_address[i]->clear();
    }
    if (typeIndex < 0 || typeIndex >= static_cast<int>(kAddressTypes.size())) {
        return;
    }
    const CAddressComboSetup setup = AddressComboSetup(typeIndex);
    for (size_t i = 0; i < 3; ++i) {
        // Entry i of the setup belongs to combo i + 1, as combo 0 is the type itself.
        QComboBox* combo = m_address[i + 1];
        Fill(combo, setup.items[i]);
        combo->setCurrentIndex(setup.selected[i]);
        combo->setEnabled(setup.enabled[i]);
        // Set after the index, which would replace it; an empty text keeps what the index has put
        // there.
        if (!setup.editTexts[i].empty()) {
            combo->setEditText(ToQString(setup.editTexts[i]));
        }
    }
}

int CFilterPanel::AddressTypeIndex() const {
    return m_address[0]->currentIndex();
}

CAddressSelection CFilterPanel::AddressSelection() const {
    CAddressSelection selection;
    selection.typeIndex = m_address[0]->currentIndex();
    for (size_t i = 0; i < 3; ++i) {
        const QComboBox* combo = m_address[i + 1];
        const int index = combo->currentIndex();
        selection.combos[i].index = index;
        // With nothing selected the text stays unset, so the "select" prompt is not taken for a
        // choice. The text comes from the selected item, not from what is typed in the edit field.
        if (index >= 0) {
            selection.combos[i].text = FromQString(combo->itemText(index));
        }
    }
    return selection;
}

void CFilterPanel::FillTaskCombo(const std::vector<std::string>& tasks) {
    m_taskCombo->clear();
    Fill(m_taskCombo, tasks);
    // Undoes the selection of the first task that filling the combo makes.
    m_taskCombo->setCurrentIndex(-1);
}

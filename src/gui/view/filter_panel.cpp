/*
 * Ties the filter widgets of a dialog to the values the core works with. Bind has to run before
 * the other methods, as the widget pointers are null until then. The address combos go through
 * ResetAddressCombos, then SetupAddressCombos for a chosen type, and AddressSelection reads back
 * what is selected. Their items show a translated text and carry the core's own as data, so the
 * selection does not depend on the program's language. The Enable methods switch the groups, and
 * EnableGroupOf leaves at most one of them on.
 */
#include "gui/view/filter_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <utility>

#include "core/events/filter.h"
#include "gui/kit/qt_text.h"
#include "gui/view/priority_widgets.h"

namespace {

// Has to be the same as the context in the QT_TRANSLATE_NOOP entries below, or the lookup finds no
// translation and gives the English words.
constexpr const char* kComboContext = "CFilterPanel";

// The combos' words as the core gives them, marked for their translation.
[[maybe_unused]] constexpr const char* kComboWords[] = {
    QT_TRANSLATE_NOOP("CFilterPanel", "Cpu"),
    QT_TRANSLATE_NOOP("CFilterPanel", "Module"),
    QT_TRANSLATE_NOOP("CFilterPanel", "Signal"),
    QT_TRANSLATE_NOOP("CFilterPanel", "Ethernet"),
    QT_TRANSLATE_NOOP("CFilterPanel", "System"),
    QT_TRANSLATE_NOOP("CFilterPanel", "Cpu own"),
    QT_TRANSLATE_NOOP("CFilterPanel", "Cpu other"),
    QT_TRANSLATE_NOOP("CFilterPanel", "<< all >>"),
    QT_TRANSLATE_NOOP("CFilterPanel", "<< select >>"),
    QT_TRANSLATE_NOOP("CFilterPanel", "<< no option >>"),
    QT_TRANSLATE_NOOP("CFilterPanel", "<< not available >>"),
    QT_TRANSLATE_NOOP("CFilterPanel", "none"),
};
// The numbered items ("Module 3"): the word's translation with the number.
constexpr auto kNumberedWords = std::to_array<std::pair<const char*, const char*>>({
    {"Module ", QT_TRANSLATE_NOOP("CFilterPanel", "Module %1")},
    {"Signal ", QT_TRANSLATE_NOOP("CFilterPanel", "Signal %1")},
    {"SubSig ", QT_TRANSLATE_NOOP("CFilterPanel", "SubSig %1")},
});

// A combo's item in the program's language; the core's text is its data.
QString ComboText(const std::string& item) {
    const QString text = ToQString(item);
    for (const auto& [word, numbered] : kNumberedWords) {
        const QString english = QString::fromLatin1(word);
        bool isNumber = false;
        const int number = text.mid(english.size()).toInt(&isNumber);
        // Both tests are needed. The three words have the same length, so "Signal 4" also yields
        // the number 4 when tried against "Module "; only the prefix tells them apart. A bare
        // "Module" has no number and falls through to the plain words.
        if (text.startsWith(english) && isNumber) {
            return QCoreApplication::translate(kComboContext, numbered).arg(number);
        }
    }
    // A text without a translation comes back unchanged.
    return QCoreApplication::translate(kComboContext, text.toUtf8().constData());
}

// Appends only, so the callers clear the combo first.
void Fill(QComboBox* combo, const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        combo->addItem(ComboText(item), ToQString(item));
    }
}

}  // namespace

void CFilterPanel::Bind(const CDialogControls& controls) {
    for (const CFilterRadio& radio : kFilterRadios) {
        // Placed by mode and not by the table's order, as Radio looks them up by mode. A mode
        // therefore has to be a valid index into m_radios.
        m_radios[static_cast<size_t>(radio.mode)] = controls.Get<QRadioButton>(radio.id);
    }
    // The order matters: entry 0 is the type, and entries 1 to 3 match the three combos of
    // CAddressComboSetup and CAddressSelection.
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

void CFilterPanel::EnableAddressFilter(bool enable) {
    m_address[0]->setEnabled(enable);
    // Only an address type enables the dependent combos.
    for (size_t i = 1; i < m_address.size(); ++i) {
        // They go off even when the group is switched on; SetupAddressCombos then enables those
        // that the type uses.
        m_address[i]->setEnabled(false);
    }
}

void CFilterPanel::EnableEventFilter(bool enable) {
    m_eventCode->setEnabled(enable);
}

void CFilterPanel::EnablePriorityFilter(bool enable) {
    for (QCheckBox* check : m_priority) {
        check->setEnabled(enable);
    }
}

void CFilterPanel::EnableTaskFilter(bool enable) {
    m_taskId->setEnabled(enable);
    m_taskCombo->setEnabled(enable);
}

void CFilterPanel::EnableGroupOf(int mode) {
    // A mode that matches none of the four switches every group off.
    EnableAddressFilter(mode == kFilterAddress);
    EnableEventFilter(mode == kFilterEventCode);
    EnablePriorityFilter(mode == kFilterPriority);
    EnableTaskFilter(mode == kFilterTaskId);
}

void CFilterPanel::ResetAddressCombos() {
    for (QComboBox* combo : m_address) {
        combo->clear();
    }
    Fill(m_address[0], {kAddressTypes.begin(), kAddressTypes.end()});
    for (QComboBox* combo : m_address) {
        // Filling an empty combo makes its first item current, so the selection is taken away
        // again. The text comes after it, because a change of index rewrites the edit text.
        combo->setCurrentIndex(-1);
        combo->setEditText(ComboText(kSelectItem));
    }
}

void CFilterPanel::SetupAddressCombos(int typeIndex) {
    for (size_t i = 1; i < m_address.size(); ++i) {
        m_address[i]->clear();
    }
    // Checked after the clearing: with no type selected (-1) the dependent combos end up empty,
    // and their enabled state stays as it was.
    if (typeIndex < 0 || typeIndex >= static_cast<int>(kAddressTypes.size())) {
        return;
    }
    const CAddressComboSetup setup = AddressComboSetup(typeIndex);
    for (size_t i = 0; i < 3; ++i) {
        QComboBox* combo = m_address[i + 1];
        Fill(combo, setup.items[i]);
        // Needs the items in place, so it follows Fill.
        combo->setCurrentIndex(setup.selected[i]);
        combo->setEnabled(setup.enabled[i]);
        // An empty edit text means that the combo keeps the text its selected index gave it.
        if (!setup.editTexts[i].empty()) {
            combo->setEditText(ComboText(setup.editTexts[i]));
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
        // With index -1 the text is left as it was constructed, so a prompt such as "<< select >>"
        // in the edit field is not reported as a selection.
        if (index >= 0) {
            // The core's own text, whatever language the combo shows.
            selection.combos[i].text = FromQString(combo->itemData(index).toString());
        }
    }
    return selection;
}

void CFilterPanel::FillTaskCombo(const std::vector<std::string>& tasks) {
    m_taskCombo->clear();
    // The names as the catalogue gives them (in its language), the closing
    // "<< not available >>" in the program's.
    for (const std::string& task : tasks) {
        // These items carry no data, unlike those of Fill: a reader has to take the item's text.
        m_taskCombo->addItem(task == kNotAvailableText ? ComboText(task) : ToQString(task));
    }
    // The first task added became current by itself; nothing is to be selected until the user
    // chooses.
    m_taskCombo->setCurrentIndex(-1);
}

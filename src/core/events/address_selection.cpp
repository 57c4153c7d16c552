/*
 * Describes the three combos that depend on the address type and turns their selections into a
 * filter value and flags. The item order carries meaning: a selected index goes directly into a
 * four-bit field of the address word, so inserting or reordering items changes what is filtered.
 * DefaultAddressSelection takes its indexes and texts from AddressComboSetup, and
 * ReadAddressFilter recognizes the "all" item by that text.
 */
#include "core/events/address_selection.h"

#include "core/text/format.h"

namespace {

std::vector<std::string> Numbered(const char* pattern, int first, int last) {
    std::vector<std::string> items;
    for (int n = first; n <= last; ++n) {
        items.push_back(StrFormat(pattern, n));
    }
    return items;
}

std::vector<std::string> WithAll(std::vector<std::string> items) {
    items.emplace_back(kAllItem);
    return items;
}

}  // namespace

CAddressComboSetup AddressComboSetup(int typeIndex) {
    CAddressComboSetup setup;
    setup.selected = {-1, -1, -1};
    setup.enabled = {false, false, false};
    switch (typeIndex) {
        case 0:  // Cpu
            setup.items[0] = {"Cpu own", "Cpu other", kAllItem};
            setup.selected = {0, -1, -1};
            setup.enabled = {true, false, false};
            setup.editTexts = {"", kNotAvailableText, kNotAvailableText};
            break;
        case 1:  // Module
            setup.items[0] = WithAll(Numbered("Module %i", 1, 16));
            // Sixteen modules fill indexes 0 to 15, so 16 is the "all" item behind them.
            setup.selected = {16, -1, -1};
            setup.enabled = {true, false, false};
            setup.editTexts = {kAllItem, kNotAvailableText, kNotAvailableText};
            break;
        case 2: {  // Signal
            setup.items[0] = WithAll(Numbered("Module %i", 1, 16));
            setup.items[1] = WithAll(Numbered("Signal %i", 0, 15));
            std::vector<std::string> subSignals = WithAll(Numbered("SubSig %i", 0, 3));
            subSignals.emplace_back(kNoneItem);
            setup.items[2] = std::move(subSignals);
            // The sub-signal combo has only four numbered items, which puts its "all" item at 4,
            // before "none".
            setup.selected = {16, 16, 4};
            setup.enabled = {true, true, true};
            setup.editTexts = {kAllItem, kAllItem, kAllItem};
            break;
        }
        case 3:  // Ethernet
        case 4:  // System
            // The only item is left unselected, so the filter value is the type alone, 0x3000 for
            // Ethernet and 0x4000 for System.
            setup.items[0] = {kNoOptionItem};
            setup.editTexts = {kNotAvailableText, kNotAvailableText, kNotAvailableText};
            break;
        default:
            break;
    }
    return setup;
}

CAddressSelection DefaultAddressSelection(int typeIndex) {
    const CAddressComboSetup setup = AddressComboSetup(typeIndex);
    CAddressSelection selection;
    // A type outside the table becomes -1; its setup selects nothing, so the combos stay empty as
    // well.
    selection.typeIndex =
        (typeIndex >= 0 && typeIndex < static_cast<int>(kAddressTypes.size())) ? typeIndex : -1;
    for (size_t i = 0; i < 3; ++i) {
        const int index = setup.selected[i];
        if (index >= 0) {
            selection.combos[i] = {index, setup.items[i][static_cast<size_t>(index)]};
        }
    }
    return selection;
}

void ReadAddressFilter(CFilterState& filter, const CAddressSelection& selection, bool fileKnown) {
    // The flags are cleared even when no file is known; only the value is kept in that case.
    filter.addressFlags = 0;
    if (!fileKnown) {
        return;
    }
    // The value stays -1 when the filter is not in address mode or no type is chosen.
    filter.addressValue = -1;
    if (filter.mode != kFilterAddress || selection.typeIndex < 0) {
        return;
    }
    filter.addressValue = (selection.typeIndex & 15) << 12;
    constexpr std::array<int, 3> kShifts = {8, 4, 0};
    constexpr std::array<int32_t, 3> kFlags = {kAnyCpuOrModule, kAnySignal, kAnySubSignal};
    // Each index fills its own four bits. Signal with "Module 3", "Signal 5" and "SubSig 1" has
    // the indexes 2, 5 and 1 and gives 0x2000 + 0x200 + 0x50 + 0x1 = 0x2251.
    for (size_t i = 0; i < 3; ++i) {
        const CComboSelection& combo = selection.combos[i];
        if (combo.index < 0) {
            continue;
        }
        // The text has to be tested before the index: for Cpu the "all" item has index 2 and would
        // otherwise enter the value as 0x200. With "all", the field's bits stay zero and the flag
        // stands for them.
        if (combo.text == kAllItem) {
            filter.addressFlags |= kFlags[i];
        } else if (combo.index < 16) {
            filter.addressValue |= (combo.index & 15) << kShifts[i];
        }
    }
}

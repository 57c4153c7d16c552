#pragma once
// The four address combos of the filter panel: what each holds for an
// address type, and the address filter value and flags their selections give.
#include <array>
#include <string>
#include <vector>

#include "core/events/filter.h"
#include "core/text/placeholder_texts.h"

inline constexpr const char* kAllItem = "<< all >>";
inline constexpr const char* kSelectItem = "<< select >>";
inline constexpr const char* kNoOptionItem = "<< no option >>";
inline constexpr const char* kNoneItem = "none";

// Items of the address type combo, in order; the index is the address type.
inline constexpr std::array<const char*, 5> kAddressTypes = {"Cpu", "Module", "Signal", "Ethernet",
                                                             "System"};

// What the three dependent combos (CPU or module, signal, sub-signal) show
// once an address type is chosen.
struct CAddressComboSetup {
    std::array<std::vector<std::string>, 3> items;
    std::array<int, 3> selected;  // -1: no selection
    std::array<bool, 3> enabled;
    // The edit text each combo shows; empty: the selected item's text.
    std::array<std::string, 3> editTexts;
};
CAddressComboSetup AddressComboSetup(int typeIndex);

// The selection of one combo: the selected index (-1 none) and its item text.
struct CComboSelection {
    int index = -1;
    std::string text;
};

struct CAddressSelection {
    int typeIndex = -1;
    std::array<CComboSelection, 3> combos;  // CPU or module, signal, sub-signal
};

// The selection that AddressComboSetup makes for a type, as the combos then hold it.
CAddressSelection DefaultAddressSelection(int typeIndex);

// Sets the address filter value and flags of the filter from the selection.
// Only the selected indexes count, never a text typed into a combo. Without a
// known event file the value stays as it was.
void ReadAddressFilter(CFilterState& filter, const CAddressSelection& selection, bool fileKnown);

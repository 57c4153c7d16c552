#pragma once
// The command line's column and filter options, turned into what the desktop
// program's check boxes and filter panel would give.
#include <optional>
#include <string>
#include <vector>

#include "core/events/address_selection.h"
#include "core/events/filter.h"
#include "core/events/list_columns.h"

// "all" or a comma-separated list of header names (us and µs both name the
// microsecond column); nullopt and the message when a name is unknown.
std::optional<CColumnFlags> ParseColumns(const std::string& list, std::string& error);

// The filter chosen on the command line: at most one of its options.
struct CCliFilter {
    std::optional<std::string> address;
    std::optional<std::string> eventCode;
    std::optional<std::string> priorities;
    std::optional<std::string> taskId;
};

// Sets the filter mode and values, and the address combos' selection, as the
// filter panel would set them for the same choice. False and the message for
// a choice the panel does not offer.
bool ApplyCliFilter(const CCliFilter& choice, const std::vector<std::string>& taskList,
                    CFilterState& filter, CAddressSelection& address, std::string& error);

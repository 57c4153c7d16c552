#pragma once
// The command line's column and filter options, turned into what the desktop
// program's check boxes and filter panel would give.
#include <optional>
#include <string>
#include <vector>

#include "core/events/address_selection.h"
#include "core/events/filter.h"
#include "core/events/list_columns.h"
#include "core/text/status.h"

// A usage error (kUsage) with its text: the exit status 2 and the usage.
CStatus UsageError(std::string text);

// "all" or a comma-separated list of header names (us and µs both name the
// microsecond column); a usage error when a name is unknown.
CResult<CColumnFlags> ParseColumns(const std::string& list);

// The filter chosen on the command line: at most one of its options.
struct CCliFilter {
    std::optional<std::string> address;
    std::optional<std::string> eventCode;
    std::optional<std::string> priorities;
    std::optional<std::string> taskId;
};

// Sets the filter mode and values, and the address combos' selection, as the
// filter panel would set them for the same choice. A usage error for a choice
// the panel does not offer.
CStatus ApplyCliFilter(const CCliFilter& choice, const std::vector<std::string>& taskList,
                       CFilterState& filter, CAddressSelection& address);

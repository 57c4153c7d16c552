/*
 * Turns the option texts of the command line into column flags and query criteria. ApplyCliQuery
 * takes the filter criteria first, then the two time bounds, then the text search, and returns at
 * the first failure, so a query that comes with an error may be partly filled. The parsing helpers
 * report bad text as false or an empty optional, and their callers word it as a usage error that
 * names the option. ParseColumns serves both the shown columns and the columns searched.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>
#include <utility>

#include "core/events/parse_number.h"
#include "core/events/priority.h"

namespace {

// Lower-cases byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which bytes above 0x7F can be as plain char.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Empty parts are kept, so a doubled or trailing separator reaches the callers as an empty name:
// "a,,b" gives "a", "" and "b". An empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    // std::getline ends without a last empty part, so "a," would read the same as "a". Adding it
    // lets "ethernet:" count as two parts and be refused.
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

// A number from first to last, or "all" (the combo's "<< all >>" item).
std::optional<int> NumberOrAll(const std::string& text, int first, int last, int allIndex) {
    if (Lower(text) == "all") {
        return allIndex;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text must be the number: ptr != end refuses "3x", error covers overflow and a
    // leading space or plus sign. The limits first and last are both allowed.
    if (error != std::errc() || ptr != end || text.empty() || value < first || value > last) {
        return std::nullopt;
    }
    return value;
}

// Looks the item's text up by index without a range check, so callers must bring index into the
// combo's range first.
CComboSelection Item(const CAddressComboSetup& setup, size_t combo, int index) {
    return {index, setup.items[combo][static_cast<size_t>(index)]};
}

// Takes the kind and its arguments, in any letter case, and accepts a kind with exactly its number
// of parts. The address is written just before true is returned, so it is unchanged on false.
bool ParseAddress(const std::string& text, CAddressSelection& address) {
    const std::vector<std::string> parts = Split(Lower(text), ':');
    if (parts.empty()) {
        return false;
    }
    const std::string& kind = parts[0];
    if (kind == "cpu" && parts.size() == 2) {
        const char* const names[] = {"own", "other", "all"};
        for (int index = 0; index < 3; ++index) {
            if (parts[1] == names[index]) {
                address = DefaultAddressSelection(0);
                address.combos[0] = Item(AddressComboSetup(0), 0, index);
                return true;
            }
        }
        return false;
    }
    if (kind == "module" && parts.size() == 2) {
        // Module n is item n-1; "<< all >>" is item 16.
        const std::optional<int> module = NumberOrAll(parts[1], 1, 16, 17);
        if (!module) {
            return false;
        }
        // The defaults come first because they replace the whole selection; the chosen item then
        // overwrites the first combo. module:3 selects item 2, and module:all, read as 17, selects
        // item 16.
        address = DefaultAddressSelection(1);
        address.combos[0] = Item(AddressComboSetup(1), 0, *module - 1);
        return true;
    }
    if (kind == "signal" && parts.size() == 3) {
        const std::optional<int> module = NumberOrAll(parts[1], 1, 16, 17);
        const std::optional<int> signal = NumberOrAll(parts[2], 0, 15, 16);
        if (!module || !signal) {
            return false;
        }
        const CAddressComboSetup setup = AddressComboSetup(2);
        address = DefaultAddressSelection(2);
        address.combos[0] = Item(setup, 0, *module - 1);
        // Signals count from 0, so the number is already the item's index, unlike the module
        // before it: signal:2:5 selects items 1 and 5, signal:2:all items 1 and 16.
        address.combos[1] = Item(setup, 1, *signal);
        return true;
    }
    if ((kind == "ethernet" || kind == "system") && parts.size() == 1) {
        address = DefaultAddressSelection(kind == "ethernet" ? 3 : 4);
        return true;
    }
    return false;
}

// A number as the command line takes it: decimal digits, or "0x" (or "0X")
// and hexadecimal digits; the text ParseNumber reads as that number. Nothing
// else, so that a typing error never filters on 0.
std::optional<std::string> CliNumberText(const std::string& text) {
    // False when no character is left from that position, which refuses both an empty text and a
    // bare "0x". A sign or a space is no digit and is refused too.
    const auto digitsFrom = [&](size_t from, bool hexadecimal) {
        return from < text.size() && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                                                 text.end(), [&](unsigned char c) {
                                                     return hexadecimal ? std::isxdigit(c) != 0
                                                                        : std::isdigit(c) != 0;
                                                 });
    };
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (!digitsFrom(2, true)) {
            return std::nullopt;
        }
        // The prefix is rewritten in lower case and the digits are kept: "0X1F" becomes "0x1F".
        return "0x" + text.substr(2);
    }
    if (!digitsFrom(0, false)) {
        return std::nullopt;
    }
    return text;
}

std::string NotANumber(const char* option, const std::string& text) {
    return std::string(option) + ": '" + text +
           "' is not a number (decimal, or hexadecimal after 0x, e.g. 0x407)";
}

// The name of a level for --priority: the "Prio" column's text, and "Unknown"
// for the level that shows its code instead.
std::string PriorityName(const CPriorityLevel& level) {
    // The null check must stay: building a std::string from a null pointer is undefined.
    return level.text != nullptr ? level.text : "Unknown";
}

// Flags are cleared first and set name by name, so after false they may hold the names before the
// bad one and must not be used. A name given twice sets the same flag again.
bool ParsePriorities(const std::string& list, CPriorityFlags& flags) {
    flags.fill(0);
    if (list.empty()) {
        return false;
    }
    for (const std::string& name : Split(list, ',')) {
        const auto level = std::find_if(
            kPriorityLevels.begin(), kPriorityLevels.end(),
            [&](const CPriorityLevel& l) { return Lower(PriorityName(l)) == Lower(name); });
        if (level == kPriorityLevels.end()) {
            return false;
        }
        // A level's place in kPriorityLevels is also its place in the flags, so both must keep the
        // same order.
        flags[static_cast<size_t>(level - kPriorityLevels.begin())] = 1;
    }
    return true;
}

}  // namespace

CStatus UsageError(std::string text) {
    return CStatus::Fail(EStatusKind::kUsage, std::move(text));
}

// Names are matched to the headers without regard to case, and repeating one changes nothing. An
// empty list names no column and gives all flags 0 without an error.
CResult<CColumnFlags> ParseColumns(const std::string& list) {
    CColumnFlags flags{};
    if (Lower(list) == "all") {
        flags.fill(1);
        return flags;
    }
    for (std::string name : Split(list, ',')) {
        // The terminal writes the micro sign in UTF-8.
        if (Lower(name) == "us" || name == "\xC2\xB5s" || name == "\xB5s") {
            // Takes the header's own text, so the comparison below matches whichever spelling was
            // typed: "us", the UTF-8 bytes or the single byte B5.
            name = kListColumns[kColUs].header;
        }
        bool found = false;
        for (size_t column = 0; column < kColumnCount; ++column) {
            if (Lower(name) == Lower(kListColumns[column].header)) {
                flags[column] = 1;
                found = true;
            }
        }
        if (!found) {
            return UsageError(
                "--columns: unknown column '" + name +
                "' (columns: Cntr,Date,Time,ms,us,Id,Name,Adr,Prio,Code,Text,Rep,AddInfo)");
        }
    }
    return flags;
}

namespace {

// Each choice given adds one criterion to combined, in a fixed order whatever the order on the
// command line. Criteria added before a failure stay in it.
CStatus ApplyCliFilter(const CCliFilter& choice, const std::vector<std::string>& taskList,
                       CCombinedFilter& combined) {
    if (choice.address) {
        CAddressSelection address;
        if (!ParseAddress(*choice.address, address)) {
            return UsageError(
                "--address: bad address '" + *choice.address +
                "' (cpu:own|cpu:other|cpu:all|module:N|module:all|signal:M:S|ethernet|system)");
        }
        // The value and flags the address combos give once the mode is chosen.
        CFilterState criterion;
        criterion.mode = kFilterAddress;
        ReadAddressFilter(criterion, address, true);
        combined.Add(criterion);
    }
    if (choice.eventCode) {
        const std::optional<std::string> number = CliNumberText(*choice.eventCode);
        if (!number) {
            return UsageError(NotANumber("--event", *choice.eventCode));
        }
        combined.Add({.mode = kFilterEventCode, .eventCode = ParseNumber(*number)});
    }
    if (choice.priorities) {
        CPriorityFlags flags{};
        if (!ParsePriorities(*choice.priorities, flags)) {
            return UsageError(
                "--priority: bad priority list '" + *choice.priorities +
                "' (one or more of Debug,Info,Warn,Error,Fatal,Unknown, separated by commas)");
        }
        combined.Add({.mode = kFilterPriority, .priorityFlags = flags});
    }
    if (choice.taskId) {
        // As if typed into the task id field: past the task list it means
        // the list's last item, "<< not available >>".
        const std::optional<std::string> number = CliNumberText(*choice.taskId);
        if (!number) {
            return UsageError(NotANumber("--task", *choice.taskId));
        }
        const int32_t items = static_cast<int32_t>(taskList.size());
        const int32_t value = ParseNumber(*number);
        // With a list of 10 tasks, 12 becomes 9, the last item's index, while 4 stays 4.
        combined.Add({.mode = kFilterTaskId, .taskId = items < value ? items - 1 : value});
    }
    return CStatus::Ok();
}

// Without the option the bound is left as it was. A text that can't be read leaves it empty and
// gives the error. The side tells ParseTimeBound which end of the range the text stands for.
CStatus ParseBound(const std::optional<std::string>& text, const char* option, EBoundSide side,
                   std::optional<CTimeBound>& bound) {
    if (!text) {
        return CStatus::Ok();
    }
    bound = ParseTimeBound(*text, side);
    if (!bound) {
        return UsageError(std::string(option) + ": '" + *text +
                          "' is not a time (YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS[.ffffff]], the same "
                          "with / or T, or -N with s, min, h or d back from the newest event)");
    }
    return CStatus::Ok();
}

// The search is set at the very end, so on an error, or without a pattern, it keeps its former
// value.
CStatus ApplyCliSearch(const CCliQuery& choice, const CColumnFlags& shownColumns,
                       std::optional<CTextSearch>& search) {
    if (choice.grep && choice.regex) {
        return UsageError("choose one of --grep and --regex");
    }
    // With neither option given this refers to the empty regex, which the next test catches. Both
    // given was refused above.
    const std::optional<std::string>& pattern = choice.grep ? choice.grep : choice.regex;
    if (!pattern) {
        // These options only modify a search, so alone they are refused instead of being silently
        // ignored.
        if (choice.in) {
            return UsageError("--in: names the columns --grep or --regex searches");
        }
        if (choice.matchCase) {
            return UsageError("--match-case: applies to --grep or --regex");
        }
        return CStatus::Ok();
    }
    CColumnFlags columns = shownColumns;
    if (choice.in) {
        const CResult<CColumnFlags> named = ParseColumns(*choice.in);
        if (!named) {
            std::string text = named.Message().text;
            // ParseColumns begins its errors with "--columns", and this swaps that prefix for the
            // option really typed: "--in: unknown column 'x' ...". Its messages must keep that
            // beginning.
            text.replace(0, std::string_view("--columns").size(), "--in");
            return UsageError(text);
        }
        columns = named.Value();
        // "all" flags Cntr as well and is let through; a list that names Cntr itself is refused.
        if (columns[kColCntr] == 1 && Lower(*choice.in) != "all") {
            return UsageError(
                "--in: Cntr is not searchable: it is the row's place in the list, which depends "
                "on what else is shown");
        }
    }
    const ESearchKind kind = choice.regex ? ESearchKind::kRegex : ESearchKind::kSubstring;
    CResult<CTextSearch> made = CTextSearch::Make(*pattern, kind, choice.matchCase, columns);
    if (!made) {
        return UsageError("--regex: " + made.Message().text);
    }
    search = std::move(made).Value();
    return CStatus::Ok();
}

}  // namespace

// The combined filter is emptied first so that criteria of an earlier call don't add up with the
// new ones. The marks (bookmarked, unacknowledged) are not read here.
CStatus ApplyCliQuery(const CCliQuery& choice, const std::vector<std::string>& taskList,
                      const CColumnFlags& shownColumns, CQuery& query) {
    query.combined = {};
    if (CStatus filter = ApplyCliFilter(choice.filter, taskList, query.combined); !filter) {
        return filter;
    }
    if (CStatus since = ParseBound(choice.since, "--since", EBoundSide::kFrom, query.since);
        !since) {
        return since;
    }
    if (CStatus until = ParseBound(choice.until, "--until", EBoundSide::kTo, query.until); !until) {
        return until;
    }
    return ApplyCliSearch(choice, shownColumns, query.search);
}

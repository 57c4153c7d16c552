#pragma once
// The command line's column and filter options, turned into what the desktop
// program's check boxes and filter panel would give; and how a command takes
// them (AddColumnsOption, AddQueryOptions), so that a criterion's option, its
// help and its reading stand in one place.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/events/address_selection.h"
#include "core/events/filter.h"
#include "core/events/list_columns.h"
#include "core/events/query.h"
#include "core/text/status.h"

// A usage error (kUsage) with its text: the exit status 2 and the usage.
CStatus UsageError(std::string text);

// "all" or a comma-separated list of header names (us and µs both name the
// microsecond column); a usage error when a name is unknown.
CResult<CColumnFlags> ParseColumns(const std::string& list);

// The filter panel's criteria chosen on the command line; several together
// show what each of them shows.
struct CCliFilter {
    std::optional<std::string> address;
    std::optional<std::string> eventCode;
    std::optional<std::string> priorities;
    std::optional<std::string> taskId;
};

// The query's other options: the time range and the text search.
struct CCliQuery {
    CCliFilter filter;
    std::optional<std::string> since, until;
    std::optional<std::string> grep, regex;
    std::optional<std::string> in;  // the columns searched
    bool matchCase = false;
    // The users' marks (cli_annotations.h).
    bool bookmarked = false;
    bool unacknowledged = false;
};

// --columns, into columns.
void AddColumnsOption(CLI::App& command, std::string& columns);
// The filter panel's criteria, the time range and the text search.
void AddQueryOptions(CLI::App& command, CCliQuery& query);
// The footer of the commands that take the query: what several criteria do
// together and whose times they are.
inline constexpr const char* kQueryFooter =
    "Several filter options together show the events that each of them shows on its own; "
    "without any, no filter is applied (Debug events stay hidden). Times are the station's "
    "own, without a time zone.";

// Sets the query's criteria as the filter panel would set each of them for
// the same choice (one alone gives exactly the panel's rows), its time range
// and its search (over the shown columns unless --in names others). The
// panel's state in the query stays as given. A usage error, naming the
// option, for a choice that is not offered or a pattern that does not compile.
CStatus ApplyCliQuery(const CCliQuery& choice, const std::vector<std::string>& taskList,
                      const CColumnFlags& shownColumns, CQuery& query);

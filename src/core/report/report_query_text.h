#pragma once
// The query a report was made under, as its header tells it: one line per
// criterion ("Priority: Error, Fatal", "From: 2013/09/17 08:00:00"), code
// page 1252, in the order the filter panel lists them. None for a query that
// is the panel without a filter (Debug events hidden, as the list hides them).
#include <optional>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/query.h"
#include "core/events/station_time.h"

// newest: the newest event of the history, to tell a bound counted back
// from it as the time it stands for; none (several stations, each its own
// newest) leaves it counted back.
std::vector<std::string> DescribeQuery(const CQuery& query, const CEventTextSnapshot& texts,
                                       const std::optional<CStationTime>& newest);

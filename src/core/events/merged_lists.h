#pragma once
// The rows of several event lists (the histories of several stations, or
// two loads of one) read as one list by time stamp, newest first like each
// list. Each list keeps its own order; of rows with the same time stamp the
// one of the list given first comes first. So the merge never reorders the
// events of one station, whose clock may have been set back, and gives the
// same order at every run.
#include <cstdint>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/station_zone.h"

struct CMergedRow {
    uint32_t list;  // index of the list in the merge
    uint32_t row;   // the row of that list
};

// Costs one look at each row's time stamp and a heap of the lists' heads.
std::vector<CMergedRow> MergeByTime(const std::vector<const CEventList*>& lists);

// The same for chosen rows of each list (given in that list's order).
std::vector<CMergedRow> MergeByTime(const std::vector<const CEventList*>& lists,
                                    const std::vector<std::vector<uint32_t>>& rowsOfEach);

// The same by the instants the rows' times stand for in UTC, each list's
// with its zone (zones[list], none missing): stations whose clocks were set
// to different zones read side by side as the events happened. A time the
// station stored that is no valid time stands where its fields would lie
// in UTC.
std::vector<CMergedRow> MergeByInstant(const std::vector<const CEventList*>& lists,
                                       const std::vector<const CStationZone*>& zones);

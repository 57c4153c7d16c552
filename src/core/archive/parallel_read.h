#pragma once
// A station's events in a time range, read on several connections at once
// when there are many of them: the engine spends most of the time per
// event, and a million events read one after another take several times as
// long as their export. The range is split by time into parts, each read
// by a view that sees exactly what the given one sees.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/archive/archive_store.h"

// stationEvents: how many events the station holds (its range is not worth
// the connections for a few). The rows come in the order of their time keys.
CStatus ReadEventsInParts(IArchiveStore& store, IArchiveView& view, int64_t station,
                          int64_t fromTime, int64_t toTime, size_t stationEvents, CEventRows& rows);

// The same in the parts as they were read, one after another in the order
// of their time keys (a reader that takes them as they are saves copying a
// million events once more).
CStatus ReadEventsInParts(IArchiveStore& store, IArchiveView& view, int64_t station,
                          int64_t fromTime, int64_t toTime, size_t stationEvents,
                          std::vector<CEventRows>& read);

// Whether a view for a read of the station's events should be begun shared.
bool ReadsInParts(size_t stationEvents);

#pragma once
// A station's events in a time range, read on several connections at once
// when there are many of them: the engine spends most of the time per
// event, and a million events read one after another take several times as
// long as their export. The range is split by time into parts, each read
// by a view that sees exactly what the given one sees.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// The same read with each part's events handed to the visitor made for it
// (visitorOf(part, parts, expected): the part-th of parts spans of time,
// about expected events), each part on a thread of its own, its events in
// the order of their time keys; the parts follow one another in time. A
// visitor may be called on any thread, but never by two at once.
using CPartVisitorOf = std::function<CEventVisitor(size_t part, size_t parts, size_t expected)>;
CStatus VisitEventsInParts(IArchiveStore& store, IArchiveView& view, int64_t station,
                           int64_t fromTime, int64_t toTime, size_t stationEvents,
                           const CPartVisitorOf& visitorOf);

// Whether a view for a read of the station's events should be begun shared.
bool ReadsInParts(size_t stationEvents);

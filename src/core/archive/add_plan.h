#pragma once
// Which events of a load the archive does not hold yet, and where in the
// station's ring order each of them goes. The load is compared with the
// station's archived events in the load's time range (and the nearest one
// on each side) exactly as diff compares two files, so adding B after A adds
// what diff A B calls new; an older load adds what the archive lacks.
//
// New events go between the archived events the load holds too, in the
// load's order, and among archived events the load does not hold by their
// time. A load that shares no event with the station goes after its newest
// event when it begins at or after that event's time (a gap: the ring turned
// or the station was cleared in between, and events may be missing), before
// its oldest when it ends before that one's time (an older file added late:
// no gap), and by time among the events otherwise. Where the clock cannot
// tell (a station whose clock was never set), the later add is the newer.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/archive/load_entries.h"
#include "core/events/event_buffer.h"

// Places are given sparsely: appended events lie this far apart, so that
// events of an older load fit in between; a gap leaves more room still.
inline constexpr int64_t kFirstSeq = int64_t{1} << 40;
inline constexpr int64_t kSeqStep = int64_t{1} << 16;
inline constexpr int64_t kGapRoom = int64_t{1} << 32;

struct CAddPlan {
    // Indices of the load's new entries, in the load's order, and the seq of each.
    std::vector<size_t> newEntries;
    std::vector<int64_t> seqs;
    // Two archived neighbours leave no room for the events between them (or
    // the places reach the ends of their range): the station's places are
    // to be given anew first, this far apart at least.
    bool needsRenumber = false;
    int64_t roomNeeded = 0;
    // The ring turned (or the station was cleared) before the new events:
    // before is the station's newest event; after's seq is that of the
    // first new event (its add is given when the add is recorded).
    std::optional<CGapRecord> gap;
    // The archived events the load holds too.
    std::vector<CArchivedEventKey> shared;
};

// window: the station's archived events in ring order, those in the load's
// time range and the nearest one before and after it.
CAddPlan PlanAdd(const CEventBufferPtr& load, const std::vector<CLoadEntry>& entries,
                 const CEventRows& window, const CStationRecord& station, bool loadWrapped);

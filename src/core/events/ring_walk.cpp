#include "core/events/ring_walk.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/events/event_record.h"
#include "core/text/format.h"

namespace {

constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();

// Where the walk starts and ends, found by the two passes over the ring.
struct CWalkPlan {
    uint64_t endOffset = kNoEnd;  // behind this the newest data have ended
    bool wrapPending = false;     // the oldest part is read first, then slot 1 on
    int64_t records = 0;          // "Records"
    uint8_t lastRead = 0;         // bytes of the current record read
    std::optional<CStationTime> newest;
};

// The last entry from the record (complete, just read) to the end of the
// buffer: the newest of a wrapped ring whose slot 1 is empty. The record is
// left where it was.
std::optional<CStationTime> LastEntryTime(const CEventRecord& start) {
    CEventRecord record = start;
    std::optional<CStationTime> last;
    uint8_t read = kSlotSize;
    while (read == kSlotSize) {
        if (!record.IsEmpty()) {
            last = StationTimeOf(record);
            record.SkipInfo();
        }
        read = record.ReadNext();
    }
    return last;
}

CWalkPlan PlanWalk(CEventRecord& record, int64_t slotCount, bool wrapped) {
    CWalkPlan plan;
    record.Seek(kSlotSize);

    // The end of the newest data: the first empty slot, entry by entry.
    int64_t m = 0;
    bool foundEmpty = false;
    for (;;) {
        const uint8_t read = record.ReadNext();
        ++m;
        if (read < kSlotSize) {
            break;
        }
        if (record.IsEmpty()) {
            foundEmpty = true;
            break;
        }
        plan.newest = StationTimeOf(record);
        record.SkipInfo();
        m += record.ContinuationSlots();
        if (m >= slotCount) {
            break;
        }
    }

    if (!foundEmpty) {
        // A full ring has no gap to tell old from new: every entry in file
        // order, from slot 1 to the last whole slot.
        plan.records = slotCount;
        record.Seek(kSlotSize);
        plan.lastRead = record.ReadNext();
        return plan;
    }
    plan.endOffset = static_cast<uint64_t>(m) * kSlotSize;

    if (wrapped) {
        // The oldest entry: the first slot behind the gap of empty slots.
        plan.wrapPending = true;
        int64_t skipped = 0;
        for (;;) {
            plan.lastRead = record.ReadNext();
            ++skipped;
            if (plan.lastRead < kSlotSize || !record.IsEmpty()) {
                break;
            }
        }
        plan.records = slotCount - skipped;
        if (!plan.newest && plan.lastRead == kSlotSize) {
            // Nothing before the gap: the newest entry ends the oldest part.
            plan.newest = LastEntryTime(record);
        }
    } else {
        record.Seek(kSlotSize);
        plan.lastRead = record.ReadNext();
        plan.records = m;
    }
    return plan;
}

void RaiseWidths(CColumnWidths& widths, const CRowTexts& texts) {
    for (size_t column = 0; column < kColumnCount; ++column) {
        widths[column] = std::max(widths[column], static_cast<int>(texts[column].size()));
    }
}

std::string CountText(int64_t count) {
    return StrFormat("%lli", static_cast<long long>(count));
}

}  // namespace

CColumnWidths HeaderTextWidths() {
    CColumnWidths widths{};
    for (size_t column = 0; column < kColumnCount; ++column) {
        widths[column] = static_cast<int>(std::strlen(kListColumns[column].header));
    }
    return widths;
}

CRingWalk WalkEventRing(const CEventBuffer& buffer, bool wrapped, const CFilterState& filter,
                        const CEventTextSnapshot& texts, IProgressSink& progress,
                        const CRowTextsObserver& observeRow) {
    CQuery query;
    query.panel = filter;
    return WalkEventRing(buffer, wrapped, query, texts, progress, {observeRow, {}, {}});
}

CRingWalk WalkEventRing(const CEventBuffer& buffer, bool wrapped, const CQuery& query,
                        const CEventTextSnapshot& texts, IProgressSink& progress,
                        const CWalkObservers& observers) {
    CRingWalk walk;
    walk.widths = HeaderTextWidths();
    walk.slotCount = static_cast<int64_t>(buffer.GetLength() / kSlotSize) - 1;
    progress.SetDbSize(CountText(walk.slotCount));
    CEventRecord record(buffer);
    CWalkPlan plan = PlanWalk(record, walk.slotCount, wrapped);
    walk.records = plan.records;
    walk.newest = plan.newest;
    const CQueryMatcher matcher(query, plan.newest);
    progress.SetRecordCount(CountText(walk.records));
    progress.StartProgress(walk.records);

    const CRowTextMaker maker(texts);
    CRowTexts rowTexts;
    uint32_t& counter = walk.nextCounter;
    uint8_t read = plan.lastRead;
    for (;;) {
        const uint64_t position = record.GetPosition();
        if (!plan.wrapPending && (position > plan.endOffset || read == 0)) {
            break;
        }
        // An empty slot is never an event, wherever the walk meets one.
        if (read == kSlotSize && !record.IsEmpty()) {
            bool shown = false;
            if (observers.entries) {
                const EQueryMatch match = matcher.Classify(record, texts);
                observers.entries(record, match);
                shown = match == EQueryMatch::kShown;
            } else {
                shown = matcher.Matches(record, texts);
            }
            if (shown) {
                walk.rows.push_back({static_cast<uint32_t>(position / kSlotSize - 1), counter});
                if (observers.records) {
                    observers.records(record, counter);
                }
                maker.MakeTexts(record, counter, rowTexts);
                RaiseWidths(walk.widths, rowTexts);
                if (observers.texts) {
                    observers.texts(rowTexts);
                }
                ++counter;
            } else {
                record.SkipInfo();
            }
        }
        read = record.ReadNext();
        progress.StepProgress();
        if (read == 0 && plan.wrapPending) {
            record.Seek(kSlotSize);
            read = record.ReadNext();
            progress.StepProgress();
            plan.wrapPending = false;
        }
    }
    // Newest first.
    std::reverse(walk.rows.begin(), walk.rows.end());
    return walk;
}

void VisitRingEntries(const CEventBuffer& buffer, bool wrapped, const CEntryVisitor& visit) {
    const int64_t slotCount = static_cast<int64_t>(buffer.GetLength() / kSlotSize) - 1;
    CEventRecord record(buffer);
    CWalkPlan plan = PlanWalk(record, slotCount, wrapped);
    // The entries WalkEventRing meets, in its order.
    uint8_t read = plan.lastRead;
    for (;;) {
        if (!plan.wrapPending && (record.GetPosition() > plan.endOffset || read == 0)) {
            break;
        }
        if (read == kSlotSize && !record.IsEmpty()) {
            visit(record);
            record.SkipInfo();
        }
        read = record.ReadNext();
        if (read == 0 && plan.wrapPending) {
            record.Seek(kSlotSize);
            read = record.ReadNext();
            plan.wrapPending = false;
        }
    }
}

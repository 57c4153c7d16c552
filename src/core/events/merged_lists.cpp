/*
 * Merges several row lists into one with a heap that holds at most one waiting row per list.
 * Taking the top row lets the next row of the same list enter, until every list has run out. The
 * public functions differ only in the key they hand to the shared merge: the stored station time,
 * or microseconds after each list's zone has been applied.
 */
#include "core/events/merged_lists.h"

#include <queue>

#include "core/events/station_time.h"

namespace {

template <typename TKey>
struct CHead {
    TKey time;
    uint32_t list;
    uint32_t position;  // in the list's chosen rows
};

// The heap's top is the head to take next: the newest, and of equal ones
// the head of the list given first.
template <typename TKey>
struct CTakesLater {
    bool operator()(const CHead<TKey>& a, const CHead<TKey>& b) const {
        if (a.time != b.time) {
            return a.time < b.time;
        }
        return a.list > b.list;
    }
};

CStationTime TimeOfRow(const CEventList& list, uint32_t row) {
    return StationTimeOf(list.RecordAt(row));
}

// The rows of the lists by the key keyOf(list, row) gives, newest first.
template <typename TKeyOf>
std::vector<CMergedRow> MergeBy(const std::vector<std::vector<uint32_t>>& rowsOfEach,
                                const TKeyOf& keyOf) {
    using TKey = decltype(keyOf(uint32_t{}, uint32_t{}));
    std::vector<CMergedRow> merged;
    size_t total = 0;
    std::priority_queue<CHead<TKey>, std::vector<CHead<TKey>>, CTakesLater<TKey>> heads;
    for (uint32_t list = 0; list < rowsOfEach.size(); ++list) {
        const std::vector<uint32_t>& rows = rowsOfEach[list];
        total += rows.size();
        if (!rows.empty()) {
            // An empty list never enters the heap, so each head's position is a valid index into
            // its rows.
            heads.push({keyOf(list, rows[0]), list, 0});
        }
    }
    merged.reserve(total);
    while (!heads.empty()) {
        // Copied, because pop() ends the life of the element top() refers to.
        const CHead<TKey> head = heads.top();
        heads.pop();
        const std::vector<uint32_t>& rows = rowsOfEach[head.list];
        merged.push_back({head.list, rows[head.position]});
        // A row enters only after its predecessor has left, which keeps each list's order even
        // where keys rise: keys 5, 9 in list 0 and 7 in list 1 come out as 7, 5, 9.
        const uint32_t next = head.position + 1;
        if (next < rows.size()) {
            heads.push({keyOf(head.list, rows[next]), head.list, next});
        }
    }
    return merged;
}

std::vector<std::vector<uint32_t>> EveryRow(const std::vector<const CEventList*>& lists) {
    std::vector<std::vector<uint32_t>> rowsOfEach(lists.size());
    for (size_t list = 0; list < lists.size(); ++list) {
        rowsOfEach[list].resize(lists[list]->RowCount());
        for (uint32_t row = 0; row < rowsOfEach[list].size(); ++row) {
            rowsOfEach[list][row] = row;
        }
    }
    return rowsOfEach;
}

}  // namespace

std::vector<CMergedRow> MergeByTime(const std::vector<const CEventList*>& lists,
                                    const std::vector<std::vector<uint32_t>>& rowsOfEach) {
    // The list index runs over rowsOfEach and is used on lists, so rowsOfEach must not be the
    // longer one.
    return MergeBy(rowsOfEach,
                   [&lists](uint32_t list, uint32_t row) { return TimeOfRow(*lists[list], row); });
}

std::vector<CMergedRow> MergeByTime(const std::vector<const CEventList*>& lists) {
    return MergeByTime(lists, EveryRow(lists));
}

std::vector<CMergedRow> MergeByInstant(const std::vector<const CEventList*>& lists,
                                       const std::vector<const CStationZone*>& zones) {
    return MergeBy(EveryRow(lists), [&lists, &zones](uint32_t list, uint32_t row) {
        const CStationTime time = TimeOfRow(*lists[list], row);
        const std::optional<CZonedInstant> instant = zones[list]->ToUtc(time);
        // The merge drops no row, so one without an instant still needs a key in microseconds.
        return instant ? instant->utcMicros : MicrosecondsOf(time);
    });
}

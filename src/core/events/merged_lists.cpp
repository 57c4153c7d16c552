/*
 * Merges several event lists into one sequence, newest first, without sorting all rows. A heap
 * holds the next untaken row of each list; taking the top one brings in its successor from the
 * same list. The result refers to rows by list and row number and copies no records.
 */
#include "core/events/merged_lists.h"

#include <queue>

#include "core/events/station_time.h"

namespace {

struct CHead {
    CStationTime time;
    uint32_t list;
    uint32_t position;  // in the list's chosen rows
};

// The heap's top is the head to take next: the newest, and of equal ones
// the head of the list given first.
struct CTakesLater {
    // The priority queue keeps its greatest element on top, so true means that a is taken after b.
    // Equal times go to the lower list index, which makes the order repeatable.
    bool operator()(const CHead& a, const CHead& b) const {
        if (a.time != b.time) {
            return a.time < b.time;
        }
        return a.list > b.list;
    }
};

CStationTime TimeOfRow(const CEventList& list, uint32_t row) {
    return StationTimeOf(list.RecordAt(row));
}

}  // namespace

// Needs one entry in rowsOfEach per list, its rows ordered newest first. Times 9, 4 and 9, 7 come
// out as 9 (list 0), 9 (list 1), 7, 4.
std::vector<CMergedRow> MergeByTime(const std::vector<const CEventList*>& lists,
                                    const std::vector<std::vector<uint32_t>>& rowsOfEach) {
    std::vector<CMergedRow> merged;
    size_t total = 0;
    std::priority_queue<CHead, std::vector<CHead>, CTakesLater> heads;
    for (uint32_t list = 0; list < lists.size(); ++list) {
        const std::vector<uint32_t>& rows = rowsOfEach[list];
        total += rows.size();
        if (!rows.empty()) {
            heads.push({TimeOfRow(*lists[list], rows[0]), list, 0});
        }
    }
    merged.reserve(total);
    while (!heads.empty()) {
        const CHead head = heads.top();
        heads.pop();
        const std::vector<uint32_t>& rows = rowsOfEach[head.list];
        merged.push_back({head.list, rows[head.position]});
        const uint32_t next = head.position + 1;
        if (next < rows.size()) {
            heads.push({TimeOfRow(*lists[head.list], rows[next]), head.list, next});
        }
    }
    return merged;
}

// Chooses every row of each list in its own order.
std::vector<CMergedRow> MergeByTime(const std::vector<const CEventList*>& lists) {
    std::vector<std::vector<uint32_t>> rowsOfEach(lists.size());
    for (size_t list = 0; list < lists.size(); ++list) {
        rowsOfEach[list].resize(lists[list]->RowCount());
        for (uint32_t row = 0; row < rowsOfEach[list].size(); ++row) {
            rowsOfEach[list][row] = row;
        }
    }
    return MergeByTime(lists, rowsOfEach);
}

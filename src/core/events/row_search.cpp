/*
 * Searches a list in blocks shared among threads, and finds the row nearest a time. A block's
 * worker gathers the matching row indexes in the slot it was given, and a second step appends them
 * to the result block by block, which keeps the list order. The cancelled flag is read in both
 * steps and once more at the end, so a stale search yields nothing. The nearest row is found in
 * one pass on the calling thread.
 */
#include "core/events/row_search.h"

#include <algorithm>
#include <optional>

#include "core/events/parallel_blocks.h"
#include "core/events/station_time.h"

std::optional<std::vector<uint32_t>> FindMatchingRows(const CEventList& rows,
                                                      const CTextSearch& search,
                                                      const std::atomic<bool>& cancelled,
                                                      unsigned threads) {
    threads = std::max(threads, 1u);
    const size_t rowCount = rows.RowCount();
    const size_t window = BlockWindowFor(threads);
    // Per slot the matches of its block, and a regular expression of its own
    // (see CTextSearch::ForAnotherThread): a slot's blocks are searched one
    // after another, never at once.
    struct alignas(64) CSlot {
        std::vector<uint32_t> matches;
        std::optional<CTextSearch> search;
    };
    std::vector<CSlot> slots(window);
    const bool ownRegex = threads > 1 && search.IsRegex();
    std::vector<uint32_t> matching;
    const bool finished = RunBlocksInOrder(
        BlockCountOf(rowCount), threads, window,
        [&](size_t block, size_t slot) {
            CSlot& own = slots[slot];
            // The slot may still hold the indexes of an earlier block; left there, they would be
            // appended twice.
            own.matches.clear();
            if (cancelled.load(std::memory_order_relaxed)) {
                return;
            }
            // Compiled at the slot's first block and kept for its later ones; a substring search
            // or a single thread uses the caller's object.
            if (ownRegex && !own.search) {
                own.search = search.ForAnotherThread();
            }
            const CTextSearch& searching = own.search ? *own.search : search;
            const size_t end = std::min(rowCount, (block + 1) * kRowsPerBlock);
            for (size_t row = block * kRowsPerBlock; row < end; ++row) {
                if (searching.Matches(rows.RecordAt(row), rows.Texts())) {
                    own.matches.push_back(static_cast<uint32_t>(row));
                }
            }
        },
        [&](size_t, size_t slot) {
            if (cancelled.load(std::memory_order_relaxed)) {
                return false;
            }
            matching.insert(matching.end(), slots[slot].matches.begin(), slots[slot].matches.end());
            return true;
        });
    // The flag may be set after the last block was appended, so it is read again here.
    if (!finished || cancelled.load()) {
        return std::nullopt;
    }
    return matching;
}

std::optional<size_t> NearestRowToTime(const CEventList& rows, int64_t micros) {
    std::optional<size_t> nearest;
    uint64_t best = 0;
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        const int64_t at = MicrosecondsOf(StationTimeOf(rows.RecordAt(row)));
        const uint64_t distance =
            at > micros ? static_cast<uint64_t>(at - micros) : static_cast<uint64_t>(micros - at);
        // Strictly less, so the first of equally near rows stays; a distance of 0 cannot be beaten
        // and ends the walk.
        if (!nearest || distance < best) {
            nearest = row;
            best = distance;
            if (distance == 0) {
                break;
            }
        }
    }
    return nearest;
}

#include "core/events/row_search.h"

#include <algorithm>
#include <thread>

#include "core/events/station_time.h"

namespace {

// Rows per block: large enough that handing out blocks costs nothing, small
// enough that a stale search stops within a millisecond or two.
constexpr size_t kBlockRows = 8192;
// Below this a single thread is done before more could start.
constexpr size_t kRowsPerThread = 32768;
constexpr unsigned kMaxThreads = 8;

}  // namespace

CEventTextSnapshot FilledSnapshot(const CEventTextSnapshot& texts) {
    CEventTextSnapshot filled = texts;
    for (unsigned code = 0; code < kEventTextCodeCount; ++code) {
        filled.GetEventText(code);
    }
    return filled;
}

unsigned SearchThreadCount(size_t rows) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t wanted = std::max<size_t>(1, rows / kRowsPerThread);
    return static_cast<unsigned>(std::min<size_t>({wanted, cores, kMaxThreads}));
}

std::optional<std::vector<uint32_t>> FindMatchingRows(const CEventList& rows,
                                                      const CTextSearch& search,
                                                      const CEventTextSnapshot& filledTexts,
                                                      const std::atomic<bool>& cancelled,
                                                      unsigned threads) {
    const size_t blockCount = (rows.RowCount() + kBlockRows - 1) / kBlockRows;
    std::vector<std::vector<uint32_t>> found(blockCount);
    std::atomic<size_t> nextBlock{0};
    const auto work = [&] {
        for (;;) {
            const size_t block = nextBlock.fetch_add(1);
            if (block >= blockCount || cancelled.load(std::memory_order_relaxed)) {
                return;
            }
            const size_t end = std::min(rows.RowCount(), (block + 1) * kBlockRows);
            std::vector<uint32_t>& matches = found[block];
            for (size_t row = block * kBlockRows; row < end; ++row) {
                if (search.Matches(rows.RecordAt(row), filledTexts)) {
                    matches.push_back(static_cast<uint32_t>(row));
                }
            }
        }
    };
    threads = std::clamp(threads, 1u, kMaxThreads);
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned i = 1; i < threads && i < blockCount; ++i) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (cancelled.load()) {
        return std::nullopt;
    }
    std::vector<uint32_t> matching;
    size_t total = 0;
    for (const std::vector<uint32_t>& matches : found) {
        total += matches.size();
    }
    matching.reserve(total);
    for (const std::vector<uint32_t>& matches : found) {
        matching.insert(matching.end(), matches.begin(), matches.end());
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

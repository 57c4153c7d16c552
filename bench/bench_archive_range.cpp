// quellon-bench-archive DB RUNS: the first 1,000 events of a time range in
// the middle of the first station's history (a page of the archive's list),
// read from the engine and made into the bytes the list reads, RUNS times on
// one connection; prints the least and the median time in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/archive/archive_open.h"
#include "core/archive/archived_history.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DB RUNS\n", argv[0]);
        return 2;
    }
    CResult<std::unique_ptr<CEventArchive>> archive =
        OpenEventArchive(argv[1], EArchiveAccess::kRead);
    if (!archive) {
        std::fprintf(stderr, "%s\n", archive.Message().text.c_str());
        return 1;
    }
    CResult<std::vector<CStationRecord>> stations = archive.Value()->Stations();
    if (!stations || stations->empty()) {
        std::fprintf(stderr, "no station\n");
        return 1;
    }
    const CStationRecord& station = stations->front();
    const int64_t from = station.first.time + (station.last.time - station.first.time) * 2 / 5;
    const int64_t to = station.first.time + (station.last.time - station.first.time) * 3 / 5;
    std::vector<double> times;
    size_t events = 0;
    for (int run = 0; run < std::atoi(argv[2]); ++run) {
        const auto start = std::chrono::steady_clock::now();
        CResult<std::unique_ptr<IArchiveView>> view = archive.Value()->Store().BeginRead();
        CEventRows rows;
        if (!view || !view.Value()->ReadEvents(station.id, from, to, rows, 1000)) {
            std::fprintf(stderr, "the read failed\n");
            return 1;
        }
        rows.SortByRingOrder();
        const CArchivedHistory history = ArchivedHistoryOf(station.header, rows);
        events = history.slots.size();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%zu events of %lld: min %.2f ms, median %.2f ms\n", events,
                static_cast<long long>(station.events), times.front(), times[times.size() / 2]);
    return 0;
}

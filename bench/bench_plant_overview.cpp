// quellon-bench-plant DB STATIONS EVENTS RUNS: the plant overview's reads of
// an archive of STATIONS stations of EVENTS events each (spread over ten
// days, a tenth of them in the overview's last day; one in ten a Warn, one
// in fifty an Error, one in two hundred a Fatal), made in DB first when it
// holds no station. Measures, RUNS times each, what the overview reads:
//   - every station (the overview opened, a round of the watch ended), and
//   - one station (the update once its fetch has been added),
// each through the archive's indexes, on one connection, with the
// acknowledged position in the middle of each station's events; prints the
// least and the median time in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/archive/add_source.h"
#include "core/archive/archive_open.h"
#include "core/archive/archive_time.h"
#include "core/archive/plant_overview.h"
#include "event_file_builder.h"

namespace {

constexpr int kDays = 10;

CStationTime DayEnd() {
    CStationTime end;
    end.year = 2026;
    end.month = 12;
    end.day = 31;
    return end;
}

// The station's file: its events one after another, oldest first.
std::string StationFile(int station, int events) {
    CEventFileBuilder builder(
        2, 0, {10, static_cast<uint8_t>(station / 250), static_cast<uint8_t>(station % 250), 1},
        0x10);
    builder.Reserve(static_cast<size_t>(events) + 1);
    const int64_t end = MicrosecondsOf(DayEnd());
    const int64_t span = int64_t{kDays} * 86'400'000'000;
    for (int i = 0; i < events; ++i) {
        // Nine tenths in the nine days before the last, a tenth in the last.
        const bool lastDay = i >= events - events / 10;
        const int64_t at =
            lastDay ? end - 86'400'000'000 +
                          (i - (events - events / 10)) * (86'400'000'000 / std::max(1, events / 10))
                    : end - span + i * ((span - 86'400'000'000) / events);
        const CStationTime time = StationTimeAt(at);
        CRecordSpec fields;
        fields.year = static_cast<uint8_t>(time.year - 2000);
        fields.month = time.month;
        fields.day = time.day;
        fields.hour = time.hour;
        fields.minute = time.minute;
        fields.second = time.second;
        fields.ticks = static_cast<uint16_t>(i % 50000);
        const int priority = i % 200 == 0 ? 14 : i % 50 == 0 ? 11 : i % 10 == 0 ? 8 : 5;
        fields.eventWord = static_cast<uint16_t>((priority << 12) | (i & 0xFFF));
        fields.taskId = static_cast<uint8_t>(i >> 12);
        fields.address = 0x1000;
        builder.Record(fields);
    }
    builder.Empty();
    return builder.Bytes();
}

// Acknowledged in the middle of the station's ring order.
class CMiddleAcknowledged final : public IAcknowledgedPosition {
  public:
    CResult<std::optional<CArchivedEventKey>> LastAcknowledged(
        CEventArchive&, const CStationRecord& station) override {
        CArchivedEventKey middle = station.first;
        middle.seq = station.first.seq + (station.last.seq - station.first.seq) / 2;
        return std::optional<CArchivedEventKey>(middle);
    }
    bool KnowsAcknowledgements() const override { return true; }
};

void Print(const char* what, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    std::printf("%s: min %.1f ms, median %.1f ms\n", what, times.front(), times[times.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DB STATIONS EVENTS RUNS\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const int stations = std::atoi(argv[2]);
    const int events = std::atoi(argv[3]);
    const int runs = std::max(1, std::atoi(argv[4]));
    CResult<std::unique_ptr<CEventArchive>> opened = OpenEventArchive(name, EArchiveAccess::kWrite);
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.Message().text.c_str());
        return 1;
    }
    CEventArchive& archive = *opened.Value();
    if (archive.Stations()->empty()) {
        const auto start = std::chrono::steady_clock::now();
        for (int station = 0; station < stations; ++station) {
            const std::string bytes = StationFile(station, events);
            const CResult<CAddOutcome> added = archive.Add(
                std::make_shared<const CEventBuffer>(
                    std::vector<uint8_t>(bytes.begin(), bytes.end())),
                FetchAddSource("10.0.0." + std::to_string(station), "E:\\Event.bin", 0));
            if (!added) {
                std::fprintf(stderr, "%s\n", added.Message().text.c_str());
                return 1;
            }
        }
        std::printf(
            "made %d stations of %d events in %.1f s\n", stations, events,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    CMiddleAcknowledged acknowledged;
    const int64_t dayEnd = ArchiveTimeOf(DayEnd());
    std::vector<double> whole;
    std::vector<double> one;
    size_t shown = 0;
    int64_t fresh = 0;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        const CResult<CPlantOverview> overview = ReadPlantOverview(archive, acknowledged, dayEnd);
        whole.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (!overview || overview->stations.empty()) {
            std::fprintf(stderr, "the overview could not be read\n");
            return 1;
        }
        shown = overview->stations.size();
        fresh = overview->stations.front().fresh.Total();
        const std::vector<int64_t> only = {overview->stations[shown / 2].station.id};
        start = std::chrono::steady_clock::now();
        const CResult<CPlantOverview> station =
            ReadPlantOverview(archive, acknowledged, dayEnd, &only);
        one.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (!station || station->stations.size() != 1) {
            std::fprintf(stderr, "the station could not be read\n");
            return 1;
        }
    }
    std::printf("%zu stations, %lld new severe events on the first:\n", shown,
                static_cast<long long>(fresh));
    Print("  every station", whole);
    Print("  one station after its fetch", one);
    return 0;
}

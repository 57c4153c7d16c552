// The questions on a generated 1M-slot file: the machine-readable formats
// beside the station's CSV lines, a refresh under a regular expression, a
// refresh that gathers the statistics, and the service report.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_files.h"
#include "core/config/event_text_catalog.h"
#include "core/events/event_history.h"
#include "core/events/event_stats.h"
#include "core/events/refresh.h"
#include "core/report/history_report.h"
#include "core/report/report_html.h"
#include "core/view/data_export.h"
#include "core/view/export.h"
#include "event_generator.h"

namespace {

// Every benchmark here builds its own CQueryBench, with its own catalogue and history, around one
// event buffer that they all share. The two export benchmarks refresh once before the timed loop,
// so they time only the writing of the rows into a CCountingSink. The search and statistics
// benchmarks run a whole refresh in each iteration, so walking the slots is part of their time.
constexpr size_t kSlots = 1'000'000;

// A wrapped ring with additional information on every eighth entry, as the
// refresh benchmarks use it.
CEventBufferPtr MakeBuffer() {
    CGeneratorOptions options;
    options.slots = kSlots;
    options.rollover = true;
    // One slot in a hundred is asked to be empty: 10,000 of the 1,000,000.
    options.emptySlots = kSlots / 100;
    const std::string bytes = GenerateEventFile(options);
    return std::make_shared<const CEventBuffer>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

struct CQueryBench {
    explicit CQueryBench(const std::string& catalogDirectory = kBundledCatalog)
        : catalog(catalogDirectory) {
        static const CEventBufferPtr buffer = MakeBuffer();
        catalog.LoadTaskList();
        history.source.localPath = "generated.bin";
        history.buffer = buffer;
        all.fill(1);
    }
    CRefreshResult Refresh(const CQuery& query, const CWalkObservers& observers = {}) {
        CNoProgress progress;
        return RefreshEventList(history, query, catalog, progress, observers);
    }
    CEventTextCatalog catalog;
    CEventHistory history;
    CColumnFlags all{};
};

// Bytes of an export into memory, chunk by chunk.
struct CCountingSink {
    size_t bytes = 0;
    bool operator()(std::string_view chunk) {
        bytes += chunk.size();
        // Marks the chunk as used, so that the compiler can't drop the work of building its text.
        benchmark::DoNotOptimize(chunk.data());
        return true;
    }
};

void BM_LinesStationCsv(benchmark::State& state) {
    CQueryBench bench;
    const CRefreshResult result = bench.Refresh(CQuery{});
    const std::string separator = ";";
    const CExportView view{result.infoLines, result.rows, result.widths, bench.all, separator};
    size_t bytes = 0;
    for (auto _ : state) {
        CCountingSink sink;
        // Passed by reference: a copied sink would do the counting in the copy and leave this
        // one's bytes at 0.
        WriteExport(EExportFormat::kCsv, view, std::ref(sink));
        bytes = sink.bytes;
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_LinesStationCsv)->Unit(benchmark::kMillisecond);

// range(1) 1: the catalogue of texts alone (no cause or remedy in the lines).
void BM_LinesData(benchmark::State& state) {
    CQueryBench bench(state.range(1) == 0 ? kBundledCatalog : TextsOnlyCatalog());
    const CRefreshResult result = bench.Refresh(CQuery{});
    const auto format = static_cast<EDataFormat>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        CCountingSink sink;
        WriteDataExport(format, result.rows, bench.all, std::ref(sink));
        bytes = sink.bytes;
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetLabel(std::string(format == EDataFormat::kJsonLines ? "jsonl"
                               : format == EDataFormat::kTsv     ? "tsv"
                                                                 : "sheet") +
                   (state.range(1) == 0 ? "" : ", texts alone"));
}
BENCHMARK(BM_LinesData)
    ->Args({static_cast<int>(EDataFormat::kJsonLines), 0})
    ->Args({static_cast<int>(EDataFormat::kJsonLines), 1})
    ->Args({static_cast<int>(EDataFormat::kTsv), 0})
    ->Args({static_cast<int>(EDataFormat::kSheet), 0})
    ->Unit(benchmark::kMillisecond);

// The refresh alone, then with a search over every column but Cntr.
void BM_RefreshSearch(benchmark::State& state) {
    CQueryBench bench;
    CQuery query;
    // Argument 0 leaves the search unset, as the baseline. 1 and 2 use the same text: as a regex
    // its first branch matches "Mod 03, Sig" to "Mod 05, Sig", while as a substring the bars and
    // brackets are ordinary characters.
    if (state.range(0) != 0) {
        query.search =
            CTextSearch::Make("Mod 0[3-5], Sig|wire break|[0-9A-F]{2} FF",
                              state.range(0) == 1 ? ESearchKind::kRegex : ESearchKind::kSubstring,
                              false, bench.all)
                .Value();
    }
    size_t rows = 0;
    for (auto _ : state) {
        rows = bench.Refresh(query).rows.RowCount();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(state.range(0) == 0 ? "no search" : state.range(0) == 1 ? "regex" : "substring");
}
BENCHMARK(BM_RefreshSearch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RefreshStats(benchmark::State& state) {
    CQueryBench bench;
    for (auto _ : state) {
        // New in each iteration, so that no counts carry over from the refresh before.
        CEventStats stats;
        CWalkObservers observers;
        observers.records = [&stats](const CEventRecord& record, uint32_t) { stats.Add(record); };
        benchmark::DoNotOptimize(bench.Refresh(CQuery{}, observers).rows.RowCount());
        // Has to follow the refresh, whose observer fills the statistics; the histogram's cost is
        // part of the measured time.
        benchmark::DoNotOptimize(MakeHistogram(stats.seconds, 40).counts.size());
    }
}
BENCHMARK(BM_RefreshStats)->Unit(benchmark::kMillisecond);

// The service report of the same history: its one walk with the report's
// counts, its lists and the page, beside the statistics' walk above.
void BM_ServiceReport(benchmark::State& state) {
    CQueryBench bench;
    const CQuery query;
    size_t bytes = 0;
    for (auto _ : state) {
        const CHistoryReportInput input{bench.history, query, bench.catalog, "bench"};
        bytes = ServiceReportHtml(MakeHistoryReport(input).Value()).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["page_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ServiceReport)->Unit(benchmark::kMillisecond);

}  // namespace

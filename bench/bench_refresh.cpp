// The refresh (walk, all thirteen texts, column widths) and the CSV export
// of generated files of 10k, 100k and 1M record slots, with the bundled
// catalogue (texts, causes and remedies), and the refresh with a catalogue
// of texts alone.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench_files.h"
#include "core/config/event_text_catalog.h"
#include "core/events/address_selection.h"
#include "core/events/event_history.h"
#include "core/events/refresh.h"
#include "core/view/export.h"
#include "event_generator.h"

namespace {

// A wrapped ring with additional information on every eighth entry.
const CEventBufferPtr& GeneratedBuffer(size_t slots) {
    static std::map<size_t, CEventBufferPtr> buffers;
    CEventBufferPtr& buffer = buffers[slots];
    if (!buffer) {
        CGeneratorOptions options;
        options.slots = slots;
        options.rollover = true;
        options.emptySlots = slots / 100;
        const std::string bytes = GenerateEventFile(options);
        buffer =
            std::make_shared<const CEventBuffer>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    return buffer;
}

struct CBenchHistory {
    explicit CBenchHistory(size_t slots, const std::string& catalogDirectory = kBundledCatalog)
        : catalog(catalogDirectory) {
        catalog.LoadTaskList();
        history.source.localPath = "generated.bin";
        history.buffer = GeneratedBuffer(slots);
    }
    CRefreshResult Refresh() {
        CNoProgress progress;
        ReadAddressFilter(filter, address, history.IsFileKnown());
        return RefreshEventList(history, filter, catalog, progress);
    }
    CEventTextCatalog catalog;
    CEventHistory history;
    CFilterState filter;
    CAddressSelection address;
};

// range(1) 1: the catalogue of texts alone.
void BM_Refresh(benchmark::State& state) {
    CBenchHistory bench(static_cast<size_t>(state.range(0)),
                        state.range(1) == 0 ? kBundledCatalog : TextsOnlyCatalog());
    size_t rows = 0;
    for (auto _ : state) {
        const CRefreshResult result = bench.Refresh();
        rows = result.rows.RowCount();
        benchmark::DoNotOptimize(result.widths);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["slots/s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(state.range(1) == 0 ? "bundled catalogue" : "texts alone");
}
BENCHMARK(BM_Refresh)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// What every refresh begins with: the catalogue's class files read and every
// code's texts looked up. range(0) 1: the catalogue of texts alone.
void BM_TakeSnapshot(benchmark::State& state) {
    const CEventTextCatalog catalog(state.range(0) == 0 ? kBundledCatalog : TextsOnlyCatalog());
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog.TakeSnapshot().GetCause(0x800).size());
    }
    state.SetLabel(state.range(0) == 0 ? "bundled catalogue" : "texts alone");
}
BENCHMARK(BM_TakeSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A change of the priority check boxes: the refresh in priority mode.
void BM_RefilterPriority(benchmark::State& state) {
    CBenchHistory bench(static_cast<size_t>(state.range(0)));
    bench.filter.mode = kFilterPriority;
    int flip = 0;
    for (auto _ : state) {
        bench.filter.priorityFlags[kPrioWarn] = flip ^= 1;
        benchmark::DoNotOptimize(bench.Refresh().rows.RowCount());
    }
}
BENCHMARK(BM_RefilterPriority)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The export's line building over every row, all columns, into memory.
void BM_ExportCsvAllColumns(benchmark::State& state) {
    CBenchHistory bench(static_cast<size_t>(state.range(0)));
    const CRefreshResult result = bench.Refresh();
    CColumnFlags all;
    all.fill(1);
    const std::string separator = ";";
    const CExportView view{result.infoLines, result.rows, result.widths, all, separator};
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        WriteExport(EExportFormat::kCsv, view, [&bytes](std::string_view chunk) {
            bytes += chunk.size();
            return true;
        });
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ExportCsvAllColumns)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// INI files at the sizes users have reported: the task list from a
// "ClassId.ini" of 100,000 keys (one read of the file and a lookup per task),
// lookups in a class file of 100,000 texts and its snapshot, and what a
// parsed document holds in memory for 10 MB of blank lines.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_files.h"
#include "core/config/event_text_catalog.h"
#include "core/config/ini_file.h"
#include "core/text/format.h"

namespace fs = std::filesystem;

namespace {

const CBenchDirectory& BenchDirectory() {
    static const CBenchDirectory directory("ini");
    return directory;
}

std::string ManyKeys(const char* section, const char* keyFormat, int count) {
    std::string bytes = StrFormat("[%s]\r\n", section);
    for (int i = 0; i < count; ++i) {
        bytes += StrFormat(keyFormat, i);
        bytes += StrFormat("=Name of entry %d\r\n", i);
    }
    return bytes;
}

void BM_TaskListOf100kKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string& dir = BenchDirectory().Str();
    BenchDirectory().Write("ClassId.ini", ManyKeys("TaskId", "task%d", keys));
    CEventTextCatalog catalog(dir);
    for (auto _ : state) {
        catalog.LoadTaskList();
        benchmark::DoNotOptimize(catalog.GetTaskList().data());
    }
    state.counters["tasks"] = static_cast<double>(catalog.GetTaskList().size());
    state.counters["keys/s"] = benchmark::Counter(static_cast<double>(keys),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TaskListOf100kKeys)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A snapshot of the catalogue and a text for every one of its keys.
void BM_EventTextsOf100kKeys(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const std::string path =
        BenchDirectory().Write("texts.ini", ManyKeys("EventClass0", "msg%d", keys));
    const CIniFile file(BenchDirectory().Str(), "texts.ini");
    std::vector<std::string> names;
    for (int i = 0; i < keys; ++i) {
        names.push_back(StrFormat("msg%d", i));
    }
    for (auto _ : state) {
        const CIniDocument document = file.Load();
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(document.Find("EventClass0", name));
        }
    }
    state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_EventTextsOf100kKeys)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What a refresh begins with when a class file holds 100,000 keys (hand-made
// catalogues of every code a station ever had, most of them past 1023): the
// snapshot reads the file and walks its lines once.
void BM_SnapshotOf100kKeys(benchmark::State& state) {
    const CBenchDirectory directory("snapshot");
    directory.Write("Class0.ini",
                    ManyKeys("EventClass0", "msg%d", static_cast<int>(state.range(0))));
    const CEventTextCatalog catalog(directory.Str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog.TakeSnapshot().GetEventText(5).size());
    }
}
BENCHMARK(BM_SnapshotOf100kKeys)->Arg(100'000)->Unit(benchmark::kMillisecond);

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The memory a parsed settings file holds beyond its bytes: 10 MB of blank
// lines, and 10 MB of keys.
void BM_DocumentMemory(benchmark::State& state) {
    const size_t size = 10'000'000;
    std::string bytes;
    if (state.range(0) == 0) {
        bytes.assign(size, '\n');
    } else {
        bytes = "[Setting]\n";
        for (int i = 0; bytes.size() < size; ++i) {
            bytes += StrFormat("k%d=%d\n", i, i);
        }
    }
    BenchDirectory().Write("quellon.ini", bytes);
    const CIniFile file(BenchDirectory().Str(), "quellon.ini");
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        const CIniDocument document = file.Load();
        held = HeapInUse() - before;
        benchmark::DoNotOptimize(document.Find("Setting", "Cntr"));
    }
    state.SetLabel(state.range(0) == 0 ? "blank lines" : "keys");
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
}
BENCHMARK(BM_DocumentMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

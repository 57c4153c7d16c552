// The desktop program with generated files: from the start of the program to
// the filled list for 1,000,000 and 16,777,215 record slots (and the
// process's peak memory), a re-filter of 100,000 and 1,000,000 slots by a
// click on a priority check box, and a million steps of the progress window. Runs offscreen unless
// a display is asked for with QT_QPA_PLATFORM.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "event_generator.h"
#include "gui/app/quellon_dlg.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

namespace fs = std::filesystem;

// Milliseconds the QApplication took to come up (fonts, platform).
double g_applicationMs = 0;

class CSilentSink final : public IMessageSink {
  public:
    void ShowMessage(QWidget*, const CMessage&) override { ++messages; }
    int messages = 0;
};

// A working directory of the benchmark's own: the event files and the
// settings file, never the program directory's.
struct CBenchFiles {
    CBenchFiles() : directory(fs::temp_directory_path() / "quellon-bench-gui") {
        fs::create_directories(directory);
    }
    ~CBenchFiles() {
        std::error_code ignored;
        fs::remove_all(directory, ignored);
    }
    // A wrapped ring with additional information on every eighth entry.
    std::string EventFile(size_t slots) const {
        const fs::path path = directory / ("generated_" + std::to_string(slots) + ".bin");
        if (!fs::exists(path)) {
            CGeneratorOptions options;
            options.slots = slots;
            options.rollover = true;
            options.emptySlots = slots / 100;
            const std::string bytes = GenerateEventFile(options);
            std::FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path.string();
    }

    fs::path directory;
};

CBenchFiles& Files() {
    static CBenchFiles files;
    return files;
}

std::unique_ptr<CQuellonDlg> StartWindow(const std::string& commandLine, CSilentSink& sink) {
    CQuellonDlgSetup setup;
    // The bundled catalogue, the settings file of the benchmark's own.
    CLayoutInputs inputs;
    inputs.programDirectory = Files().directory.string();
    inputs.catalogDirectory = QUELLON_CATALOG_DIR;
    setup.layout = CFileLayout::Decide(inputs);
    setup.commandLine = commandLine;
    setup.messageSink = &sink;
    auto window = std::make_unique<CQuellonDlg>(std::move(setup));
    window->show();
    // The first paint of the filled list.
    QApplication::processEvents();
    return window;
}

// The peak is the window's own: the generator's copy of a file of 256 MiB
// must not count. Linux starts the process's peak anew on "5" written to
// clear_refs; elsewhere the peak of the whole process is all there is.
void StartPeakMemory() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

double PeakMegabytes() {
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kilobytes = -1;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) {
                break;
            }
        }
        std::fclose(status);
        if (kilobytes >= 0) {
            return static_cast<double>(kilobytes) / 1024.0;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Construction of the window with the file on the command line, its load,
// refresh, column fit and first paint; plus the application's own start.
void BM_StartToFilledList(benchmark::State& state) {
    const std::string file = Files().EventFile(static_cast<size_t>(state.range(0)));
    CSilentSink sink;
    int rows = 0;
    double windowMs = 0;
    StartPeakMemory();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto window = StartWindow(file, sink);
        windowMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        rows = window->EventList()->model()->rowCount();
        state.PauseTiming();
        window->hide();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["app_ms"] = g_applicationMs;
    state.counters["start_ms"] = g_applicationMs + windowMs;
    state.counters["peak_MB"] = PeakMegabytes();
    if (sink.messages != 0) {
        state.SkipWithError("the load reported a failure");
    }
}
// The peak memory of each start is its own (StartPeakMemory): the largest
// file a station writes first, in a process that has held no other file
// yet (as a user's start is), then the million-slot file.
BENCHMARK(BM_StartToFilledList)
    ->Arg(16'777'215)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A click on "Detail" under the priority filter: one re-filter, column fit
// and repaint of the list.
void BM_RefilterByPriority(benchmark::State& state) {
    CSilentSink sink;
    const auto window = StartWindow(Files().EventFile(static_cast<size_t>(state.range(0))), sink);
    window->findChild<QAbstractButton*>(QStringLiteral("1029"))->click();
    auto* detail = window->findChild<QAbstractButton*>(QStringLiteral("1035"));
    for (auto _ : state) {
        detail->click();
        QApplication::processEvents();
    }
    state.counters["rows"] = window->EventList()->model()->rowCount();
}
BENCHMARK(BM_RefilterByPriority)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A million steps of the shown progress window.
void BM_ProgressSteps(benchmark::State& state) {
    CDlgProgress progress;
    const auto steps = static_cast<int64_t>(state.range(0));
    for (auto _ : state) {
        progress.Create(nullptr);
        progress.StartProgress(steps);
        for (int64_t i = 0; i < steps; ++i) {
            progress.StepProgress();
        }
        progress.Destroy();
    }
    state.counters["per_step_ns"] = benchmark::Counter(
        static_cast<double>(steps),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProgressSteps)->Arg(0)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QElapsedTimer timer;
    timer.start();
    QApplication application(argc, argv);
    g_applicationMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

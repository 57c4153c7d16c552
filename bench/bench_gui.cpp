// The desktop program with generated files: from the start of the program to
// the filled list for 1,000,000 and 16,777,215 record slots (and the
// process's peak memory), a re-filter of 100,000 and of 1,000,000 slots by a
// click on a priority check box (the timeline on, as it starts), the same
// after an Update (the new rows marked) and beside a comparison, and a
// million steps of the progress window. For the views of finding causes:
// the walk of a re-filter with and without the timeline's counting, a
// repaint of the list with and without the severity colours, and the find
// bar's search as the user types over 1,000,000 slots (the time from a
// keystroke to its count, and how long the keystroke holds the window).
// And the plant overview's table of 200 stations made and painted.
// Runs offscreen unless a display is asked for with QT_QPA_PLATFORM.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/events/refresh.h"
#include "core/events/timeline_counts.h"
#include "event_generator.h"
#include "gui/app/quellon_dlg.h"
#include "gui/view/column_measure.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/plant_table.h"
#include "gui/view/plant_window.h"

namespace {

namespace fs = std::filesystem;

// Milliseconds the QApplication took to come up (fonts, platform).
double g_applicationMs = 0;

class CSilentSink final : public IMessageSink {
  public:
    void ShowMessage(QWidget*, const CStatus&) override { ++messages; }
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

// The same with rows selected in the middle of the list: the re-filter
// keeps them, by event, where the filter still shows them.
void BM_RefilterKeepingTheSelection(benchmark::State& state) {
    CSilentSink sink;
    const auto window = StartWindow(Files().EventFile(1'000'000), sink);
    window->findChild<QAbstractButton*>(QStringLiteral("1029"))->click();
    auto* detail = window->findChild<QAbstractButton*>(QStringLiteral("1035"));
    CListCntrlExt* list = window->EventList();
    const int rows = list->model()->rowCount();
    const int selected = static_cast<int>(state.range(0));
    const int first = (rows - selected) / 2;
    list->SelectRow(static_cast<size_t>(first));
    list->selectionModel()->select(
        QItemSelection(list->model()->index(first, 0),
                       list->model()->index(first + selected - 1, kColumnCount - 1)),
        QItemSelectionModel::Select);
    for (auto _ : state) {
        detail->click();
        QApplication::processEvents();
    }
    state.counters["selected"] = static_cast<double>(list->SelectedRows().size());
}
BENCHMARK(BM_RefilterKeepingTheSelection)
    ->Arg(1)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A file chooser that answers with one path, for File -> Compare with...
class CFixedChooser final : public IFileChooser {
  public:
    explicit CFixedChooser(std::string path) : m_path(std::move(path)) {}
    std::optional<std::string> ChooseOpenFile(QWidget*, const CFileDialogRequest&) override {
        return m_path;
    }
    std::optional<std::string> ChooseSaveFile(QWidget*, const CFileDialogRequest&) override {
        return std::nullopt;
    }

  private:
    std::string m_path;
};

// The same ring after the station wrote 5000 events into its gap and
// overwrote the oldest entries behind it, as between two visits.
std::string LaterRing(size_t slots) {
    CGeneratorOptions options;
    options.slots = slots;
    options.rollover = true;
    options.emptySlots = slots / 100;
    CGeneratedLayout layout;
    std::string bytes = GenerateEventFile(options, &layout);
    const size_t written = std::min<size_t>(5000, layout.emptySlots - 1);
    for (size_t n = 0; n < written; ++n) {
        // 2013-09-17 23:mm:ss, task 1, module 1, an Info event of code 0x401.
        const uint8_t record[16] = {13,
                                    9,
                                    17,
                                    23,
                                    static_cast<uint8_t>((n / 60) % 60),
                                    static_cast<uint8_t>(n % 60),
                                    static_cast<uint8_t>(n >> 8),
                                    static_cast<uint8_t>(n),
                                    0,
                                    1,
                                    0x10,
                                    0x00,
                                    0x54,
                                    0x01,
                                    0,
                                    0};
        std::memcpy(bytes.data() + 16 * (layout.frontSlots + 1 + n), record, sizeof record);
    }
    return bytes;
}

// A click on "Detail" under the priority filter over 1,000,000 slots: as
// loaded (0), after an Update of the same file that the station has written
// on since (1: the new rows marked by their identity), and with a
// comparison with the earlier file shown besides (2: the new rows marked,
// the status bar's counts and the vanished events counted anew at every
// re-filter). What the marks and the comparison add to a re-filter.
void BM_RefilterAfterUpdate(benchmark::State& state) {
    constexpr size_t kSlots = 1'000'000;
    const fs::path current = Files().directory / "updated.bin";
    const fs::path earlier = Files().directory / "earlier.bin";
    fs::copy_file(Files().EventFile(kSlots), current, fs::copy_options::overwrite_existing);
    fs::copy_file(Files().EventFile(kSlots), earlier, fs::copy_options::overwrite_existing);
    CSilentSink sink;
    CFixedChooser chooser(earlier.string());
    CQuellonDlgSetup setup;
    CLayoutInputs inputs;
    inputs.programDirectory = Files().directory.string();
    inputs.catalogDirectory = QUELLON_CATALOG_DIR;
    setup.layout = CFileLayout::Decide(inputs);
    setup.commandLine = current.string();
    setup.messageSink = &sink;
    setup.fileChooser = &chooser;
    const auto window = std::make_unique<CQuellonDlg>(std::move(setup));
    window->show();
    QApplication::processEvents();
    if (state.range(0) >= 1) {
        const std::string later = LaterRing(kSlots);
        std::FILE* file = std::fopen(current.c_str(), "wb");
        std::fwrite(later.data(), 1, later.size(), file);
        std::fclose(file);
        window->findChild<QAbstractButton*>(QStringLiteral("1012"))->click();
        QApplication::processEvents();
    }
    if (state.range(0) >= 2) {
        window->findChild<QAction*>(QStringLiteral("40108"))->trigger();
        QApplication::processEvents();
    }
    window->findChild<QAbstractButton*>(QStringLiteral("1029"))->click();
    auto* detail = window->findChild<QAbstractButton*>(QStringLiteral("1035"));
    for (auto _ : state) {
        detail->click();
        QApplication::processEvents();
    }
    state.counters["rows"] = window->EventList()->model()->rowCount();
    if (sink.messages != 0) {
        state.SkipWithError("the load, the Update or the comparison reported a failure");
    }
}
BENCHMARK(BM_RefilterAfterUpdate)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The walk of a re-filter as the window runs it (the cells measured for the
// column widths), without (0) and with (1) the timeline's and the status
// bar's counting in the same walk: what the counting adds to a re-filter.
void BM_RefilterWalk(benchmark::State& state) {
    CSilentSink sink;
    const auto window = StartWindow(Files().EventFile(1'000'000), sink);
    const bool counting = state.range(0) != 0;
    CEventHistory history = window->History();
    CEventTextCatalog catalog{CSearchPath(QUELLON_CATALOG_DIR)};
    catalog.LoadTaskList();
    CQuery query;
    query.panel = window->Filter();
    CNoProgress progress;
    size_t rows = 0;
    for (auto _ : state) {
        CColumnMeasure::CWidestCellsInBlocks widest = window->EventList()->StartBlockMeasure();
        CTimelineCounter timeline;
        CWalkObservers observers;
        observers.measure = &widest;
        if (counting) {
            observers.entries = timeline.Observer();
        }
        const CRefreshResult result =
            RefreshEventList(history, query, catalog, progress, observers);
        benchmark::DoNotOptimize(widest.Result());
        rows = result.rows.RowCount();
        if (counting) {
            const CTimelineCounts counts = timeline.Take();
            benchmark::DoNotOptimize(counts.Buckets(400));
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RefilterWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A repaint of the filled list, without (0) and with (1) the severity colours.
void BM_PaintList(benchmark::State& state) {
    CSilentSink sink;
    const auto window = StartWindow(Files().EventFile(1'000'000), sink);
    CListCntrlExt* list = window->EventList();
    auto& model = const_cast<CEventListModel&>(list->Model());
    const CSeverityColours colours = model.SeverityColours();
    if (state.range(0) == 0) {
        model.SetSeverityColours({});
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(list->viewport()->grab());
    }
    model.SetSeverityColours(colours);
}
BENCHMARK(BM_PaintList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plant overview's table given the rows of 200 stations (as after a
// round of the watch: merged with the fetch states, sorted by urgency) and
// painted, with the window at 1600 x 1000.
void BM_PlantTableOf200Stations(benchmark::State& state) {
    CPlantOverview overview;
    std::map<std::string, CFetchStateRecord> live;
    std::vector<CStationAddress> list;
    for (int i = 0; i < 200; ++i) {
        CStationOverview station;
        station.station.id = i + 1;
        station.station.name = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250);
        station.host = "127.0.0.1:" + std::to_string(2000 + i);
        station.fresh = {i % 7, i % 5, i % 11};
        for (size_t hour = 0; hour < kOverviewBuckets; ++hour) {
            station.lastDay[hour] = {hour % 3, hour % 2, hour % 5, 10 + hour};
        }
        overview.stations.push_back(station);
        list.push_back({"127.0.0.1", static_cast<uint16_t>(2000 + i)});
        live[station.host] = {station.host,
                              i + 1,
                              1'000,
                              i % 9 == 0 ? 0 : 1'000,
                              i % 9 == 0 ? 900 : 0,
                              i % 9 != 0,
                              i % 9 == 0 ? "CPU login not possible." : ""};
    }
    CPlantWindow window;
    window.resize(1600, 1000);
    window.show();
    for (auto _ : state) {
        window.Model()->SetRows(MergePlantRows(list, overview, live), 2'000);
        benchmark::DoNotOptimize(window.Table()->viewport()->grab());
    }
}
BENCHMARK(BM_PlantTableOf200Stations)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing into the find bar over the rows of 1,000,000 slots: per keystroke
// the time until its count shows, and how long the keystroke itself held the
// user-interface thread (the search runs beside it).
void BM_SearchAsYouType(benchmark::State& state) {
    CSilentSink sink;
    const auto window = StartWindow(Files().EventFile(static_cast<size_t>(state.range(0))), sink);
    window->findChild<QAction*>(QStringLiteral("40102"))->trigger();
    QLineEdit* field = window->FindBar()->Field();
    const QString patterns[] = {QStringLiteral("m"),     QStringLiteral("mo"),
                                QStringLiteral("mod"),   QStringLiteral("mod "),
                                QStringLiteral("mod 1"), QStringLiteral("mod 12"),
                                QStringLiteral("wire"),  QStringLiteral("no such text")};
    size_t next = 0;
    double heldMs = 0;
    double worstHeldMs = 0;
    int64_t keystrokes = 0;
    for (auto _ : state) {
        QElapsedTimer held;
        held.start();
        field->setText(patterns[next++ % std::size(patterns)]);
        const double ms = static_cast<double>(held.nsecsElapsed()) / 1e6;
        heldMs += ms;
        worstHeldMs = std::max(worstHeldMs, ms);
        ++keystrokes;
        while (window->Find().IsRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        QCoreApplication::processEvents();
    }
    state.counters["held_ms"] = heldMs / static_cast<double>(std::max<int64_t>(keystrokes, 1));
    state.counters["worst_held_ms"] = worstHeldMs;
    state.counters["rows"] = window->EventList()->model()->rowCount();
}
BENCHMARK(BM_SearchAsYouType)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        // A desktop-sized screen: the window keeps within its screen.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUELLON_BENCH_SCREEN);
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

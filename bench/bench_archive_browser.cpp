// quellon-bench-browser: the desktop program on an archive's station against
// the same events as a file, in one process each (so each peak of memory is
// its own), offscreen:
//
//   quellon-bench-browser annotate SOURCE NOTES DIR
//   quellon-bench-browser measure SOURCE RUNS DIR
//
// SOURCE is an event file (opened as Open File does) or an archive (File ->
// Open Archive... of its first station). annotate puts NOTES annotations on
// as many events, where the program keeps them (the user's file in DIR, the
// program directory of measure, or the archive). measure prints one line of
// key=value: the rows, the milliseconds from the command to the filled list,
// the process's peak memory in MiB, and the least and the median of RUNS
// re-filters (a priority check box), find bar searches (to their count) and
// time ranges of the timeline (a range and its clearing), each also per
// million rows.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/archive/archive_listing.h"
#include "core/archive/archive_open.h"
#include "core/events/event_file_header.h"
#include "core/events/identity_key.h"
#include "core/events/ring_walk.h"
#include "core/session/annotation_file.h"
#include "gui/app/annotations_feature.h"
#include "gui/app/archive_browser.h"
#include "gui/app/quellon_dlg.h"
#include "gui/app/timeline_controller.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

namespace fs = std::filesystem;

class CSilentSink final : public IMessageSink {
  public:
    void ShowMessage(QWidget*, const CStatus& failure) override {
        std::fprintf(stderr, "message: %s\n", failure.Message().text.c_str());
        ++messages;
    }
    int messages = 0;
};

// The peak from here on: the setup's reads (the notes put on) must not count.
void StartPeakMemory() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

double PeakMegabytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long kilobytes = -1;
    char line[256];
    while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) {
            break;
        }
    }
    if (status != nullptr) {
        std::fclose(status);
    }
    return static_cast<double>(kilobytes) / 1024.0;
}

struct CTimes {
    std::vector<double> ms;
    double Least() const { return *std::min_element(ms.begin(), ms.end()); }
    double Median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

template <class Work>
CTimes Timed(int runs, Work&& work) {
    CTimes times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

// NOTES annotations on as many events spread over the source, where the
// program keeps them.
void Annotate(const std::string& source, bool archive, size_t notes, const fs::path& dataFile) {
    if (notes == 0) {
        return;
    }
    if (archive) {
        auto opened = OpenEventArchive(source, EArchiveAccess::kRead).Value();
        const std::vector<CStationRecord> stations = opened->Stations().Value();
        CEventRows rows;
        if (!opened->Store().BeginRead().Value()->ReadEvents(stations.front().id, INT64_MIN,
                                                             INT64_MAX, rows)) {
            return;
        }
        std::vector<CAnnotationRecord> records;
        for (size_t i = 0; i < notes; ++i) {
            CEventAnnotation note;
            note.note = "note " + std::to_string(i);
            note.bookmark = i % 3 == 0;
            records.push_back({stations.front().id, rows.Key(i * rows.Size() / notes), note});
        }
        if (!opened->WriteAnnotations(records)) {
            std::fprintf(stderr, "the annotations were not written\n");
        }
        return;
    }
    CEventSource from;
    CNoProgress progress;
    const CEventBufferPtr bytes = ReadEventFile(source, from, progress).Value();
    const bool wrapped = ReadEventFileHeader(*bytes)->IsWrapped();
    std::vector<uint32_t> slots;
    VisitRingEntries(*bytes, wrapped, [&](const CEventRecord& record) {
        slots.push_back(static_cast<uint32_t>(record.GetPosition() / kSlotSize - 1));
    });
    std::vector<uint32_t> chosen;
    for (size_t i = 0; i < notes; ++i) {
        chosen.push_back(slots[i * slots.size() / notes]);
    }
    const std::vector<std::string> keys = IdentityKeysOfSlots(*bytes, wrapped, chosen);
    std::vector<CFileAnnotation> changes;
    for (size_t i = 0; i < keys.size(); ++i) {
        CEventAnnotation note;
        note.note = "note " + std::to_string(i);
        note.bookmark = i % 3 == 0;
        changes.push_back({StationNameOf(*bytes), keys[i], note});
    }
    CAnnotationFile file(dataFile.string());
    static_cast<void>(file.Apply(changes));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc != 5 ||
        (std::strcmp(argv[1], "annotate") != 0 && std::strcmp(argv[1], "measure") != 0)) {
        std::fprintf(stderr, "usage: %s annotate SOURCE NOTES DIR | measure SOURCE RUNS DIR\n",
                     argv[0]);
        return 2;
    }
    const std::string source = argv[2];
    const bool archive = CArchiveBrowser::IsArchiveName(source);
    const fs::path directory = argv[4];
    fs::create_directories(directory);
    if (std::strcmp(argv[1], "annotate") == 0) {
        Annotate(source, archive, static_cast<size_t>(std::atol(argv[3])),
                 directory / kAnnotationsFileName);
        return 0;
    }
    const int runs = std::max(1, std::atoi(argv[3]));

    CLayoutInputs inputs;
    inputs.programDirectory = directory.string();
    inputs.catalogDirectory = QUELLON_CATALOG_DIR;
    CQuellonDlgSetup setup;
    setup.layout = CFileLayout::Decide(inputs);
    CSilentSink sink;
    setup.messageSink = &sink;
    CQuellonDlg window(std::move(setup));
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();

    // From the command to the filled, painted list.
    StartPeakMemory();
    QElapsedTimer opening;
    opening.start();
    if (archive) {
        window.ArchiveBrowser().Read(source, {});
        while (window.ArchiveBrowser().IsReading()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    } else {
        window.OpenLocalFile(source);
    }
    QApplication::processEvents();
    const double openMs = static_cast<double>(opening.nsecsElapsed()) / 1e6;
    const int rows = window.EventList()->model()->rowCount();
    const double peak = PeakMegabytes();
    const double millions = std::max(1.0, rows / 1e6);

    window.findChild<QAbstractButton*>(QStringLiteral("1029"))->click();
    auto* detail = window.findChild<QAbstractButton*>(QStringLiteral("1035"));
    const CTimes refilter = Timed(runs, [&] {
        detail->click();
        QApplication::processEvents();
    });
    // What the notes cost a re-filter: each with the marks in the list's
    // lead, beside one without them, one right after the other (the machine's
    // other work falls on both alike); the median of the differences.
    std::vector<double> costs;
    const bool annotated = !window.Annotations().Annotations().IsEmpty();
    for (int run = 0; run < runs && annotated; ++run) {
        const CTimes with = Timed(1, [&] {
            detail->click();
            QApplication::processEvents();
        });
        window.EventList()->SetLeadMarks(nullptr);
        const CTimes without = Timed(1, [&] {
            detail->click();
            QApplication::processEvents();
        });
        window.EventList()->SetLeadMarks(&window.Annotations().Annotations());
        costs.push_back(with.ms.front() - without.ms.front());
    }
    std::sort(costs.begin(), costs.end());
    const double notesCost = costs.empty() ? 0.0 : costs[costs.size() / 2];
    window.findChild<QAction*>(QStringLiteral("40102"))->trigger();
    QLineEdit* field = window.FindBar()->Field();
    int next = 0;
    const CTimes find = Timed(runs, [&] {
        field->setText(next++ % 2 == 0 ? QStringLiteral("mod 12") : QStringLiteral("wire"));
        while (window.Find().IsRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        QCoreApplication::processEvents();
    });
    window.FindBar()->Close();
    const CEventList& listed = window.EventList()->Rows();
    const int64_t newest = MicrosecondsOf(StationTimeOf(listed.RecordAt(0)));
    const int64_t oldest = MicrosecondsOf(StationTimeOf(listed.RecordAt(listed.RowCount() - 1)));
    const CTimes range = Timed(runs, [&] {
        window.TimelineController().SetRange(
            CTimeRange{oldest + (newest - oldest) / 4, oldest + (newest - oldest) * 3 / 4});
        window.TimelineController().SetRange(std::nullopt);
        QApplication::processEvents();
    });
    std::printf(
        "rows=%d open_ms=%.0f peak_MiB=%.0f refilter_ms=%.1f/%.1f (per 1M %.1f) find_ms=%.1f/%.1f "
        "(per 1M %.1f) range_ms=%.1f/%.1f (per 1M %.1f, two re-filters) annotations=%zu "
        "notes_cost_ms=%.2f\n",
        rows, openMs, peak, refilter.Least(), refilter.Median(), refilter.Median() / millions,
        find.Least(), find.Median(), find.Median() / millions, range.Least(), range.Median(),
        range.Median() / millions, window.Annotations().Annotations().Size(), notesCost);
    window.hide();
    return sink.messages == 0 ? 0 : 1;
}

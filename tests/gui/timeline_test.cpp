// The timeline and the time range: the strip counts what the list shows
// over the whole history, a drag across it lists what quellon-cli show
// --since/--until lists and is shown as a label that clears it, a click
// goes to the row nearest that time, Ctrl+G goes to a time typed by the
// user, and View -> Timeline hides it and is remembered.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <numeric>

#include "core/events/event_stats.h"
#include "core/events/station_time.h"
#include "core/text/cp1252.h"
#include "core/view/export.h"
#include "event_generator.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/timeline_view.h"
#include "gui_test_support.h"
#include "process.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;

void Mouse(QWidget* widget, QEvent::Type type, double x, Qt::MouseButtons buttons) {
    const QPointF at(x, widget->height() / 3.0);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Drag(QWidget* widget, double from, double to) {
    Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i) {
        Mouse(widget, QEvent::MouseMove, from + (to - from) * i / 5.0, Qt::LeftButton);
    }
    Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A time bound as the command-line tool takes it, to the microsecond.
std::string BoundText(int64_t micros) {
    std::string text;
    AppendIsoTime(text, StationTimeAt(micros));
    return text;
}

int64_t RowMicros(const CEventList& rows, size_t row) {
    return MicrosecondsOf(StationTimeOf(rows.RecordAt(row)));
}

class TimelineTest : public CGuiTest {
  protected:
    void Open(const std::string& bytes) {
        file = WriteFile("events.bin", bytes);
        window = Start(file);
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
    }
    static std::string Generated() {
        CGeneratorOptions options;
        options.slots = 2000;
        options.rollover = true;
        options.seed = 5;
        return GenerateEventFile(options);
    }
    CTimelineView* View() const { return window->Timeline()->View(); }
    std::string ListedRows() const {
        const std::string out = Path("listed.txt");
        EXPECT_TRUE(ExportToFile(EExportFormat::kAscii,
                                 {window->InfoLines(), window->EventList()->Rows(),
                                  window->ColumnTextWidths(), DefaultColumnFlags(), "|"},
                                 out));
        return Cp1252ToUtf8(Table(ReadBytes(out)));
    }
    // From the table's header on, LF line ends, no blanks at the ends.
    static std::string Table(const std::string& text) {
        std::string lines;
        size_t start = text.find("\nCntr ") + 1;
        while (start > 0 && start < text.size()) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end;
            std::string line = text.substr(start, end - start);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.pop_back();
            }
            lines += line + '\n';
            start = end + 1;
        }
        return lines;
    }

    std::string file;
    std::unique_ptr<CQuellonDlg> window;
};

TEST_F(TimelineTest, CountsWhatTheListShowsOverTheWholeHistory) {
    Open(Generated());
    ASSERT_TRUE(View()->isVisible());
    const CTimelineCounts& counts = View()->Counts();
    const size_t rows = window->EventList()->Rows().RowCount();
    EXPECT_EQ(counts.ShownTotal(), rows);
    const CTimelineBuckets& buckets = View()->Buckets();
    ASSERT_FALSE(buckets.counts.empty());
    // Readable buckets that fit the strip, and every shown event in one of them.
    EXPECT_LE(static_cast<double>(buckets.counts.size()), View()->width() / 3.0);
    EXPECT_EQ(buckets.firstBucket % buckets.bucketSeconds, 0);
    uint64_t total = 0;
    for (const CSeverityCounts& bucket : buckets.counts) {
        total += std::accumulate(bucket.begin(), bucket.end(), uint64_t{0});
    }
    EXPECT_EQ(total, rows);
    const QLabel* span = window->Timeline()->findChild<QLabel*>(QStringLiteral("timelineSpan"));
    EXPECT_EQ(span->text(),
              QStringLiteral("Events per ") + ToQString(BucketSpanText(buckets.bucketSeconds)));

    // The hover text of the fullest bucket names its span and its counts.
    size_t fullest = 0;
    for (size_t i = 0; i < buckets.counts.size(); ++i) {
        const auto sum = [](const CSeverityCounts& c) {
            return std::accumulate(c.begin(), c.end(), uint64_t{0});
        };
        fullest = sum(buckets.counts[i]) > sum(buckets.counts[fullest]) ? i : fullest;
    }
    const QString text = View()->BucketText(fullest);
    const int64_t start =
        buckets.firstBucket + static_cast<int64_t>(fullest) * buckets.bucketSeconds;
    EXPECT_TRUE(text.startsWith(TimeText(start * kMicrosPerSecond))) << text.toStdString();
    const uint64_t inBucket = std::accumulate(buckets.counts[fullest].begin(),
                                              buckets.counts[fullest].end(), uint64_t{0});
    EXPECT_NE(text.indexOf(QStringLiteral("%1 events").arg(inBucket)), -1) << text.toStdString();

    // A filter changes the counts, not the span of the history.
    const int64_t first = *counts.firstSecond;
    Click(Control<QAbstractButton>(window.get(), ids::main::kPriorityRadio));
    Click(Control<QAbstractButton>(window.get(), ids::main::kInformationCheck));
    EXPECT_EQ(View()->Counts().ShownTotal(), window->EventList()->Rows().RowCount());
    EXPECT_LT(View()->Counts().ShownTotal(), rows);
    EXPECT_EQ(*View()->Counts().firstSecond, first);
}

// A station whose clock went astray: one entry 20 years after the others.
// The strip's buckets are then months, its labels whole years of months,
// and it is drawn like any other.
TEST_F(TimelineTest, ATimeRangeLeavesTheAxisWhole) {
    Open(Generated());
    const CTimelineStrip* strip = window->Timeline();
    const int stripHeight = strip->height();
    const int viewHeight = View()->sizeHint().height();
    ASSERT_EQ(View()->height(), viewHeight);
    const CEventList& rows = window->EventList()->Rows();
    const CTimeRange range{RowMicros(rows, rows.RowCount() - 1),
                           RowMicros(rows, rows.RowCount() / 2)};
    for (const std::optional<CTimeRange>& shown :
         {std::optional(range), std::optional<CTimeRange>()}) {
        SCOPED_TRACE(shown.has_value());
        window->TimelineController().SetRange(shown);
        QApplication::processEvents();
        EXPECT_EQ(strip->ClearButton()->isVisible(), shown.has_value());
        // The line of the range takes no height from the plot and its axis.
        EXPECT_EQ(View()->height(), viewHeight);
        EXPECT_EQ(strip->height(), stripHeight);
        EXPECT_GT(InClient(*window, *window->EventList()).y(), InClient(*window, *strip).bottom());
    }
}

TEST_F(TimelineTest, AHistoryOfYearsInBucketsOfMonthsIsDrawn) {
    std::string bytes = Generated();
    bytes[16] = static_cast<char>(bytes[16] + 20);  // slot 1's year, 20 years on
    Open(bytes);
    ASSERT_TRUE(View()->isVisible());
    const CTimelineBuckets& buckets = View()->Buckets();
    EXPECT_EQ(buckets.bucketSeconds, 30 * 86400);
    EXPECT_FALSE(View()->grab().isNull());
    EXPECT_EQ(View()->Counts().ShownTotal(), window->EventList()->Rows().RowCount());
}

#ifdef QUELLON_CLI
TEST_F(TimelineTest, ADragListsWhatTheCommandLineToolListsForThatTime) {
    Open(Generated());
    const double left = View()->width() * 0.30;
    const double right = View()->width() * 0.55;
    Drag(View(), left, right);
    ASSERT_TRUE(window->TimelineController().Range());
    const CTimeRange range = *window->TimelineController().Range();
    // Whole buckets: from the start of the first to the end of the last.
    const CTimelineBuckets& buckets = View()->Buckets();
    EXPECT_EQ((range.from / kMicrosPerSecond - buckets.firstBucket) % buckets.bucketSeconds, 0);
    EXPECT_EQ(((range.to + 1) / kMicrosPerSecond - buckets.firstBucket) % buckets.bucketSeconds, 0);
    const size_t rows = window->EventList()->Rows().RowCount();
    ASSERT_GT(rows, 0u);
    for (size_t row = 0; row < rows; ++row) {
        const int64_t at = RowMicros(window->EventList()->Rows(), row);
        ASSERT_TRUE(at >= range.from && at <= range.to) << row;
    }
    const CProcessResult cli =
        RunProcess({QUELLON_CLI, "show", file, "--sep", "|", "--columns",
                    "Cntr,Date,Time,ms,Name,Adr,Prio,Text,Rep,AddInfo", "--since",
                    BoundText(range.from), "--until", BoundText(range.to)});
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    EXPECT_EQ(ListedRows(), Table(cli.out));

    // The label says the range; the strip still counts the rest of the day.
    const QLabel* label = window->Timeline()->RangeLabel();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), RangeText(range));
    EXPECT_EQ(View()->Counts().ShownTotal(), rows);
    EXPECT_GT(View()->Counts().counted, rows);
    // The range is ANDed with the filter panel.
    Click(Control<QAbstractButton>(window.get(), ids::main::kPriorityRadio));
    Click(Control<QAbstractButton>(window.get(), ids::main::kInformationCheck));
    const CProcessResult withoutInfo = RunProcess(
        {QUELLON_CLI, "show", file, "--sep", "|", "--columns",
         "Cntr,Date,Time,ms,Name,Adr,Prio,Text,Rep,AddInfo", "--since", BoundText(range.from),
         "--until", BoundText(range.to), "--priority", "Warn,Error,Fatal,Unknown"});
    EXPECT_EQ(ListedRows(), Table(withoutInfo.out));

    // Clear shows every time again.
    Click(window->Timeline()->ClearButton());
    EXPECT_FALSE(window->TimelineController().Range());
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(window->EventList()->Rows().RowCount(), View()->Counts().counted);
    EXPECT_TRUE(messages.messages.empty());
}
#endif

TEST_F(TimelineTest, AClickGoesToTheRowNearestThatTime) {
    Open(Generated());
    const CEventList& rows = window->EventList()->Rows();
    const double x = View()->width() * 0.4;
    Mouse(View(), QEvent::MouseButtonPress, x, Qt::LeftButton);
    Mouse(View(), QEvent::MouseButtonRelease, x, Qt::NoButton);
    EXPECT_FALSE(window->TimelineController().Range());
    const std::optional<size_t> current = window->EventList()->CurrentRow();
    ASSERT_TRUE(current);
    const auto clicked = static_cast<int64_t>(View()->SecondsAtX(x) * kMicrosPerSecond);
    const int64_t distance = std::abs(RowMicros(rows, *current) - clicked);
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        ASSERT_GE(std::abs(RowMicros(rows, row) - clicked), distance) << row;
    }
}

TEST_F(TimelineTest, GoToTimeSelectsTheNearestRowAndRefusesWhatIsNoTime) {
    Open(TaggedEventFile());
    // The tagged records lie one second apart (the tag is the second).
    const CEventList& rows = window->EventList()->Rows();
    CStationTime time = StationTimeOf(rows.RecordAt(0));
    time.second = 4;
    time.micros = 400'000;  // nearest: tag 4
    std::string typed = ListTimeText(time) + ".4";
    bool refused = false;
    const bool shown = WithModalDialog(
        [&] { QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier); },
        [&](QWidget& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("goToTime"));
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("goToTimeText"));
            field->setText(QStringLiteral("not a time"));
            static_cast<QDialog&>(dialog).accept();
            refused = dialog.isVisible() &&
                      !dialog.findChild<QLabel*>(QStringLiteral("goToTimeError"))->text().isEmpty();
            field->setText(QString::fromStdString(typed));
            static_cast<QDialog&>(dialog).accept();
        });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(refused);
    ASSERT_TRUE(window->EventList()->CurrentRow());
    EXPECT_EQ(ShownTags(*window)[*window->EventList()->CurrentRow()], 4);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(TimelineTest, TheTimelineIsHiddenByItsMenuItemAndStaysSo) {
    Open(TaggedEventFile());
    QAction* item = Command(window.get(), ids::menu::kViewTimeline);
    EXPECT_TRUE(item->isChecked());
    const int listTop = InClient(*window, *window->EventList()).y();
    item->trigger();
    EXPECT_FALSE(window->Timeline()->isVisible());
    // The list takes the strip's room.
    EXPECT_LT(InClient(*window, *window->EventList()).y(), listTop);
    window->close();
    window = Start(file);
    EXPECT_FALSE(Command(window.get(), ids::menu::kViewTimeline)->isChecked());
    EXPECT_TRUE(window->Timeline()->isHidden());
}

}  // namespace

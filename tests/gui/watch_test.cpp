// The watch of a station in the desktop program, against the real FTP test
// server whose file changes from fetch to fetch and which, for a while,
// cannot be reached: the fetches run beside the window without the progress
// window, the new rows are marked, a failure shows no message box but the
// status bar's line, and the last good history stays until a fetch succeeds
// again. The watch's clock is shortened through the window's setup: one
// second of its interval lasts 5 ms, so the texts still say "30 s".
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "core/config/ini_file.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

using Tags = std::vector<int>;

constexpr int kWatchCheck = 1101;
constexpr int kWatchCommand = 40109;
constexpr int kWatchIntervalCommand = 40110;
constexpr int kCompareCommand = 40108;
// Long enough for several fetches of the test server, however busy the machine.
constexpr int kFetchWaitMs = 10000;

class WatchTest : public CGuiTest {
  protected:
    WatchTest() {
        watchSecond = std::chrono::milliseconds(5);
        watchPoll = std::chrono::milliseconds(5);
    }
    std::unique_ptr<CQuellonDlg> StartWatching(const CChangingStation& station) {
        ftpPort = station.Port();
        auto window = Start();
        OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
        EXPECT_TRUE(messages.messages.empty());
        // Each fetch in the window's own progress: never the progress window.
        m_progressSeen = false;
        m_watchProgress.setInterval(5);
        QObject::connect(&m_watchProgress, &QTimer::timeout, [this, w = window.get()] {
            m_progressSeen = m_progressSeen || w->Progress().Window() != nullptr;
        });
        m_watchProgress.start();
        Click(Control<QCheckBox>(window.get(), kWatchCheck));
        return window;
    }
    static QString WatchText(const CQuellonDlg& window) {
        const QLabel* label = window.StatusBar()->WatchLabel();
        return label->isHidden() ? QString() : label->text();
    }
    static bool WaitFor(const std::function<bool()>& done) {
        return QTest::qWaitFor(done, kFetchWaitMs);
    }
    // The station's first file listed in a shown, active window with the
    // find bar open, not yet watching.
    std::unique_ptr<CQuellonDlg> StartWithFindBar(const CChangingStation& station) {
        ftpPort = station.Port();
        auto window = Start();
        window->resize(1100, 600);
        window->show();
        OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(window->FindBar()->isVisible());
        return window;
    }
    // Waits until the find bar's search has ended with that many matches.
    static bool FoundMatches(const CQuellonDlg& window, size_t count) {
        return QTest::qWaitFor(
            [&] { return !window.Find().IsRunning() && window.Find().Matches().size() == count; },
            kFetchWaitMs);
    }

    QTimer m_watchProgress;
    bool m_progressSeen = false;
};

// A station's ring of 70 slots, more than the list shows at once: the
// events first to last (event n: repeat counter n, one second apart), the
// newest wrappedFront of them in front of the empty slots when it wrapped.
std::string LongRing(int first, int last, int wrappedFront = 0) {
    constexpr int kRingSlots = 70;
    const auto event = [](int n) {
        CRecordSpec fields;
        fields.minute = static_cast<uint8_t>(n / 60);
        fields.second = static_cast<uint8_t>(n % 60);
        fields.eventWord = static_cast<uint16_t>(0x5000 + n % 32);
        fields.repeat = static_cast<uint8_t>(n);
        return fields;
    };
    CEventFileBuilder file(2, wrappedFront > 0 ? 1 : 0, {192, 168, 0, 10}, 0x11);
    const int empty = kRingSlots - (last - first + 1);
    for (int n = last - wrappedFront + 1; n <= last; ++n) {
        file.Record(event(n));
    }
    if (wrappedFront > 0) {
        file.Empty(empty);
    }
    for (int n = first; n <= last - wrappedFront; ++n) {
        file.Record(event(n));
    }
    if (wrappedFront == 0) {
        file.Empty(empty);
    }
    return file.Bytes();
}

// The tags of the selected rows, newest first; of the current row; of the
// row at the top of the view.
int TopTag(const CQuellonDlg& window) {
    const int row = window.EventList()->rowAt(0);
    return row >= 0 ? ShownTags(window)[static_cast<size_t>(row)] : 0;
}

// A click on the row of this tag, with Ctrl to add it to the selection.
void ClickRowOf(CQuellonDlg& window, int tag, Qt::KeyboardModifiers modifiers) {
    CListCntrlExt* list = window.EventList();
    const Tags shown = ShownTags(window);
    const auto at = std::find(shown.begin(), shown.end(), tag);
    ASSERT_NE(at, shown.end()) << tag;
    const QModelIndex index = list->model()->index(static_cast<int>(at - shown.begin()), 2);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualRect(index).center());
}

// The watch's line with the clock time made a pattern: "hh:mm:ss" -> "99:99:99".
std::string Shape(const QString& text) {
    std::string shaped = FromQString(text);
    const auto digit = [&](size_t at) { return shaped[at] >= '0' && shaped[at] <= '9'; };
    for (size_t at = 0; at + 8 <= shaped.size(); ++at) {
        if (digit(at) && digit(at + 1) && shaped[at + 2] == ':' && digit(at + 3) && digit(at + 4) &&
            shaped[at + 5] == ':' && digit(at + 6) && digit(at + 7)) {
            shaped.replace(at, 8, "99:99:99");
            at += 7;
        }
    }
    return shaped;
}

}  // namespace

TEST_F(WatchTest, TheStationGoesAwayAndComesBack) {
    const CChangingStation station({
        TaggedRing(1, 3),      // Open CPU
        TaggedRing(1, 5),      // the watch's first fetch: 4 and 5 came
        std::nullopt,          // not reachable
        std::nullopt,          // still not
        std::string("short"),  // reached, but no event file
        TaggedRing(2, 7, 2),   // back: 6 and 7 came, 1 was overwritten
    });
    const auto window = StartWatching(station);
    ASSERT_TRUE(window->Watch().IsWatching());
    EXPECT_TRUE(Command(window.get(), kWatchCommand)->isChecked());

    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window) == Tags{5, 4, 3, 2, 1}; }));
    EXPECT_EQ(MarkedTags(*window), (Tags{5, 4}));
    EXPECT_EQ(InfoLines(*window).back(), "  Events : 5 / new: 2");
    EXPECT_EQ(Shape(WatchText(*window)), "Watch: fetched at 99:99:99, 2 new");

    // Out of reach: the list stays as the last good fetch left it.
    const CEventBufferPtr lastGood = window->History().buffer;
    ASSERT_TRUE(WaitFor([&] { return WatchText(*window).startsWith("Station not"); }));
    const QString failing = WatchText(*window);
    EXPECT_EQ(Shape(failing), "Station not reachable since 99:99:99, retrying every 30 s");
    EXPECT_EQ(window->StatusBar()->WatchLabel()->toolTip(), "CPU login not possible.");
    EXPECT_EQ(ShownTags(*window), (Tags{5, 4, 3, 2, 1}));
    EXPECT_EQ(MarkedTags(*window), (Tags{5, 4}));
    EXPECT_EQ(window->History().buffer, lastGood);

    // Still out of reach: since the first failure. Then bytes that are no
    // event file: they fail as well, and the history stays.
    ASSERT_TRUE(WaitFor([&] { return WatchText(*window).startsWith("Fetch failing"); }));
    EXPECT_GE(station.Sessions(), 5);
    EXPECT_EQ(WatchText(*window),
              QString(failing).replace("Station not reachable", "Fetch failing"));
    EXPECT_EQ(window->StatusBar()->WatchLabel()->toolTip(), "Wrong header size.");
    EXPECT_EQ(window->History().buffer, lastGood);
    EXPECT_EQ(ShownTags(*window), (Tags{5, 4, 3, 2, 1}));

    // Back: compared with the last good fetch, not with the failures.
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window) == Tags{7, 6, 5, 4, 3, 2}; }));
    EXPECT_EQ(MarkedTags(*window), (Tags{7, 6}));
    EXPECT_EQ(Shape(WatchText(*window)), "Watch: fetched at 99:99:99, 2 new");
    EXPECT_EQ(ReadBytes(ProgramDir() + "/diag.tmp"), TaggedRing(2, 7, 2));

    // Never a message box, never the progress window.
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(m_progressSeen);
    EXPECT_TRUE(window->Watch().IsWatching());
}

// Opening another source ends the watch: no more fetches, the toggles off,
// and the status bar says why. Open CPU of the same station and file, and
// Update, keep it.
TEST_F(WatchTest, OpeningAnotherSourceEndsTheWatch) {
    // Intervals of 30 ms: the watch that was not ended fetches again soon.
    watchSecond = std::chrono::milliseconds(1);
    CTempDir root;
    WriteBytes(StationFile(root.Str(), "E:\\CpuEventRam_cr.bin"), TaggedRing(1, 3));
    WriteBytes(StationFile(root.Str(), "A:\\CpuEventFlash_cf.bin"),
               TaggedRing(1, 4, 0, {192, 168, 0, 10}, 0x21));
    const CFtpTestServer server(root.Str());
    ftpPort = server.Port();
    const std::string local = WriteFile("local.bin", TaggedEventFile());

    const struct {
        const char* name;
        std::function<void(CQuellonDlg&)> open;
        bool keepsWatching;
    } ways[] = {
        {"Open File",
         [&](CQuellonDlg& window) {
             chooser.Answer(local);
             Command(&window, ids::menu::kOpenFile)->trigger();
         },
         false},
        {"Recent Files",
         [](CQuellonDlg& window) {
             auto* recent = window.findChild<QMenu*>(QString::number(ids::menu::kRecentFiles));
             Q_EMIT recent->aboutToShow();
             recent->actions().at(0)->trigger();
         },
         false},
        {"a dropped file",
         [&](CQuellonDlg& window) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QString::fromStdString(local))});
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                   Qt::NoModifier);
             QApplication::sendEvent(&window, &enter);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&window, &drop);
             ASSERT_TRUE(
                 QTest::qWaitFor([&] { return window.History().source.localPath == local; }));
         },
         false},
        {"Open CPU of another file",
         [](CQuellonDlg& window) { OpenCpuAs(window, "127.0.0.1", ids::open_cpu::kCpuFlash); },
         false},
        {"Close", [](CQuellonDlg& window) { Command(&window, ids::menu::kClose)->trigger(); },
         false},
        {"Open CPU of the same station and file",
         [](CQuellonDlg& window) { OpenCpuAs(window, "127.0.0.1", ids::open_cpu::kCpuRam); }, true},
        {"Update",
         [](CQuellonDlg& window) { Click(Control<QAbstractButton>(&window, ids::main::kUpdate)); },
         true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The local file is among the recent files.
        const auto window = Start(local);
        OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
        Click(Control<QCheckBox>(window.get(), kWatchCheck));
        ASSERT_TRUE(WaitFor([&] { return WatchText(*window).startsWith("Watch: fetched"); }));

        way.open(*window);
        EXPECT_EQ(window->Watch().IsWatching(), way.keepsWatching);
        EXPECT_EQ(Control<QCheckBox>(window.get(), kWatchCheck)->isChecked(), way.keepsWatching);
        EXPECT_EQ(Command(window.get(), kWatchCommand)->isChecked(), way.keepsWatching);
        if (way.keepsWatching) {
            const int sessions = server.ConnectionCount();
            EXPECT_TRUE(WaitFor([&] { return server.ConnectionCount() > sessions; }));
        } else {
            EXPECT_TRUE(WatchText(*window).isEmpty());
            EXPECT_TRUE(window->StatusBar()->currentMessage().startsWith("Watch ended: "))
                << FromQString(window->StatusBar()->currentMessage());
            // A fetch that was under way when the watch ended may still reach
            // the station; after that, three intervals pass without one.
            const int interval =
                static_cast<int>((watchSecond * window->DesktopSettings().watchSeconds).count());
            QTest::qWait(std::max(interval, 50));
            const int sessions = server.ConnectionCount();
            QTest::qWait(3 * interval + interval / 2);
            EXPECT_EQ(server.ConnectionCount(), sessions);
        }
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST_F(WatchTest, TheWatchFollowsAStationOnly) {
    const auto window = Start(WriteFile("local.bin", TaggedEventFile()));
    Command(window.get(), kWatchCommand)->trigger();
    EXPECT_FALSE(window->Watch().IsWatching());
    EXPECT_FALSE(Command(window.get(), kWatchCommand)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(window.get(), kWatchCheck)->isChecked());
    EXPECT_EQ(window->StatusBar()->currentMessage(),
              "Watch follows a station: choose one with Open CPU first");
    EXPECT_TRUE(messages.messages.empty());
}

// The menu item and the check box are one toggle; a station that cannot be
// reached from the start is watched until it answers.
TEST_F(WatchTest, TheMenuAndTheCheckBoxAreOneToggle) {
    const CChangingStation station({std::nullopt, std::nullopt, TaggedRing(1, 2)});
    ftpPort = station.Port();
    const auto window = Start();
    OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
    ASSERT_EQ(messages.messages.size(), 1u);  // Open CPU itself says so
    messages.messages.clear();

    Command(window.get(), kWatchCommand)->trigger();
    EXPECT_TRUE(Control<QCheckBox>(window.get(), kWatchCheck)->isChecked());
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window) == Tags{2, 1}; }));
    // The first good fetch is a first look: nothing to be new against.
    EXPECT_TRUE(MarkedTags(*window).empty());
    EXPECT_EQ(Shape(WatchText(*window)), "Watch: fetched at 99:99:99, 0 new");

    Click(Control<QCheckBox>(window.get(), kWatchCheck));
    EXPECT_FALSE(window->Watch().IsWatching());
    EXPECT_FALSE(Command(window.get(), kWatchCommand)->isChecked());
    EXPECT_TRUE(WatchText(*window).isEmpty());
    EXPECT_TRUE(messages.messages.empty());
}

// While the watch's fetch runs, Update starts no second session; a fetch
// that ends while a dialog is open waits until the user has closed it.
TEST_F(WatchTest, AFetchNeverChangesTheListUnderADialog) {
    const CChangingStation station({TaggedRing(1, 3), TaggedRing(1, 5)});
    const auto window = StartWatching(station);
    ASSERT_TRUE(window->Watch().IsFetching());
    Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
    EXPECT_TRUE(window->StatusBar()->currentMessage().startsWith("The watch is fetching"));

    bool listChanged = true;
    bool waiting = false;
    const bool shown = WithModalDialog(
        [&] { Command(window.get(), ids::menu::kAbout)->trigger(); },
        [&](QWidget&) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return station.Sessions() >= 2; }, kFetchWaitMs));
            // The fetch has long ended; it waits to be taken.
            QTest::qWait(300);
            listChanged = ShownTags(*window) != Tags{3, 2, 1};
            waiting = window->Watch().IsFetching();
        });
    ASSERT_TRUE(shown);
    EXPECT_FALSE(listChanged);
    EXPECT_TRUE(waiting);
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window) == Tags{5, 4, 3, 2, 1}; }));
    EXPECT_EQ(MarkedTags(*window), (Tags{5, 4}));
    EXPECT_TRUE(messages.messages.empty());
}

// Options -> Watch Interval: kept in the [Desktop] section, and what the
// status bar says it retries at.
TEST_F(WatchTest, TheIntervalIsSetAndKept) {
    const CChangingStation station({TaggedRing(1, 3)});
    {
        ftpPort = station.Port();
        const auto window = Start();
        const bool shown =
            WithModalDialog([&] { Command(window.get(), kWatchIntervalCommand)->trigger(); },
                            [](QWidget& dialog) {
                                auto* input = qobject_cast<QInputDialog*>(&dialog);
                                ASSERT_NE(input, nullptr);
                                EXPECT_EQ(input->intValue(), 30);
                                EXPECT_EQ(input->intMinimum(), 5);
                                input->setIntValue(45);
                                input->accept();
                            });
        ASSERT_TRUE(shown);
        OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
        Click(Control<QCheckBox>(window.get(), kWatchCheck));
        ASSERT_TRUE(WaitFor([&] { return WatchText(*window).startsWith("Station not"); }));
        EXPECT_EQ(Shape(WatchText(*window)),
                  "Station not reachable since 99:99:99, retrying every 45 s");
        EXPECT_TRUE(messages.messages.empty());
        window->reject();
    }
    EXPECT_EQ(CIniFile::At(SettingsPath()).ReadString("Desktop", "WatchInterval", ""), "45");
    const auto window = Start();
    EXPECT_EQ(window->DesktopSettings().watchSeconds, 45);
}

// The watch lists the file anew every interval while the user may be
// reading: the selected rows, the current one and the row at the top of the
// view stay the same events, however many arrived above; an event the ring
// overwrote leaves the selection. A list at the top stays there, so the new
// events show.
TEST_F(WatchTest, TheUsersPlaceInTheListStays) {
    const CChangingStation station({
        LongRing(1, 60),     // Open CPU
        LongRing(1, 64),     // 61 to 64 came
        LongRing(1, 64),     // nothing came
        LongRing(6, 69, 3),  // 65 to 69 came, 1 to 5 were overwritten
    });
    ftpPort = station.Port();
    const auto window = Start();
    window->resize(1100, 600);
    window->show();
    OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
    CListCntrlExt* list = window->EventList();
    ClickRowOf(*window, 3, Qt::NoModifier);
    ClickRowOf(*window, 20, Qt::ControlModifier);
    ClickRowOf(*window, 21, Qt::ControlModifier);
    list->scrollTo(list->model()->index(20, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(TopTag(*window), 40);  // scrolled: the rows do not fit the list
    ASSERT_EQ(SelectedTags(*window), (Tags{21, 20, 3}));
    ASSERT_EQ(CurrentTag(*window), 21);

    Click(Control<QCheckBox>(window.get(), kWatchCheck));
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window).front() == 64; }));
    EXPECT_EQ(MarkedTags(*window), (Tags{64, 63, 62, 61}));
    EXPECT_EQ(SelectedTags(*window), (Tags{21, 20, 3}));
    EXPECT_EQ(CurrentTag(*window), 21);
    EXPECT_EQ(TopTag(*window), 40);
    EXPECT_EQ(FromQString(window->StatusBar()->SelectedLabel()->text()), "3 rows selected");

    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window).front() == 69; }));
    EXPECT_EQ(ShownTags(*window).back(), 6);
    EXPECT_EQ(SelectedTags(*window), (Tags{21, 20}));
    EXPECT_EQ(CurrentTag(*window), 21);
    EXPECT_EQ(TopTag(*window), 40);
    const QStringList copied = list->SelectedRowsText().split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(copied.size(), 3);  // the headers and the two rows
    EXPECT_EQ(FromQString(window->StatusBar()->SelectedLabel()->text()), "2 rows selected");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(WatchTest, AListAtTheTopShowsTheArrivingEvents) {
    const CChangingStation station({LongRing(1, 60), LongRing(1, 64)});
    ftpPort = station.Port();
    const auto window = Start();
    window->resize(1100, 600);
    window->show();
    OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
    ClickRowOf(*window, 58, Qt::NoModifier);
    ASSERT_EQ(TopTag(*window), 60);

    Click(Control<QCheckBox>(window.get(), kWatchCheck));
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window).front() == 64; }));
    EXPECT_EQ(TopTag(*window), 64);
    EXPECT_EQ(SelectedTags(*window), (Tags{58}));
    EXPECT_EQ(CurrentTag(*window), 58);
    EXPECT_TRUE(messages.messages.empty());
}

// The find bar open on a search: a fetch counts the matches among the new
// rows, but the list stays on the row the user chose, which is no match.
TEST_F(WatchTest, AnOpenSearchLeavesTheUsersPlaceAlone) {
    const CChangingStation station({LongRing(1, 60), LongRing(1, 64)});
    const auto window = StartWithFindBar(station);
    // The events of the second minute: 60 alone, then 60 to 64.
    QTest::keyClicks(window->FindBar()->Field(), QStringLiteral(":01:0"));
    ASSERT_TRUE(FoundMatches(*window, 1));
    ClickRowOf(*window, 21, Qt::NoModifier);

    Click(Control<QCheckBox>(window.get(), kWatchCheck));
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window).front() == 64; }));
    ASSERT_TRUE(FoundMatches(*window, 5));
    QApplication::processEvents();
    EXPECT_EQ(CurrentTag(*window), 21);
    EXPECT_EQ(SelectedTags(*window), (Tags{21}));
    EXPECT_EQ(window->FindBar()->CountLabel()->text(), QStringLiteral("5 matches"));
    EXPECT_TRUE(messages.messages.empty());
}

// A watch fetch beside "Show only matches" finds the matches at once; the
// user's next search goes to its first match again, as without the watch.
TEST_F(WatchTest, AfterAFetchTheNextSearchGoesToItsFirstMatch) {
    const CChangingStation station({LongRing(1, 60), LongRing(1, 64)});
    const auto window = StartWithFindBar(station);
    auto* onlyMatches = window->FindBar()->findChild<QCheckBox*>(QStringLiteral("findOnlyMatches"));
    ASSERT_NE(onlyMatches, nullptr);
    QTest::keyClicks(window->FindBar()->Field(), QStringLiteral(":01:0"));
    Click(onlyMatches);
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window) == Tags{60}; }));

    Click(Control<QCheckBox>(window.get(), kWatchCheck));
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window) == (Tags{64, 63, 62, 61, 60}); }));
    Click(Control<QCheckBox>(window.get(), kWatchCheck));
    ClickRowOf(*window, 62, Qt::NoModifier);
    Click(onlyMatches);
    ASSERT_TRUE(WaitFor([&] { return ShownTags(*window).size() == 64; }));
    ASSERT_TRUE(FoundMatches(*window, 5));
    QApplication::processEvents();
    // The re-filter keeps the user's row, a match itself.
    EXPECT_EQ(CurrentTag(*window), 62);
    // From a row that is none, the next search goes to the first match.
    ClickRowOf(*window, 10, Qt::NoModifier);
    QTest::keyClick(window->FindBar()->Field(), Qt::Key_Backspace);
    QTest::keyClicks(window->FindBar()->Field(), QStringLiteral("0"));
    ASSERT_TRUE(FoundMatches(*window, 5));
    QApplication::processEvents();
    EXPECT_EQ(CurrentTag(*window), 64);
    EXPECT_TRUE(messages.messages.empty());
}

// A watch that fails beside a comparison, in the window as it opens and in a
// narrow one: the two lines are shown whole, and where the counts do not fit
// beside them, the span, the selected rows and the severities give way, in
// this order, into the tooltip of the shown count.
TEST_F(WatchTest, TheWatchAndTheComparisonAreNeverCut) {
    // 1 to 3 were overwritten since the earlier visit, 7 to 10 arrived.
    const CChangingStation station({TaggedRing(4, 10, 2)});
    ftpPort = station.Port();
    const std::string earlier = WriteFile("192.168.0.10_CR_110630_1405.bin", TaggedRing(1, 6));
    const auto window = Start();
    window->show();
    OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
    chooser.Answer(earlier);
    Command(window.get(), kCompareCommand)->trigger();
    ASSERT_NE(window->Comparison().VanishedEvents(), nullptr);  // three vanished: their list opens
    window->Comparison().VanishedEvents()->close();
    Click(Control<QCheckBox>(window.get(), kWatchCheck));
    ASSERT_TRUE(WaitFor([&] { return WatchText(*window).startsWith("Station not"); }));

    CEventStatusBar* bar = window->StatusBar();
    const QString span = bar->SpanLabel()->text();
    ASSERT_FALSE(span.isEmpty());
    for (const int width : {window->width(), 900}) {
        SCOPED_TRACE(width);
        window->resize(width, window->height());
        QTest::qWait(50);
        ASSERT_TRUE(bar->currentMessage().isEmpty());
        for (const QLabel* part : {bar->WatchLabel(), bar->ComparisonLabel(), bar->ShownLabel()}) {
            SCOPED_TRACE(FromQString(part->objectName()));
            EXPECT_TRUE(part->isVisible());
            EXPECT_GE(part->width(), part->sizeHint().width());
            EXPECT_LE(part->geometry().right(), bar->width());
        }
        for (const QLabel* count : {bar->SeverityLabel(), bar->SelectedLabel(), bar->SpanLabel()}) {
            if (count->isVisible()) {
                EXPECT_GE(count->width(), count->sizeHint().width());
            }
        }
        // What gave way is in the tooltip, the span first of all.
        EXPECT_TRUE(bar->SpanLabel()->isHidden());
        EXPECT_TRUE(bar->ShownLabel()->toolTip().contains(span));
    }
    EXPECT_TRUE(messages.messages.empty());
}

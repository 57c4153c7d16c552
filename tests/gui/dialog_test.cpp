// The dialog layouts: dialog units, ids as object names, the About box, and
// the main window's size rules.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>

#include "gui/app/about_dlg.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/dialog_template.h"
#include "gui/kit/help_viewer.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

// Adds nothing to CGuiTest; it gives these tests a suite name of their own.
class DialogTest : public CGuiTest {};

TEST_F(DialogTest, DialogUnitsFollowTheFont) {
    const QFont font = DialogFont();
    const CDialogUnits units(font);
    const QFontMetricsF metrics(font);
    EXPECT_NEAR(units.BaseY(), metrics.height(), 1.0);
    // Four horizontal units make one base width and eight vertical units one base height, so X(4)
    // and Y(8) must give the base sizes rounded to whole pixels.
    EXPECT_EQ(units.X(4), static_cast<int>(std::lround(units.BaseX())));
    EXPECT_EQ(units.Y(8), static_cast<int>(std::lround(units.BaseY())));
    // Controls that meet in dialog units meet in pixels.
    const QRect left = units.ToPixels(3, 5, 17, 9);
    // The left control starts at 3 and is 17 wide, so it ends at 20, where the right one begins.
    // Rounding start and width separately could leave a gap or an overlap: with a base width of 6
    // they would be 5 and 26 pixels, together 31, while unit 20 lies at pixel 30. QRect::right()
    // is the last pixel inside, hence the + 1.
    const QRect right = units.ToPixels(20, 5, 11, 9);
    EXPECT_EQ(left.right() + 1, right.left());
}

TEST_F(DialogTest, EveryControlOfTheMainWindowIsFoundByItsId) {
    const auto window = Start();
    for (const CDialogControl& control : MainWindowTemplate().controls) {
        // Controls that share kNoId cannot be told apart by id, so they are not looked up.
        if (control.id == kNoId) {
            continue;
        }
        QWidget* widget = Control<QWidget>(window.get(), control.id);
        ASSERT_NE(widget, nullptr);
        // The list is placed by the window's size and not by the template alone, so its position
        // is left to the next test; the hidden frame is left out as well. For the others only the
        // top left corner counts, so the size 1 by 1 is a filler.
        if (control.id != ids::main::kLayoutFrame && control.id != ids::main::kEventList) {
            const CDialogUnits units(window->font());
            EXPECT_EQ(widget->pos(), units.ToPixels(control.x, control.y, 1, 1).topLeft())
                << control.id;
        }
    }
    for (const CMenuDefinition& menu : MainMenu()) {
        for (const CMenuItem& item : menu.items) {
            // A separator carries a marker in place of a command id, so there is no action to find
            // for it.
            if (item.id != kMenuSeparator) {
                EXPECT_EQ(Command(window.get(), item.id)->text(), QString::fromLatin1(item.text));
            }
        }
    }
    // The View menu holds the plant overview, then the toggles of the list
    // area's panes, in their order.
    QAction* timeline = Command(window.get(), ids::menu::kViewTimeline);
    QAction* details = Command(window.get(), ids::menu::kViewDetails);
    ASSERT_NE(timeline->parent(), nullptr);
    // The action's parent is the menu that holds it, which leads to the whole View menu without an
    // id for it.
    const QList<QAction*> view = qobject_cast<QMenu*>(timeline->parent())->actions();
    ASSERT_EQ(view.size(), 4);
    EXPECT_EQ(view[0], Command(window.get(), kCmdViewPlant));
    EXPECT_TRUE(view[1]->isSeparator());
    EXPECT_EQ(view.mid(2), (QList<QAction*>{timeline, details}));
    EXPECT_EQ(qobject_cast<QMenu*>(timeline->parent())->title(), QStringLiteral("&View"));
    EXPECT_EQ(timeline->text(), QStringLiteral("&Timeline"));
    EXPECT_EQ(details->text(), QStringLiteral("&Details"));
    EXPECT_TRUE(timeline->isCheckable());
    EXPECT_TRUE(details->isCheckable());
    EXPECT_NE(window->findChild<QMenuBar*>(QString::number(ids::menu::kMenuBar)), nullptr);
    // isVisibleTo asks whether the frame would show once the window does. Plain isVisible would be
    // false for every child of a window not yet shown and would prove nothing.
    EXPECT_FALSE(
        Control<QWidget>(window.get(), ids::main::kLayoutFrame)->isVisibleTo(window.get()));
}

TEST_F(DialogTest, TheListFollowsTheWindowAndTheWindowStopsAtTheFrame) {
    const auto window = Start();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    CListCntrlExt* list = window->EventList();
    const QWidget* client = window->findChild<QWidget*>(QStringLiteral("client"));
    // First a large size, then a smaller one, so the list has to shrink with the window as well as
    // grow.
    for (const QSize size : {QSize(1400, 900), QSize(1200, 760)}) {
        window->resize(size);
        // Resize and layout events may still be queued after resize; the positions are read once
        // they are handled.
        QApplication::processEvents();
        // The list keeps 10 pixels from the right and bottom edges: in a client area 1400 wide its
        // right() is 1389, and 1389 + 1 equals 1400 - 10.
        EXPECT_EQ(InClient(*window, *list).right() + 1, client->width() - 10) << size.width();
        EXPECT_EQ(InClient(*window, *list).bottom() + 1, client->height() - 10) << size.width();
    }
    // The frame's size, and the status bar below the client area on top.
    const QWidget* frame = Control<QWidget>(window.get(), ids::main::kLayoutFrame);
    const QSize least = frame->size() + QSize(0, window->StatusBar()->sizeHint().height());
    EXPECT_EQ(window->minimumSize(), least);
    // Qt holds a resize at the minimum size, so asking for 200 by 100 must end at exactly the
    // least size.
    window->resize(200, 100);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), least);
    // There every control shows whole: the panel left of the list needs no
    // scroll bar, and the list's area begins where the layout puts it.
    const auto* panel = Control<QWidget>(window.get(), ids::main::kExit)->parentWidget();
    // visibleRegion leaves out what a parent clips away. If it covers the panel's whole rectangle,
    // no part of the panel is scrolled out of sight.
    EXPECT_TRUE(panel->visibleRegion().boundingRect().contains(panel->rect()));
    EXPECT_EQ(InClient(*window, *list).x(), CDialogUnits(window->font()).X(240));
    // Other controls keep their places.
    EXPECT_EQ(Control<QWidget>(window.get(), ids::main::kExit)->pos(),
              CDialogUnits(window->font()).ToPixels(6, 186, 1, 1).topLeft());
}

TEST_F(DialogTest, TheAboutBoxShowsTheVersion) {
    const auto window = Start();
    bool shown = false;
    // The timer has to be set before the command is triggered: trigger does not return while the
    // modal box is open, and the box's own event loop is what runs this function.
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->objectName(), QString::number(ids::about::kDialog));
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About 7316 - RZ5 Ethernet CPU - Orvanel"));
        EXPECT_EQ(Control<QLabel>(about, ids::about::kVersion)->text(), QStringLiteral("4.0.0.12"));
        bool named = false;
        // This text is looked for among all labels, since no id for its label is at hand.
        for (const QLabel* label : about->findChildren<QLabel*>()) {
            named = named || label->text() ==
                                 QStringLiteral("Orvanel\nfor \n7316 RZ5 Ethernet CPU Remote IO");
        }
        EXPECT_TRUE(named);
        shown = true;
        // Closes the box and so lets trigger return; without this click the test would hang.
        Click(Control<QPushButton>(about, ids::about::kOk));
    });
    Command(window.get(), ids::menu::kAbout)->trigger();
    // Checks made inside the timer function prove nothing if it never ran, so the flag confirms
    // that it reached its end.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(DialogTest, TheProgressWindowShowsTheLoadAndGoesAway) {
    const auto window = Start();
    CDlgProgress& progress = window->Progress();
    progress.Create(window.get());
    QDialog* shown = progress.Window();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("7316 - RZ5 Ethernet CPU - Progress"));
    // The window must be at least as wide as its caption needs, or the title would be cut off.
    EXPECT_GE(shown->width(), CaptionWidth(shown->windowTitle()));
    EXPECT_FALSE(shown->windowFlags() & Qt::WindowCloseButtonHint);
    for (const int id : {ids::progress::kAccess, ids::progress::kDbSize, ids::progress::kRecords}) {
        EXPECT_EQ(Control<QLabel>(shown, id)->text(), QStringLiteral("--")) << id;
    }
    progress.SetAccessText("reading information");
    progress.SetDbSize("70000");
    progress.SetRecordCount("70000");
    // 70000 lies above 65535, so a count or position cut to 16 bits would leave the bar short of
    // its maximum after the last step.
    progress.StartProgress(70000);
    for (int i = 0; i < 70000; ++i) {
        progress.StepProgress();
    }
    auto* bar = Control<QProgressBar>(shown, ids::progress::kBar);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(Control<QLabel>(shown, ids::progress::kAccess)->text(),
              QStringLiteral("reading information"));
    progress.Destroy();
    // Destroy leaves a null window behind, and the calls after it must cope with that, as a load
    // may report steps with no window open.
    EXPECT_EQ(progress.Window(), nullptr);
    // Without a window every step does nothing.
    progress.StepProgress();
    progress.SetAccessText("ignored");

    // An empty history leaves the bar empty.
    progress.Create(window.get());
    // A total of zero must neither divide by zero nor show a finished bar.
    progress.StartProgress(0);
    EXPECT_EQ(Control<QProgressBar>(progress.Window(), ids::progress::kBar)->value(), 0);
    progress.Destroy();
}

TEST_F(DialogTest, HelpShowsTheUserGuideWhenNoHelpFileLiesBesideTheProgram) {
    QWidget owner;
    CDesktopHelpViewer viewer;
    // The folder has no help/index.html yet, so the call must return without opening an empty
    // viewer.
    viewer.ShowHelp(&owner, CSearchPath(ProgramDir()));  // nothing installed: nothing happens
    EXPECT_TRUE(owner.findChildren<QTextBrowser*>().isEmpty());

    std::filesystem::create_directory(ProgramDir() + "/help");
    WriteBytes(ProgramDir() + "/help/index.html",
               "<html><head><title>Guide</title></head><body><h1>Orvanel</h1></body></html>");
    viewer.ShowHelp(&owner, CSearchPath(ProgramDir()));
    viewer.ShowHelp(&owner, CSearchPath(ProgramDir()));  // raised again, not opened twice
    // findChildren searches all levels below the owner, so a second viewer window would be counted
    // here too.
    const QList<QTextBrowser*> browsers = owner.findChildren<QTextBrowser*>();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_TRUE(browsers[0]->window()->isVisible());
    EXPECT_EQ(browsers[0]->documentTitle(), QStringLiteral("Guide"));
}

}  // namespace

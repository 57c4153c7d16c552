// The main window on a small or a scaled screen (the program this is built
// into has one such screen): the window and its dialogs stay within the
// screen, the status bar and the list stay in view, and every control left
// of the list stays reachable: its panel scrolls, keeps its layout, and a
// control that Tab reaches is scrolled into view.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <set>

#include "gui/app/main_window_template.h"
#include "gui/kit/dialog_template.h"
#include "gui/view/details_pane.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

// Whole inside the scroll area's viewport.
bool InView(const QWidget& control, const QWidget& viewport) {
    return viewport.rect().contains(QRect(control.mapTo(&viewport, QPoint(0, 0)), control.size()));
}

// The program of each screen names its tests after the screen
// (NetbookScreenTest, ScaledScreenTest).
class QUELLON_SCREEN_TEST : public CGuiTest {
  protected:
    void SetUp() override {
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        // 1024 x 600, or 1600 x 1000 at twice the scale.
        ASSERT_TRUE(screen.size() == QSize(1024, 600) || screen.size() == QSize(800, 500))
            << screen.width() << " x " << screen.height();
        window = Start(WriteFile("tagged.bin", TaggedEventFile()));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
        area = window->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
    }

    QRect screen;
    std::unique_ptr<CQuellonDlg> window;
    QScrollArea* area = nullptr;
};

TEST_F(QUELLON_SCREEN_TEST, TheWindowFitsWithItsListAndStatusBarInView) {
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    CEventStatusBar* bar = window->StatusBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(
        window->rect().contains(QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size())));
    EXPECT_TRUE(bar->ShownLabel()->isVisible());
    EXPECT_EQ(bar->ShownLabel()->text(), QStringLiteral("7 of 8 events shown"));

    // The list beside the panel, with room for its rows.
    CListCntrlExt* list = window->EventList();
    const QWidget* client = window->findChild<QWidget*>(QStringLiteral("client"));
    EXPECT_GT(InClient(*window, *list).x(), area->geometry().right());
    EXPECT_TRUE(client->rect().contains(InClient(*window, *list)));
    EXPECT_GE(list->viewport()->height(), 5 * list->rowHeight(0));
    EXPECT_GE(list->width(), 160);
    // The window is too short for the panel: the panel scrolls.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

TEST_F(QUELLON_SCREEN_TEST, ThePanelScrollsAndKeepsItsLayout) {
    const CDialogUnits units(window->font());
    const QWidget* panel = area->widget();
    for (const CDialogControl& control : MainWindowTemplate().controls) {
        if (control.id == kNoId || control.id == ids::main::kEventList ||
            control.id == ids::main::kLayoutFrame) {
            continue;
        }
        const QWidget* widget = Control<QWidget>(window.get(), control.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), panel) << control.id;
        EXPECT_EQ(widget->pos(), units.ToPixels(control.x, control.y, 1, 1).topLeft())
            << control.id;
    }
    // The wheel over a filter's box scrolls the panel: the box, which has
    // not the focus, keeps its choice.
    Click(Control<QAbstractButton>(window.get(), ids::main::kAddressRadio));
    auto* type = Control<QComboBox>(window.get(), ids::main::kAddressType);
    ChooseItem(type, 1);  // Module
    window->EventList()->setFocus();
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    const QPointF middle = QRectF(type->rect()).center();
    QWheelEvent wheel(middle, type->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(type, &wheel);
    EXPECT_EQ(type->currentIndex(), 1);
    EXPECT_GT(bar->value(), 0);

    // Scrolled to its end, the lowest control shows whole.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(
        InView(*Control<QWidget>(window.get(), ids::main::kFilterGroup), *area->viewport()));
    EXPECT_TRUE(InView(*Control<QWidget>(window.get(), ids::main::kTaskCombo), *area->viewport()));
}

TEST_F(QUELLON_SCREEN_TEST, EveryControlThatTakesTheFocusIsScrolledIntoView) {
    // The task filter on, so its controls at the bottom take the focus too.
    Click(Control<QAbstractButton>(window.get(), ids::main::kTaskIdRadio));
    // The offscreen platform activates the progress window of the refresh.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QWidget* panel = area->widget();
    std::set<const QWidget*> expected;
    // Of the filter's radio buttons Tab stops at one, as in any such group.
    for (const QWidget* control : panel->findChildren<QWidget*>()) {
        if ((control->focusPolicy() & Qt::TabFocus) != 0 && control->isVisibleTo(window.get()) &&
            control->isEnabled() && control->focusProxy() == nullptr &&
            qobject_cast<const QRadioButton*>(control) == nullptr) {
            expected.insert(control);
        }
    }
    ASSERT_TRUE(expected.count(Control<QWidget>(window.get(), ids::main::kTaskIdEdit)));

    std::set<const QWidget*> reached;
    Control<QWidget>(window.get(), ids::main::kOpenCpu)->setFocus();
    for (size_t step = 0; step < 3 * expected.size() && reached.size() < expected.size(); ++step) {
        // Leaving the task id applies it: the refresh's progress window
        // took the activation for a moment.
        if (QApplication::activeWindow() != window.get()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << step;
        if (panel->isAncestorOf(focus)) {
            EXPECT_TRUE(InView(*focus, *area->viewport())) << focus->objectName().toStdString();
        }
        if (expected.count(focus) != 0) {
            reached.insert(focus);
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (const QWidget* control : expected) {
        EXPECT_TRUE(reached.count(control)) << control->objectName().toStdString();
    }

    // Focus given otherwise too (the window's first focus, the focus back
    // from a dialog): the panel scrolled to its end, "Open CPU" at its top
    // comes into view with the focus.
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    QWidget* openCpu = Control<QWidget>(window.get(), ids::main::kOpenCpu);
    ASSERT_FALSE(InView(*openCpu, *area->viewport()));
    openCpu->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(InView(*openCpu, *area->viewport()));
}

TEST_F(QUELLON_SCREEN_TEST, TheFindBarAndTheDetailsLeaveEachControlWholeAndTheListRoom) {
    Command(window.get(), ids::menu::kFind)->trigger();
    Command(window.get(), ids::menu::kViewDetails)->setChecked(true);
    CFindBar* bar = window->FindBar();
    ASSERT_TRUE(bar->isVisible());
    QTest::keyClicks(bar->Field(), QStringLiteral("Mod 03"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Find().IsRunning(); }));
    QApplication::processEvents();
    ASSERT_EQ(bar->CountLabel()->text(), QStringLiteral("1 of 3"));
    // Too narrow for one row, the bar takes two.
    for (const QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_TRUE(bar->rect().contains(control->geometry()))
                << control->objectName().toStdString();
            EXPECT_GE(control->width(), control->minimumSizeHint().width())
                << control->objectName().toStdString();
        }
    }
    CListCntrlExt* list = window->EventList();
    EXPECT_LE(InClient(*window, *list).bottom(), InClient(*window, *bar).top());
    EXPECT_LE(InClient(*window, *bar).bottom(), InClient(*window, *window->Details()).top());
    EXPECT_GE(list->viewport()->height(), 3 * list->rowHeight(0));
    // Beside the details the list keeps half the room they share.
    const int shared = list->height() + 3 + window->Details()->height();
    EXPECT_GE(list->height() + 3, std::max(80, shared / 2));
    EXPECT_GT(window->Details()->height(), 0);
}

TEST_F(QUELLON_SCREEN_TEST, TheDialogsStayWithinTheScreen) {
    for (const int command : {ids::menu::kOpenCpu, ids::menu::kSettings, ids::menu::kAbout}) {
        const bool shown = WithModalDialog([&] { Command(window.get(), command)->trigger(); },
                                           [&](QWidget& dialog) {
                                               EXPECT_LE(dialog.width(), screen.width()) << command;
                                               EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
                                                   << command;
                                           });
        EXPECT_TRUE(shown) << command;
    }
}

}  // namespace

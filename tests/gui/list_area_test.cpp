// The list's area: its panes top to bottom (the timeline, the list, the find
// bar, the details), each hidden one taking no room and leaving no gap, the
// list 10 pixels off the client area's right and bottom edges and taking
// the window's growth; the details below a handle the user drags, as tall
// as they ask while the list keeps half the room, as tall as dragged while
// the list keeps its least height, and that height kept for the next start.
#include "gui/app/list_area.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>

#include "core/config/ini_file.h"
#include "gui/kit/dialog_template.h"
#include "gui/view/details_pane.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/timeline_view.h"
#include "gui_test_support.h"

namespace {

constexpr int kGap = 3;
constexpr int kMargin = 10;
constexpr int kLeastListHeight = 80;

class ListAreaTest : public CGuiTest {
  protected:
    void Open(QSize size = {1200, 800}) {
        if (file.empty()) {
            file = WriteFile("tagged.bin", TaggedEventFile());
        }
        window = Start(file);
        window->resize(size);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::processEvents();
    }
    void ShowPanes(bool timeline, bool find, bool details) {
        Command(window.get(), ids::menu::kViewTimeline)->setChecked(timeline);
        Command(window.get(), ids::menu::kViewDetails)->setChecked(details);
        if (find) {
            window->FindBar()->Open();
        } else {
            window->FindBar()->Close();
        }
        QApplication::processEvents();
    }
    QRect At(const QWidget* pane) const { return InClient(*window, *pane); }
    QSize Client() const { return window->findChild<QWidget*>(QStringLiteral("client"))->size(); }
    // The user drags the handle above the details by dy pixels.
    void DragHandle(int dy) {
        QSplitter* splitter = window->ListArea()->Splitter();
        QWidget* handle = splitter->handle(splitter->indexOf(window->Details()));
        const QPoint from = handle->rect().center();
        // The pointer's way on the screen, from where the handle was pressed.
        const QPoint origin = handle->mapToGlobal(QPoint(0, 0));
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, origin + at, Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(0, dy / 2), Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(0, dy), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + QPoint(0, dy), Qt::NoButton);
        QApplication::processEvents();
    }
    std::string DetailsHeightKept() const {
        return CIniFile::At(SettingsPath()).ReadString("Desktop", "DetailsHeight", "<none>");
    }

    std::string file;
    std::unique_ptr<CQuellonDlg> window;
};

TEST_F(ListAreaTest, ThePanesStandInTheirOrderAndAHiddenOneLeavesNoGap) {
    Open();
    const CDialogUnits units(window->font());
    for (int shown = 0; shown < 8; ++shown) {
        const bool timeline = (shown & 1) != 0;
        const bool find = (shown & 2) != 0;
        const bool details = (shown & 4) != 0;
        SCOPED_TRACE(testing::Message() << "timeline " << timeline << ", find bar " << find
                                        << ", details " << details);
        ShowPanes(timeline, find, details);
        std::vector<const QWidget*> panes;
        if (timeline) {
            panes.push_back(window->Timeline());
        }
        panes.push_back(window->EventList());
        if (find) {
            panes.push_back(window->FindBar());
        }
        if (details) {
            panes.push_back(window->Details());
        }
        // Where the template puts the list, and 10 pixels off the edges.
        EXPECT_EQ(At(panes.front()).top(), units.Y(6));
        EXPECT_EQ(At(panes.back()).bottom() + 1, Client().height() - kMargin);
        for (size_t i = 0; i < panes.size(); ++i) {
            SCOPED_TRACE(panes[i]->objectName().toStdString());
            EXPECT_TRUE(panes[i]->isVisible());
            EXPECT_EQ(At(panes[i]).left(), units.X(240));
            EXPECT_EQ(At(panes[i]).right() + 1, Client().width() - kMargin);
            if (i > 0) {
                EXPECT_EQ(At(panes[i]).top(), At(panes[i - 1]).bottom() + 1 + kGap);
            }
            if (panes[i] != window->EventList()) {
                // As tall as they ask: the window has room for all.
                EXPECT_EQ(At(panes[i]).height(), panes[i]->sizeHint().height());
            }
        }
    }
}

TEST_F(ListAreaTest, TheListTakesTheGrowthOfTheWindow) {
    Open();
    ShowPanes(true, true, true);
    const CListCntrlExt* list = window->EventList();
    const int details = window->Details()->height();
    const int listHeight = list->height();
    window->resize(1200, 1000);
    QApplication::processEvents();
    EXPECT_EQ(window->Details()->height(), details);
    EXPECT_EQ(list->height(), listHeight + 200);
}

TEST_F(ListAreaTest, TheDetailsHeightTheUserDragsIsKeptForTheNextStart) {
    Open();
    ShowPanes(true, false, true);
    const int asked = window->Details()->sizeHint().height();
    ASSERT_EQ(window->Details()->height(), asked);
    // Shown and hidden without a drag, the details keep no height in the file.
    window->close();
    EXPECT_EQ(DetailsHeightKept(), "<none>");

    Open();
    DragHandle(-150);
    const int dragged = window->Details()->height();
    EXPECT_NEAR(dragged, asked + 150, 1);
    // A re-filter, hiding and showing, and a larger window keep it.
    Click(Control<QAbstractButton>(window.get(), ids::main::kPriorityRadio));
    ShowPanes(true, false, false);
    ShowPanes(true, false, true);
    window->resize(1200, 900);
    QApplication::processEvents();
    EXPECT_EQ(window->Details()->height(), dragged);
    window->resize(1200, 800);
    QApplication::processEvents();
    window->close();
    EXPECT_EQ(DetailsHeightKept(), std::to_string(dragged));

    Open();
    EXPECT_TRUE(window->Details()->isVisible());
    EXPECT_EQ(window->Details()->height(), dragged);
    // Dragged as far as it goes, the list keeps its least height, also in
    // a smaller window; in a larger one the details keep the dragged height.
    DragHandle(-2000);
    const int tallest = window->Details()->height();
    EXPECT_EQ(window->EventList()->height(), kLeastListHeight);
    window->resize(1200, 700);
    QApplication::processEvents();
    EXPECT_EQ(window->EventList()->height(), kLeastListHeight);
    EXPECT_LT(window->Details()->height(), tallest);
    window->resize(1200, 900);
    QApplication::processEvents();
    EXPECT_EQ(window->Details()->height(), tallest);
    EXPECT_GT(window->EventList()->height(), kLeastListHeight);
    window->close();
    EXPECT_EQ(DetailsHeightKept(), std::to_string(tallest));

    // A height that is no height gives the details' own.
    CIniFile::At(SettingsPath()).WriteStrings({{"Desktop", "DetailsHeight", "-5"}});
    Open();
    EXPECT_EQ(window->Details()->height(), asked);
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace

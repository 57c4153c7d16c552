// The window's commands: Close and Update, F5 from any control, the ways to
// end the program, copying rows, dropping a file, help.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

// Drives a window already loaded with a tagged event file through button clicks, menu triggers,
// key presses and synthetic drop events, then reads back the row count, the title, the info lines
// and the recorded messages. Where a reload has to be proved, a test rewrites the file on disk
// behind the window's back and looks for the added event. Tests that depend on focus, popups or
// scroll bars first show the window and wait until it is exposed or active. Those about starting,
// ending or popups open windows of their own beside the fixture's.
class CommandsTest : public CGuiTest {
  protected:
    void SetUp() override {
        file = WriteFile("tagged.bin", TaggedEventFile());
        window = Start(file);
        // The tests count from this baseline, so a different number ends the test here, before its
        // body runs.
        ASSERT_EQ(window->EventList()->model()->rowCount(), 7);
    }
    int Rows() const { return window->EventList()->model()->rowCount(); }
    // The path of the loaded file, not its contents; tests write new bytes to it and let the
    // window read them again.
    std::string file;
    std::unique_ptr<CQuellonDlg> window;
};

// Sets a filter before closing, so that the return to no filter is a real change. The file can be
// loaded again without being chosen because Close keeps the source.
TEST_F(CommandsTest, CloseEmptiesEverythingButTheSourceAndUpdateLoadsItAgain) {
    Click(Control<QRadioButton>(window.get(), ids::main::kPriorityRadio));
    ASSERT_EQ(window->Filter().mode, kFilterPriority);
    Command(window.get(), ids::menu::kClose)->trigger();

    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(InfoLines(*window).empty());
    EXPECT_FALSE(window->History().HasData());
    EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel");
    EXPECT_TRUE(Control<QRadioButton>(window.get(), ids::main::kDisableRadio)->isChecked());
    EXPECT_EQ(window->Filter().mode, kFilterNone);
    // With no filter mode set, the priority boxes are disabled.
    EXPECT_FALSE(Control<QWidget>(window.get(), ids::main::kInformationCheck)->isEnabled());
    // With nothing loaded a filter change rebuilds nothing and says nothing.
    Click(Control<QRadioButton>(window.get(), ids::main::kPriorityRadio));
    // This tick and the priority mode chosen just before it outlast the empty state: the Update
    // below loads straight into them and lists 8 rows instead of the unfiltered 7.
    Click(Control<QCheckBox>(window.get(), ids::main::kDetailCheck));
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(InfoLines(*window).empty());
    EXPECT_TRUE(messages.messages.empty());

    Command(window.get(), ids::menu::kUpdate)->trigger();
    EXPECT_EQ(Rows(), 8);  // under the priority filter, Detail ticked
    EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: tagged.bin>");
    EXPECT_TRUE(messages.messages.empty());
}

// Scrolls fully to the right before closing, so there is an offset that Close has to take back; a
// list resting at 0 would pass without any reset.
TEST_F(CommandsTest, AfterCloseTheEmptyListHasNothingToScrollSideways) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Rows wider than the narrowest window's list.
    window->resize(window->minimumSize());
    // The resize reaches the layout and the scroll range only through the event loop, so the
    // maximum is read after the events have run.
    QApplication::processEvents();
    QScrollBar* sideways = window->EventList()->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());

    Command(window.get(), ids::menu::kClose)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(sideways->value(), 0);
    EXPECT_FALSE(sideways->isVisible());
    // The header keeps an offset of its own, and would show shifted columns if only the scroll bar
    // went back to 0.
    EXPECT_EQ(window->EventList()->horizontalHeader()->offset(), 0);
    // The next load scrolls as any list does.
    Command(window.get(), ids::menu::kUpdate)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(sideways->isVisible());
}

// Uses a second window started without a file, as the fixture's own always has one loaded.
TEST_F(CommandsTest, CloseWithNothingLoadedResetsTheWindow) {
    const auto empty = Start();
    Command(empty.get(), ids::menu::kClose)->trigger();
    EXPECT_EQ(empty->EventList()->model()->rowCount(), 0);
    EXPECT_EQ(WindowTitle(*empty), "7316 - RZ5 Ethernet CPU - Orvanel");
    // Update with nothing known only resets the title.
    Command(empty.get(), ids::menu::kUpdate)->trigger();
    EXPECT_TRUE(messages.messages.empty());
}

// Each reload is preceded by one more event on disk, so a command that did nothing leaves the row
// count one short. Two grows for the button and the menu and five for the F5 loop take the list
// from 7 rows to 14.
TEST_F(CommandsTest, UpdateButtonMenuAndF5ReadTheFileAnew) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    std::string bytes = TaggedEventFile();
    int expected = 7;
    // Counts 16-byte slots. The records start at slot 1, so with N of them the first empty slot is
    // N + 1, at byte 16 * (N + 1).
    size_t firstEmpty = kTaggedRecords.size() + 1;
    const auto grow = [&] {
        // One more Info event in place of the first empty slot.
        bytes.replace(16 * firstEmpty++, 16, RecordSlotBytes(CRecordSpec{}));
        // The replacement used up an empty slot without changing the length; appending a zeroed
        // one keeps the number of empty slots the same however often this runs.
        bytes += std::string(16, '\0');
        WriteBytes(file, bytes);
        ++expected;
    };
    grow();
    Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
    EXPECT_EQ(Rows(), expected);
    grow();
    Command(window.get(), ids::menu::kUpdate)->trigger();
    EXPECT_EQ(Rows(), expected);
    // F5 whichever control has the focus.
    for (const int id : {ids::main::kEventCodeEdit, ids::main::kEventList, ids::main::kInfoList,
                         ids::main::kTaskCombo, ids::main::kOpenFile}) {
        QWidget* control = Control<QWidget>(window.get(), id);
        // A disabled control cannot take the focus, and some of these are enabled only by their
        // filter's radio button.
        control->setEnabled(true);
        // The offscreen platform activates every window it shows, the
        // progress window too.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        control->setFocus();
        // The key is sent straight to the control, so without this check the loop could pass
        // without the control ever having had the focus.
        ASSERT_EQ(QApplication::focusWidget(), control) << id;
        grow();
        QTest::keyClick(control, Qt::Key_F5);
        EXPECT_EQ(Rows(), expected) << id;
    }
    EXPECT_EQ(InfoLines(*window).back(), "  Events : 14 / new: 1");
}

// Whether the file was read again shows in the length of the loaded buffer: the grown file's after
// a reload, the first file's otherwise.
TEST_F(CommandsTest, TheMenusKeysWorkWhileAComboBoxsListIsOpen) {
    // The list is a window of its own, which the window's shortcuts missed.
    const std::string grown = TaggedEventFile(0x10, {{9, 0, 0x5001, 0}});
    const struct {
        const char* name;
        int mode;  // the radio button that enables the combo
        int combo;
        QKeyCombination keys;
        bool reloads;
    } cases[] = {
        {"F5 in the address types", ids::main::kAddressRadio, ids::main::kAddressType,
         QKeyCombination(Qt::Key_F5), true},
        {"F5 in the tasks", ids::main::kTaskIdRadio, ids::main::kTaskCombo,
         QKeyCombination(Qt::Key_F5), true},
        {"Ctrl+F in the tasks", ids::main::kTaskIdRadio, ids::main::kTaskCombo,
         QKeyCombination(Qt::ControlModifier, Qt::Key_F), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the grown file on disk; starting from it would make a reload
        // impossible to tell from none.
        WriteBytes(file, TaggedEventFile());
        const auto shown = Start(file);
        shown->show();
        Click(Control<QAbstractButton>(shown.get(), c.mode));
        shown->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown.get()));
        // One more event, which only a reload lists.
        WriteBytes(file, grown);
        auto* combo = Control<QComboBox>(shown.get(), c.combo);
        combo->showPopup();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        // Sent to the popup's view, which receives the keys while the list is open, and not to the
        // combo box or the window.
        QTest::keyClick(combo->view(), c.keys.key(), c.keys.keyboardModifiers());
        // The key has to close the popup as well as run its command; the checks below rely on both
        // having happened.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
        EXPECT_EQ(shown->History().buffer->GetLength(),
                  c.reloads ? grown.size() : TaggedEventFile().size());
        // The one case that does not reload is Ctrl+F, which must open the find bar; F5 must leave
        // it hidden.
        EXPECT_EQ(shown->FindBar()->isVisible(), !c.reloads);
    }
    EXPECT_TRUE(messages.messages.empty());
}

// Covers four ways out that must all behave alike: the window hides, the dialog's result is
// Rejected and the settings file is written.
TEST_F(CommandsTest, EveryWayOfEndingTheWindowSavesTheSettings) {
    struct CWay {
        const char* name;
        std::function<void(CQuellonDlg&)> end;
    };
    const CWay ways[] = {
        {"Exit button",
         [](CQuellonDlg& w) { Click(Control<QAbstractButton>(&w, ids::main::kExit)); }},
        {"File Exit", [](CQuellonDlg& w) { Command(&w, ids::menu::kExit)->trigger(); }},
        {"close box", [](CQuellonDlg& w) { w.close(); }},
        {"Escape", [](CQuellonDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const CWay& way : ways) {
        // Without this the file saved by the previous way would still be there, and the existence
        // check would hold even if this way saved nothing.
        std::filesystem::remove(SettingsPath());
        const auto running = Start();
        running->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(running.get()));
        way.end(*running);
        EXPECT_FALSE(running->isVisible()) << way.name;
        EXPECT_EQ(running->result(), QDialog::Rejected) << way.name;
        EXPECT_TRUE(std::filesystem::exists(SettingsPath())) << way.name;
    }
    EXPECT_TRUE(messages.messages.empty());
}

// In a dialog, Return in an edit can press a default button and so close the window; here it may
// only finish the entry.
TEST_F(CommandsTest, ReturnInAnEditDoesNotEndTheProgram) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Choosing the event filter comes first, as the edit belongs to that mode and needs to be
    // enabled to take focus and typed text.
    Click(Control<QRadioButton>(window.get(), ids::main::kEventRadio));
    auto* code = Control<QLineEdit>(window.get(), ids::main::kEventCodeEdit);
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("1031"));
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CommandsTest, CtrlCCopiesTheSelectedRowsOfTheShownColumns) {
    Click(Control<QCheckBox>(window.get(), ids::main::kTimeCheck));  // Time off
    // A click toggles, so this relies on these boxes being ticked at the start. What stays on is
    // Cntr, Prio and Rep, the three columns of the expected text.
    for (const int id : {ids::main::kDateCheck, ids::main::kMsCheck, ids::main::kNameCheck,
                         ids::main::kAdrCheck, ids::main::kTextCheck, ids::main::kAddInfoCheck}) {
        Click(Control<QCheckBox>(window.get(), id));  // and these off too
    }
    CListCntrlExt* list = window->EventList();
    // Row 2 is selected before row 0 on purpose: the copied text must follow the list's order,
    // counter 7 before 5, not the order of selection.
    list->selectionModel()->select(list->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Cntr\tPrio\tRep\n    7\tInfo\t8\n    5\t0x00\t6\n"));
}

TEST_F(CommandsTest, ADroppedFileIsOpenedOnceTheDropHasEnded) {
    // The second is a CSV dropped by mistake: its message must not keep the
    // program that dragged it waiting either.
    struct CDrop {
        std::string bytes;
        const char* name;
        int rows;
        const char* lastLine;
        // How many messages the load itself may raise, counted after the drop is over.
        size_t messages;
    };
    const CDrop drops[] = {
        {CEventFileBuilder().Record({}).Empty().Bytes(), "other.bin", 1, "  Events : 1 / new: 1",
         0},
        {"Cntr;Date\n    1;2011/06/30\n", "rows.csv", 0, "  Path : ", 1},
    };
    for (const CDrop& dropped : drops) {
        SCOPED_TRACE(dropped.name);
        const std::string path = WriteFile(dropped.name, dropped.bytes);
        const std::string titleBefore = WindowTitle(*window);
        const int rowsBefore = Rows();
        // The events hold only a pointer to this data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once and returns when the handler is done, without running the
        // event loop. What the list shows after the drop is therefore what the handler itself did.
        QApplication::sendEvent(window.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        // The drop is taken and over before anything is loaded or said.
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(Rows(), rowsBefore);
        EXPECT_EQ(WindowTitle(*window), titleBefore);
        EXPECT_TRUE(messages.messages.empty());

        // Waiting runs the event loop, which lets the postponed load happen. The source path
        // changes even for the CSV that fails to load, so it serves both cases.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->History().source.localPath == path; }));
        EXPECT_EQ(Rows(), dropped.rows);
        EXPECT_EQ(
            WindowTitle(*window),
            std::string("7316 - RZ5 Ethernet CPU - Orvanel <local> <File: ") + dropped.name + ">");
        EXPECT_EQ(InfoLines(*window).back(), dropped.lastLine);
        EXPECT_EQ(messages.messages.size(), dropped.messages);
        // The next drop starts by expecting no messages, and the CSV leaves one.
        messages.messages.clear();
    }
}

TEST_F(CommandsTest, HelpAndOpenCpu) {
    Command(window.get(), ids::menu::kHelp)->trigger();
    EXPECT_EQ(help.shownFor, std::vector<std::vector<std::string>>{{ProgramDir()}});
    // The button and the menu item ask for the station; Cancel keeps the list.
    const std::function<void()> openCpu[] = {
        [&] { Click(Control<QAbstractButton>(window.get(), ids::main::kOpenCpu)); },
        [&] { Command(window.get(), ids::menu::kOpenCpu)->trigger(); },
    };
    // Cancel is clicked from within the callback, while the dialog is up.
    for (const auto& open : openCpu) {
        EXPECT_TRUE(WithModalDialog(open, [](QWidget& dialog) {
            EXPECT_EQ(dialog.objectName(), QString::number(ids::open_cpu::kDialog));
            Click(Control<QAbstractButton>(&dialog, ids::open_cpu::kCancel));
        }));
    }
    EXPECT_EQ(Rows(), 7);
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace

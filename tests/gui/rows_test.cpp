// What the event list offers for one row: its context menu (Copy, Copy
// cell, the filter panel set to the row's event code, address or task as the
// user's clicks set it, Show in timeline), the details pane with every field
// and the additional information as text and hex dump, the tooltips of the
// Text and AddInfo cells, and the status bar's counts.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include "core/events/station_time.h"
#include "gui/kit/qt_text.h"
#include "gui/view/details_pane.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/timeline_view.h"
#include "gui_test_support.h"

namespace {

// Every control of the filter panel as the user sees it.
std::string PanelState(const QWidget& window) {
    // The state becomes one text with a line per control in a fixed order, so two windows can be
    // compared with a single EXPECT_EQ and a failure names the differing control by its id.
    std::string state;
    for (const int id : {ids::main::kDisableRadio, ids::main::kAddressRadio, ids::main::kEventRadio,
                         ids::main::kPriorityRadio, ids::main::kTaskIdRadio}) {
        // A control's object name is its numeric id in decimal. The pointer is used at once, so
        // the ids listed here must exist in the window with exactly this widget class.
        const auto* radio = window.findChild<QRadioButton*>(QString::number(id));
        state += std::to_string(id) + (radio->isChecked() ? " checked\n" : " unchecked\n");
    }
    for (const int id :
         {ids::main::kAddressType, ids::main::kAddressModule, ids::main::kAddressSignal,
          ids::main::kAddressSubSignal, ids::main::kTaskCombo}) {
        // Index, text and item count all go in: two boxes can show the same choice and yet offer
        // lists of different length.
        const auto* combo = window.findChild<QComboBox*>(QString::number(id));
        state += std::to_string(id) + " " + std::to_string(combo->currentIndex()) + " '" +
                 FromQString(combo->currentText()) + "' " + std::to_string(combo->count()) +
                 (combo->isEnabled() ? " on\n" : " off\n");
    }
    for (const int id :
         {ids::main::kEventCodeEdit, ids::main::kEventTextEdit, ids::main::kTaskIdEdit}) {
        const auto* edit = window.findChild<QLineEdit*>(QString::number(id));
        state += std::to_string(id) + " '" + FromQString(edit->text()) +
                 (edit->isEnabled() ? "' on\n" : "' off\n");
    }
    return state;
}

// The fixture finds rows by the tag of their event, not by a fixed row number, because filters and
// sort order move rows. A test opens a window with Shown(), turns a tag into a row with
// RowOfTag(), opens that row's menu with MenuOf(), triggers an Item() and ends with CloseMenu().
class RowsTest : public CGuiTest {
  protected:
    // The caller owns the window. The wait lets the window reach the screen before a test asks for
    // cell positions or opens popups. It uses EXPECT because the ASSERT macros need a function
    // that returns void.
    std::unique_ptr<CQuellonDlg> Shown(const std::string& file) {
        auto window = Start(file);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // The menu of a row, as a right click on the row's cell opens it.
    static QMenu* MenuOf(CQuellonDlg& window, int row, int column) {
        // The signal is emitted directly, with the cell's centre in viewport coordinates, as
        // visualRect() gives it. This relies on the handler popping the menu up without blocking:
        // control comes back here while the menu is open, and the active popup is that menu. A
        // missing menu gives null and a recorded failure, so callers assert on the result before
        // they go on.
        CListCntrlExt* list = window.EventList();
        const QRect cell = list->visualRect(list->model()->index(row, column));
        Q_EMIT list->customContextMenuRequested(cell.center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Triggering an action from code leaves its menu open, unlike a user's click. Without the
    // close, the old popup would still be there when MenuOf() next asks for the active one.
    static void CloseMenu(QMenu* menu) { menu->close(); }
    // Actions are looked up by object name, so a changed label does not break the tests, but a
    // renamed action does.
    static QAction* Item(QMenu* menu, const char* name) {
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // For a tag that is not shown the result is the number of shown rows, one past the last row,
    // so callers pass tags that are in the list.
    static int RowOfTag(const CQuellonDlg& window, int tag) {
        const std::vector<int> tags = ShownTags(window);
        return static_cast<int>(std::find(tags.begin(), tags.end(), tag) - tags.begin());
    }
};

// Each case runs in two windows on the same file: one uses the row's menu, the other the clicks a
// user would make. Afterwards the panel, the listed events and the filter itself must agree, so
// the expected state need not be spelled out here.
TEST_F(RowsTest, AFilterOfTheMenuSetsThePanelAsTheUsersClicksWould) {
    const std::string file = WriteFile("tagged.bin", TaggedEventFile());
    struct CCase {
        const char* name;
        int tag;  // the row the menu is opened on
        const char* item;
        std::function<void(CQuellonDlg&)> clicks;  // what the user does instead
    };
    const CCase cases[] = {
        {"event code of tag 3", 3, "filterEventCode",
         [](CQuellonDlg& w) {
             Click(Control<QAbstractButton>(&w, ids::main::kEventRadio));
             TypeAndLeave(Control<QLineEdit>(&w, ids::main::kEventCodeEdit),
                          QStringLiteral("0x407"));
             Click(Control<QAbstractButton>(&w, ids::main::kEventRadio));
         }},
        {"signal address of tag 4", 4, "filterAddress",
         [](CQuellonDlg& w) {
             Click(Control<QAbstractButton>(&w, ids::main::kAddressRadio));
             // ChooseItem() takes the zero-based index of an entry: type 2 is the signal entry
             // here, and module 2 is the third one in its box.
             ChooseItem(Control<QComboBox>(&w, ids::main::kAddressType), 2);
             ChooseItem(Control<QComboBox>(&w, ids::main::kAddressModule), 2);
             ChooseItem(Control<QComboBox>(&w, ids::main::kAddressSignal), 5);
             ChooseItem(Control<QComboBox>(&w, ids::main::kAddressSubSignal), 0);
         }},
        {"cpu address of tag 2", 2, "filterAddress",
         [](CQuellonDlg& w) {
             Click(Control<QAbstractButton>(&w, ids::main::kAddressRadio));
             ChooseItem(Control<QComboBox>(&w, ids::main::kAddressType), 0);
             ChooseItem(Control<QComboBox>(&w, ids::main::kAddressModule), 1);
         }},
        {"Ethernet address of tag 6", 6, "filterAddress",
         [](CQuellonDlg& w) {
             Click(Control<QAbstractButton>(&w, ids::main::kAddressRadio));
             // This type needs no module or signal, so the user's part ends here, whereas the cpu
             // case above also chooses a module.
             ChooseItem(Control<QComboBox>(&w, ids::main::kAddressType), 3);
         }},
        {"task of tag 4", 4, "filterTask",
         [](CQuellonDlg& w) {
             Click(Control<QAbstractButton>(&w, ids::main::kTaskIdRadio));
             ChooseItem(Control<QComboBox>(&w, ids::main::kTaskCombo), 3);
         }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto byMenu = Shown(file);
        const auto byClicks = Shown(file);
        // From another mode, as a user who had filtered before.
        for (CQuellonDlg* w : {byMenu.get(), byClicks.get()}) {
            // Both windows start in the priority mode, which none of the cases ends in. A menu
            // item that filled in the fields but forgot to switch the radio button would therefore
            // be noticed.
            Click(Control<QAbstractButton>(w, ids::main::kPriorityRadio));
        }
        QMenu* menu = MenuOf(*byMenu, RowOfTag(*byMenu, c.tag), kColText);
        ASSERT_NE(menu, nullptr);
        QAction* item = Item(menu, c.item);
        // Triggering a disabled action does nothing, so without this check a disabled item would
        // only show up later as a confusing difference between the panels.
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        CloseMenu(menu);
        c.clicks(*byClicks);
        EXPECT_EQ(PanelState(*byMenu), PanelState(*byClicks));
        // The panel alone is not enough: it could show the right choices without the filter having
        // been applied, so the listed tags and the filter's mode and address are compared as well.
        EXPECT_EQ(ShownTags(*byMenu), ShownTags(*byClicks));
        EXPECT_EQ(byMenu->Filter().mode, byClicks->Filter().mode);
        EXPECT_EQ(byMenu->Filter().addressValue, byClicks->Filter().addressValue);
        EXPECT_NE(std::find(ShownTags(*byMenu).begin(), ShownTags(*byMenu).end(), c.tag),
                  ShownTags(*byMenu).end());
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RowsTest, WhatThePanelCannotChooseIsDisabled) {
    // Tag 8's address has sub-signal bits a module choice never has; a task
    // id past the task list would choose "<< not available >>".
    const std::string file =
        WriteFile("tagged.bin", TaggedEventFile(0x10, {{9, 0x1000, 0x5001, 200}}));
    const auto window = Shown(file);
    QMenu* menu = MenuOf(*window, RowOfTag(*window, 8), kColAdr);
    ASSERT_NE(menu, nullptr);
    // Row 8 loses the address filter but keeps the task filter, and row 9 below is the reverse.
    // Together they show that the two items are enabled independently of each other.
    EXPECT_FALSE(Item(menu, "filterAddress")->isEnabled());
    EXPECT_TRUE(Item(menu, "filterTask")->isEnabled());
    CloseMenu(menu);
    menu = MenuOf(*window, RowOfTag(*window, 9), kColAdr);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Item(menu, "filterAddress")->isEnabled());
    EXPECT_FALSE(Item(menu, "filterTask")->isEnabled());
    CloseMenu(menu);
}

TEST_F(RowsTest, CopyCopyCellAndShowInTimeline) {
    const auto window = Shown(WriteFile("tagged.bin", TaggedEventFile()));
    CListCntrlExt* list = window->EventList();
    const int row = RowOfTag(*window, 3);
    // The column matters here: "Copy cell" takes the cell the menu was opened on, so the address
    // column leads to the "Mod 03" expected below.
    QMenu* menu = MenuOf(*window, row, kColAdr);
    ASSERT_NE(menu, nullptr);
    // The row under the pointer is the selection.
    EXPECT_EQ(list->CurrentRow(), static_cast<size_t>(row));
    EXPECT_EQ(Item(menu, "copyRows")->shortcut(), QKeySequence(QKeySequence::Copy));
    // The menu stays open between the triggers, so one menu serves all three commands. The copies
    // are compared straight after each trigger, since the second overwrites the clipboard of the
    // first.
    Item(menu, "copyRows")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), list->SelectedRowsText());
    Item(menu, "copyCell")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Mod 03"));
    // The timeline is switched off first, so that its being visible afterwards must be the work of
    // the menu item.
    Command(window.get(), ids::menu::kViewTimeline)->setChecked(false);
    Item(menu, "showInTimeline")->trigger();
    CloseMenu(menu);
    EXPECT_TRUE(window->Timeline()->isVisible());
    const std::optional<int64_t> marker = window->Timeline()->View()->Marker();
    // The marker is optional, and the assertion has to come before it is dereferenced. Its value
    // must be the time of the very record in the row, in microseconds.
    ASSERT_TRUE(marker);
    EXPECT_EQ(*marker, MicrosecondsOf(StationTimeOf(list->Rows().RecordAt(row))));
}

TEST_F(RowsTest, TheDetailsOfARecordWithHexAndOneWithCharacterInformation) {
    CEventFileBuilder builder;
    CRecordSpec chars;
    // Years are given by their last two digits: 13 is shown as 2013.
    chars.year = 13;
    chars.month = 9;
    chars.day = 17;
    chars.hour = 17;
    chars.minute = 10;
    chars.second = 45;
    // A tick is 20 microseconds: 44035 x 20 = 880700, which the pane shows as the fraction
    // .880700.
    chars.ticks = 44035;
    chars.taskId = 1;
    chars.address = 0x2253;
    // The top four bits are the priority code, 0xB = 11, shown as Error. The rest, 0x407, is the
    // event code: 0x407 = 1 x 0x400 + 7, hence class 1, message 7.
    chars.eventWord = 0xB407;
    chars.info = "Slot 3: wire break on channel 12, check the cabling now";
    builder.Record(chars);
    CRecordSpec hex = chars;
    hex.second = 46;
    hex.infoHex = true;
    // The length is passed explicitly because the first byte is zero: without it the string would
    // end there and be empty.
    hex.info = std::string("\x00\x41\xFF\x7F\x20", 5);
    builder.Record(hex);
    builder.Empty(1);
    const auto window = Shown(WriteFile("info.bin", builder.Bytes()));
    CDetailsPane* pane = window->Details();
    // The pane starts hidden, so the command below has to open it, and the check at the end of the
    // test cannot pass merely by default.
    EXPECT_FALSE(pane->isVisible());
    Command(window.get(), ids::menu::kViewDetails)->trigger();
    ASSERT_TRUE(pane->isVisible());
    CListCntrlExt* list = window->EventList();

    // The record written first is in row 1: the newer one stands above it.
    list->SelectRow(1);  // the character information, older
    const QString text = pane->toPlainText();
    // The lines are looked for one by one, so their order is not checked here. The text has 55
    // bytes and the dump puts 16 on a line, so the last entry is the first line of the dump and
    // stops in the middle of "break".
    for (const char* line :
         {"Counter:          1", "Time stamp:       2013/09/17 17:10:45.880700",
          "Task:             0x01 IoBusScan",
          "Address:          Mod 03, Sig 05 (0x2253: signal 5 of module 3, sub-signal 3)",
          "Priority:         Error (priority code 11)", "Repeat:           -",
          "Additional info:  characters, 55 bytes",
          "Slot 3: wire break on channel 12, check the cabling now",
          "0000  53 6C 6F 74 20 33 3A 20 77 69 72 65 20 62 72 65  Slot 3: wire bre"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
    }
    // The check stops after the colon and leaves the catalogue's message text open.
    EXPECT_TRUE(text.contains(QStringLiteral("Event:            0x0407 (class 1, message 7): ")));

    list->SelectRow(0);  // the hex information
    const QString hexText = pane->toPlainText();
    EXPECT_TRUE(hexText.contains(QStringLiteral("Additional info:  hex, 5 bytes")));
    EXPECT_TRUE(hexText.contains(QStringLiteral(" 00 41 FF 7F 20")));
    EXPECT_TRUE(hexText.contains(QStringLiteral("0000  00 41 FF 7F 20 ")));
    // In the character column 00, FF and 7F, which cannot be printed, become dots, 41 is "A" and
    // 20 stays a space. The trailing space is part of the text, and nothing may follow it.
    EXPECT_TRUE(hexText.endsWith(QStringLiteral(".A.. ")));

    // The pane is remembered.
    window->close();
    // The first window is closed but not yet destroyed, so the setting must have been stored by
    // the time it closed. Reading the command's check mark needs no shown window, hence Start()
    // and not Shown().
    const auto again = Start(Path("info.bin"));
    EXPECT_TRUE(Command(again.get(), ids::menu::kViewDetails)->isChecked());
}

// Under the event the catalogue's cause and remedy, where it has them.
TEST_F(RowsTest, TheDetailsShowCauseAndRemedyUnderTheEvent) {
    CEventFileBuilder builder;
    CRecordSpec explained;
    explained.address = 0x2250;
    // Without the priority 0xB the code is 0x800 = 2 x 0x400 + 0: class 2, message 0.
    explained.eventWord = 0xB800;  // Wire break
    builder.Record(explained);
    CRecordSpec unknown = explained;
    unknown.second = 1;
    unknown.eventWord = 0xB80C;  // a number the catalogue leaves out
    builder.Record(unknown);
    builder.Empty(1);
    const auto window = Shown(WriteFile("explained.bin", builder.Bytes()));
    Command(window.get(), ids::menu::kViewDetails)->trigger();
    CDetailsPane* pane = window->Details();
    window->EventList()->SelectRow(1);
    const QString text = pane->toPlainText();
    // The block is compared in one piece, so it also fixes the order Event, Cause, Remedy, Repeat
    // and allows no other line between them.
    const QString expected = QStringLiteral(
        "Event:            0x0800 (class 2, message 0): Wire break\n"
        "Cause:            The current of the channel's loop fell below its limit: a broken "
        "wire, a loose terminal or an unplugged sensor.\n"
        "Remedy:           Check the field wiring of the channel shown under Address (terminals, "
        "connector, sensor) and measure the loop.\n"
        "Repeat:           -\n");
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();

    window->EventList()->SelectRow(0);
    const QString bare = pane->toPlainText();
    // "Repeat:" must follow the event line directly: an event without an explanation leaves no
    // blank line or empty heading behind.
    EXPECT_TRUE(bare.contains(QStringLiteral("msg not defined\nRepeat:"))) << bare.toStdString();
    EXPECT_FALSE(bare.contains(QStringLiteral("Cause:"))) << bare.toStdString();
}

TEST_F(RowsTest, TextAndAddInfoCellsShowTheirWholeTextAsATooltip) {
    CEventFileBuilder builder;
    CRecordSpec fields;
    fields.eventWord = 0xB407;
    // The text is long, and its end holds characters that mean something in HTML. Qt may treat a
    // tooltip as rich text, so unescaped they could vanish or change how it is shown.
    fields.info = std::string(100, 'x') + "<end & \"quoted\">";
    builder.Record(fields);
    builder.Empty(1);
    const auto window = Shown(WriteFile("long.bin", builder.Bytes()));
    const QAbstractItemModel* model = window->EventList()->model();
    const QString info = model->data(model->index(0, kColAddInfo), Qt::ToolTipRole).toString();
    EXPECT_TRUE(
        info.contains(QString(100, u'x') + QStringLiteral("&lt;end &amp; &quot;quoted&quot;&gt;")))
        << info.toStdString();
    const QString event = model->data(model->index(0, kColText), Qt::ToolTipRole).toString();
    EXPECT_TRUE(event.contains(model->data(model->index(0, kColText)).toString()));
    // Other cells give no tooltip: the model answers with an invalid QVariant, not with an empty
    // string.
    EXPECT_FALSE(model->data(model->index(0, kColDate), Qt::ToolTipRole).isValid());
}

// The details pane as it shows the list's current row; empty without one.
QString DetailsOfCurrentRow(const CQuellonDlg& window) {
    // A fresh pane, filled straight from the list, serves as the reference. If the window misses
    // an update after a filter, its own pane keeps the old text and differs from this one.
    CDetailsPane pane;
    pane.ShowRow(window.EventList()->Rows(), window.EventList()->CurrentRow());
    return pane.toPlainText();
}

// Each case selects some events, applies a filter in its own way and then checks the rows, the
// selection, the current event, the details and the count in the status bar. Tags are expected in
// list order, newest first. Tag 5 is in none of the lists, as it is hidden from the start.
TEST_F(RowsTest, AFilterKeepsTheSelectedEventsItStillShowsAndTheDetailsFollow) {
    using Tags = std::vector<int>;
    const std::string file = WriteFile("tagged.bin", TaggedEventFile());
    struct CCase {
        const char* name;
        Tags selected;  // the current one first
        std::function<void(RowsTest&, CQuellonDlg&)> filter;
        Tags shown;
        Tags stillSelected;
        int stillCurrent;  // 0: none
    };
    const CCase cases[] = {
        {"the rows' menu: this task, of tag 3",
         {3, 8, 1},
         [](RowsTest&, CQuellonDlg& w) {
             // The menu is opened on a row that is already one of several selected. That must not
             // reduce the selection to this row, since 8 is expected to stay selected beside 3.
             QMenu* menu = MenuOf(w, RowOfTag(w, 3), kColText);
             Item(menu, "filterTask")->trigger();
             CloseMenu(menu);
         },
         {8, 3},
         {8, 3},
         3},
        {"Show only matches of a module",
         {4, 3, 2},
         [](RowsTest&, CQuellonDlg& w) {
             // Event 8 matches as well but was not selected, and it must not become so: a filter
             // may take events out of the selection but adds none.
             Command(&w, ids::menu::kFind)->trigger();
             QTest::keyClicks(w.FindBar()->Field(), QStringLiteral("Mod 03"));
             Click(w.FindBar()->findChild<QCheckBox*>(QStringLiteral("findOnlyMatches")));
         },
         {8, 4, 3},
         {4, 3},
         4},
        {"the filter panel: without Information",
         {2, 8, 1},
         [](RowsTest&, CQuellonDlg& w) {
             Click(Control<QAbstractButton>(&w, ids::main::kPriorityRadio));
             Click(Control<QAbstractButton>(&w, ids::main::kInformationCheck));
         },
         {7, 6, 4, 3, 2},
         {2},
         2},
        {"the current event left out",
         {3, 4},
         [](RowsTest&, CQuellonDlg& w) {
             // Event 3 is the current one and an Error, so this click hides it. Event 4 stays
             // selected, but it does not take over as the current event, and the details become
             // empty.
             Click(Control<QAbstractButton>(&w, ids::main::kPriorityRadio));
             Click(Control<QAbstractButton>(&w, ids::main::kErrorCheck));
         },
         {8, 7, 6, 4, 2, 1},
         {4},
         0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = Shown(file);
        Command(window.get(), ids::menu::kViewDetails)->setChecked(true);
        CListCntrlExt* list = window->EventList();
        // SelectRow() makes the first tag the current row. The others are added through the
        // selection model's select(), which extends the selection and leaves the current row as it
        // is.
        list->SelectRow(static_cast<size_t>(RowOfTag(*window, c.selected.front())));
        for (size_t more = 1; more < c.selected.size(); ++more) {
            list->selectionModel()->select(
                list->model()->index(RowOfTag(*window, c.selected[more]), 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // These two hold before the filter is applied. Without them an empty pane afterwards would
        // prove nothing.
        ASSERT_EQ(window->Details()->toPlainText(), DetailsOfCurrentRow(*window));
        ASSERT_FALSE(window->Details()->toPlainText().isEmpty());

        c.filter(*this, *window);
        // Updates that were queued by the filter are carried out before anything is compared.
        QApplication::processEvents();
        EXPECT_EQ(ShownTags(*window), c.shown);
        EXPECT_EQ(SelectedTags(*window), c.stillSelected);
        EXPECT_EQ(CurrentTag(*window), c.stillCurrent);
        EXPECT_EQ(window->Details()->toPlainText(), DetailsOfCurrentRow(*window));
        EXPECT_EQ(window->Details()->toPlainText().isEmpty(), c.stillCurrent == 0);
        // One row has the singular; other counts, zero included, would take the plural.
        EXPECT_EQ(FromQString(window->StatusBar()->SelectedLabel()->text()),
                  c.stillSelected.size() == 1
                      ? std::string("1 row selected")
                      : std::to_string(c.stillSelected.size()) + " rows selected");
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RowsTest, TheDetailsAreEmptiedWhenAnotherHistoryIsListed) {
    const CChangingStation station({TaggedRing(1, 5)});
    // The port of the local test station is set before a window is created, so that "Open CPU"
    // connects to it.
    ftpPort = station.Port();
    const std::string file = WriteFile("tagged.bin", TaggedEventFile());
    const std::string other = WriteFile("other.bin", TaggedEventFile(0x10, {{9, 0, 0x5001, 0}}));
    // Four ways to replace or drop the listed history. Update counts too: although the window came
    // from a file and no new source is named, the old current row must not survive the reload.
    const std::pair<const char*, std::function<void(CQuellonDlg&)>> loads[] = {
        {"Open File", [&](CQuellonDlg& w) { w.OpenLocalFile(other); }},
        {"Open CPU", [](CQuellonDlg& w) { OpenCpuAs(w, "127.0.0.1", ids::open_cpu::kCpuRam); }},
        {"Update", [](CQuellonDlg& w) { Command(&w, ids::menu::kUpdate)->trigger(); }},
        {"Close", [](CQuellonDlg& w) { Command(&w, ids::menu::kClose)->trigger(); }},
    };
    for (const auto& [name, load] : loads) {
        SCOPED_TRACE(name);
        const auto window = Shown(file);
        Command(window.get(), ids::menu::kViewDetails)->setChecked(true);
        window->EventList()->SelectRow(static_cast<size_t>(RowOfTag(*window, 3)));
        // The pane must hold text before the load, or its being empty afterwards would say
        // nothing.
        ASSERT_FALSE(window->Details()->toPlainText().isEmpty());
        load(*window);
        EXPECT_FALSE(window->EventList()->CurrentRow());
        EXPECT_TRUE(window->Details()->toPlainText().isEmpty());
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RowsTest, TheStatusBarCountsWhatIsShown) {
    const auto window = Shown(WriteFile("tagged.bin", TaggedEventFile()));
    CEventStatusBar* bar = window->StatusBar();
    // Eight events, the Debug one hidden; one each of Fatal, Error and Warn.
    EXPECT_EQ(bar->ShownLabel()->text(), QStringLiteral("7 of 8 events shown"));
    EXPECT_EQ(bar->SeverityLabel()->text(), QStringLiteral("Fatal 1  Error 1  Warn 1"));
    // The span runs from the oldest to the newest event shown, whereas the list has the newest on
    // top.
    EXPECT_EQ(bar->SpanLabel()->text(),
              QStringLiteral("2011/06/30 14:05:01 \u2013 2011/06/30 14:05:08"));
    window->EventList()->selectAll();
    EXPECT_EQ(bar->SelectedLabel()->text(), QStringLiteral("7 rows selected"));
    Click(Control<QAbstractButton>(window.get(), ids::main::kPriorityRadio));
    // The click clears the check mark, so the one Fatal event goes: 7 shown become 6, the total
    // stays 8, and "Fatal 0" remains in its place and is not dropped.
    Click(Control<QAbstractButton>(window.get(), ids::main::kFatalErrorCheck));
    EXPECT_EQ(bar->ShownLabel()->text(), QStringLiteral("6 of 8 events shown"));
    EXPECT_EQ(bar->SeverityLabel()->text(), QStringLiteral("Fatal 0  Error 1  Warn 1"));
    Command(window.get(), ids::menu::kClose)->trigger();
    // With nothing loaded a sentence replaces the counts, not "0 of 0".
    EXPECT_EQ(bar->ShownLabel()->text(), QStringLiteral("No events loaded"));
}

}  // namespace

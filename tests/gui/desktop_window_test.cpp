// The main window as a desktop program: the list moves by rows (Home and End
// to the first and last row), Enter in the event code and task id fields
// applies them, the menus show their shortcuts, File -> Recent Files, the
// window's place remembered and kept within the screen, its own settings
// section appended after the others, and the severity colours readable on a
// light and a dark palette.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "core/config/ini_file.h"
#include "core/session/settings.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/severity_colours.h"
#include "gui_test_support.h"
#include "process.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class DesktopWindowTest : public CGuiTest {
  protected:
    // Key presses and shortcuts need an active window, so this waits for it and does not merely
    // show it. EXPECT is used because ASSERT returns without a value and cannot stand in a
    // function that returns one.
    std::unique_ptr<CQuellonDlg> Shown(const std::string& commandLine = {}) {
        auto window = Start(commandLine);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
};

TEST_F(DesktopWindowTest, HomeAndEndGoToTheFirstAndTheLastRow) {
    const auto window = Shown(WriteFile("tagged.bin", TaggedEventFile()));
    CListCntrlExt* list = window->EventList();
    list->setFocus();
    list->SelectRow(2);
    // Kept to be compared after the keys. Qt's own table view takes Home and End as moves along
    // the row, which would change the column and leave the row.
    const int column = list->currentIndex().column();
    // Seven rows are shown: tags 1 to 8 without tag 5, the Debug record. The last row is therefore
    // number 6.
    QTest::keyClick(list, Qt::Key_End);
    // The oldest row: tag 1.
    EXPECT_EQ(list->CurrentRow(), 6u);
    EXPECT_EQ(ShownTags(*window)[6], 1);
    // The selection has to move along with the current row; a row left selected behind would make
    // this 2.
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(list->CurrentRow(), 0u);
    // With Ctrl the key does the same as without, starting from the first row again so that the
    // move can be seen.
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(list->CurrentRow(), 6u);
    // Left and Right keep the row (and the column) and scroll sideways.
    list->resize(200, list->height());
    // The new width has to reach the layout first. Until then the horizontal scroll bar may still
    // have an empty range and the Right keys nothing to scroll.
    QApplication::processEvents();
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(list->CurrentRow(), 6u);
    EXPECT_EQ(list->currentIndex().column(), column);
    EXPECT_GT(list->horizontalScrollBar()->value(), 0);
    // One step up from row 6 gives 5, so scrolling sideways has not disturbed the place Up starts
    // from.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->CurrentRow(), 5u);
}

TEST_F(DesktopWindowTest, EnterInTheCodeAndTaskFieldsAppliesThemAtOnce) {
    const auto window = Shown(WriteFile("tagged.bin", TaggedEventFile()));
    Click(Control<QAbstractButton>(window.get(), ids::main::kEventRadio));
    auto* code = Control<QLineEdit>(window.get(), ids::main::kEventCodeEdit);
    code->setFocus();
    // Everything is selected so that the typed characters replace the old text and are not added
    // to it.
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("0x407"));
    // In a Qt dialog Return otherwise presses the default button. The window being visible
    // afterwards shows that the key was taken as "apply" and did not close it.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    // The text comes back filled up to four digits, 0x407 as 0x0407, so the field was read as a
    // number and written again, not just left as typed.
    EXPECT_EQ(code->text(), QStringLiteral("0x0407"));
    // Tags 3, 4 and 5 carry code 0x407 (the Debug one too, under a filter).
    EXPECT_EQ(ShownTags(*window), (std::vector<int>{5, 4, 3}));

    Click(Control<QAbstractButton>(window.get(), ids::main::kTaskIdRadio));
    auto* task = Control<QLineEdit>(window.get(), ids::main::kTaskIdEdit);
    task->setFocus();
    task->selectAll();
    QTest::keyClicks(task, QStringLiteral("2"));
    // Key_Enter is the key of the number pad, Key_Return above is the main one; between them the
    // two fields cover both.
    QTest::keyClick(task, Qt::Key_Enter);
    EXPECT_EQ(task->text(), QStringLiteral("0x02"));
    // The combo box beside the field follows the typed number: task 2 selects its entry with index
    // 2.
    EXPECT_EQ(Control<QComboBox>(window.get(), ids::main::kTaskCombo)->currentIndex(), 2);
    // Tag 8 was not among the rows of the code filter (5, 4, 3), so the task filter has replaced
    // that filter and was not applied on top of it.
    EXPECT_EQ(ShownTags(*window), (std::vector<int>{8, 3}));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DesktopWindowTest, TheMenusShowTheirShortcuts) {
    // The window is not shown yet: the shortcuts are read from the menu actions, which exist once
    // it has been built.
    const auto window = Start();
    const std::pair<int, QKeySequence> shortcuts[] = {
        {ids::menu::kOpenFile, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {ids::menu::kUpdate, QKeySequence(Qt::Key_F5)},
        {ids::menu::kFind, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {ids::menu::kFindNext, QKeySequence(Qt::Key_F3)},
        {ids::menu::kFindPrevious, QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {ids::menu::kGoToTime, QKeySequence(Qt::CTRL | Qt::Key_G)},
    };
    for (const auto& [id, keys] : shortcuts) {
        // The id is printed on a failure because the loop does not otherwise tell which command
        // has the wrong keys.
        EXPECT_EQ(Command(window.get(), id)->shortcut(), keys) << id;
    }
    // Ctrl+O opens the file dialog, whichever control has the focus.
    window->show();
    window->activateWindow();
    // Qt fires a window's shortcuts while that window is active, so without this wait the key
    // press below could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // An empty answer stands for a cancelled dialog: the request is recorded and no file is
    // opened.
    chooser.Answer(std::nullopt);
    // The key goes to a line edit, a control that handles many Ctrl keys itself, to show that the
    // shortcut still gets through.
    QTest::keyClick(Control<QWidget>(window.get(), ids::main::kEventCodeEdit), Qt::Key_O,
                    Qt::ControlModifier);
    EXPECT_EQ(chooser.openRequests.size(), 1u);
}

TEST_F(DesktopWindowTest, RecentFilesAreTheLastOpenedMissingOnesGreyedOut) {
    const std::string first = WriteFile("first.bin", TaggedEventFile());
    // The ampersand in the name matters: in a menu text a single one marks the access key and is
    // not displayed.
    const std::string second = WriteFile("second & more.bin", TaggedEventFile());
    {
        // The block ends this window before the next one starts, so the list the second window
        // shows must have come through the saved settings and not through a shared object.
        const auto window = Start(first);
        chooser.Answer(second);
        Command(window.get(), ids::menu::kOpenFile)->trigger();
        // A file that does not load is not remembered.
        chooser.Answer(WriteFile("broken.bin", "no event file"));
        Command(window.get(), ids::menu::kOpenFile)->trigger();
        // Newest first: the file opened through the dialog stands before the one given at the
        // start, and broken.bin is missing although it was tried last.
        EXPECT_EQ(window->DesktopSettings().recentFiles, (std::vector<std::string>{second, first}));
        window->reject();
    }
    // Drops what the failed load reported, so that the last check of this test speaks of the
    // second window alone.
    messages.messages.clear();
    fs::remove(first);
    const auto window = Start();
    // Menus carry their id in decimal digits as the object name, which is how they are found here.
    auto* recent = window->findChild<QMenu*>(QString::number(ids::menu::kRecentFiles));
    ASSERT_NE(recent, nullptr);
    // The signal is sent by hand because the menu is not opened on a screen, and its entries are
    // looked at as they stand when it is about to be shown.
    Q_EMIT recent->aboutToShow();
    const QList<QAction*> items = recent->actions();
    ASSERT_EQ(items.size(), 2);
    // "&1 " makes the digit the access key. The ampersand of the file name is doubled so that it
    // is displayed: "second & more.bin" is listed as "second && more.bin".
    EXPECT_EQ(items[0]->text(), QString::fromStdString("&1 " + second)
                                    .replace(QStringLiteral("& more"), QStringLiteral("&& more")));
    EXPECT_TRUE(items[0]->isEnabled());
    // The first file was deleted after it had been remembered. Its entry stays in the list but
    // cannot be chosen.
    EXPECT_FALSE(items[1]->isEnabled());
    items[0]->trigger();
    EXPECT_EQ(window->History().loadedSource.localPath, second);
    EXPECT_EQ(window->EventList()->model()->rowCount(), 7);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DesktopWindowTest, TheWindowsPlaceIsRememberedAndKeptWithinTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        const auto window = Shown();
        window->resize(1300, 820);
        window->move(40, 30);
        // Closing through reject is the step after which the place has to be in the settings; the
        // next window is a new object and starts from them.
        window->reject();
    }
    {
        const auto window = Shown();
        EXPECT_EQ(window->size(), QSize(1300, 820));
        EXPECT_EQ(window->pos(), QPoint(40, 30));
        window->reject();
    }
    // A place saved on a larger screen, or off this one, is brought within it.
    CIniFile file = CIniFile::At(SettingsPath());
    // Written while no window is open, as a window closed later would save its own place over
    // these values. The numbers put the window right of and above the screen, and make it wider
    // and higher than most screens.
    ASSERT_TRUE(file.WriteStrings({{"Desktop", "WindowX", "3000"},
                                   {"Desktop", "WindowY", "-500"},
                                   {"Desktop", "WindowWidth", "4000"},
                                   {"Desktop", "WindowHeight", "3000"}}));
    const auto window = Shown();
    // Pending move and resize events are handled first, so that the geometry read next is the
    // final one.
    QApplication::processEvents();
    // frameGeometry includes the title bar and borders where there are any, so these must lie on
    // the screen too, not just the contents.
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().width();
}

TEST_F(DesktopWindowTest, ASettingsFileOfTheStationToolGetsOnlyTheNewSectionAppended) {
    // The file as the program wrote it before it had views of its own.
    CIniFile file = CIniFile::At(SettingsPath());
    CSettings settings = LoadSettings(file, "Dflt123");
    settings.lastIp = "10.0.0.7";
    ASSERT_TRUE(SaveSettings(file, settings).IsOk());
    // Taken before the window starts, as the exact bytes that have to survive it.
    const std::string before = ReadBytes(SettingsPath());
    {
        const auto window = Start();
        window->reject();
    }
    const std::string after = ReadBytes(SettingsPath());
    // The old contents must still be the beginning of the file, byte for byte. This is an ASSERT
    // because substr below throws when the file has become shorter than before.
    ASSERT_EQ(after.rfind(before, 0), 0u) << after;
    // This window was started but not shown, and the section has no WindowX, WindowY, WindowWidth
    // or WindowHeight among its keys.
    EXPECT_EQ(after.substr(before.size()),
              "[Desktop]\r\nTimeline=1\r\nDetails=0\r\nFindMatchCase=0\r\nFindRegex=0\r\n");
}

TEST(DesktopProgramScreen, AtTwiceTheScaleTheWindowFitsThe1600By1000Screen) {
    // The program as a process on a 1600 x 1000 screen at a scale of 2 (an
    // 800 x 500 desktop): its window used to come up 2420 x 1410 pixels.
    CTempDir dir;
    // The program gets a folder of its own with the catalog files directly beside it, unlike the
    // installed tree with its bin and share folders.
    fs::create_directories(dir.File("program"));
    // Read by Qt's offscreen platform through the configfile option below; it describes the one
    // screen the process will see.
    WriteBytes(dir.File("screen.json"),
               "{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, \"width\": 1600, "
               "\"height\": 1000, \"logicalDpi\": 96}]}");
    const std::string program = dir.File("program/quellon");
    fs::copy_file(QUELLON_DESKTOP, program);
    for (const char* name :
         {"ClassId.ini", "Class0.ini", "Class1.ini", "Class2.ini", "Class3.ini"}) {
        fs::copy_file(fs::path(QUELLON_CATALOG_DIR) / name,
                      dir.File(std::string("program/") + name));
    }
    const std::string events = dir.File("tagged.bin");
    WriteBytes(events, TaggedEventFile());
    const CProcessResult run = RunProcess(
        {program, events},
        {"QT_QPA_PLATFORM=offscreen:configfile=" + dir.File("screen.json"), "QT_SCALE_FACTOR=2",
         "QUELLON_QUIT_AFTER_LOAD=1", "XDG_RUNTIME_DIR=" + dir.Str(), "QUELLON_CATALOG"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Started from such a folder, the program keeps its settings beside itself. They are the only
    // trace of the window's size, as the process has already ended.
    const CIniFile settings = CIniFile::At(dir.File("program/quellon.ini"));
    // The default of -1 stands for a missing key, so a size that was not saved fails the checks
    // for more than 0 instead of passing as small.
    const int width = settings.ReadInt("Desktop", "WindowWidth", -1);
    const int height = settings.ReadInt("Desktop", "WindowHeight", -1);
    // Device-independent pixels: twice these are the screen's.
    EXPECT_GT(width, 0);
    // At a scale of 2 a width of up to 800 fits. The former 2420 x 1410 pixels would be saved as
    // 1210 x 705 and fail in both directions.
    EXPECT_LE(2 * width, 1600);
    EXPECT_GT(height, 0);
    EXPECT_LE(2 * height, 1000);
    // A missing key reads as -1 and fails like a window that begins left of the screen.
    EXPECT_GE(settings.ReadInt("Desktop", "WindowX", -1), 0);
    EXPECT_GE(settings.ReadInt("Desktop", "WindowY", -1), 0);
}

TEST(SeverityColours, ReadableAndDistinctOnALightAndADarkPalette) {
    // This test has no fixture that starts Qt, and QApplication::palette below belongs to an
    // application.
    EnsureApplication();
    QPalette light;
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x20));
    dark.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xC6));
    // Two palettes with fixed colours and the one the application runs with, whatever that is on
    // this machine.
    for (const QPalette& palette : {light, dark, QApplication::palette()}) {
        const CSeverityColours colours = SeverityColoursFor(palette);
        // kSeverityOther is the last index and bounds both loops: the entries before it have
        // colours of their own, while it takes the palette's text colour, checked after the loop.
        for (size_t i = 0; i < kSeverityOther; ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(ContrastRatio(colours.text[i], palette.color(QPalette::Base)), 4.5);
            // Rows marked as new have another background than the rest, so the same text colour
            // has to stand out from both.
            EXPECT_GE(ContrastRatio(colours.text[i], NewRowBackground(palette)), 4.5);
            // Starting at i + 1 compares each pair once and no colour with itself.
            for (size_t j = i + 1; j < kSeverityOther; ++j) {
                // Hues at least 35 degrees apart.
                const int apart = std::abs(colours.text[i].hslHue() - colours.text[j].hslHue());
                // Hues lie on a circle of 360 degrees, so the shorter way round counts. Hues of
                // 350 and 10 differ by 340, but 360 - 340 leaves 20, which is too close.
                EXPECT_GE(std::min(apart, 360 - apart), 35) << j;
            }
        }
        EXPECT_EQ(colours.text[kSeverityOther], palette.color(QPalette::Text));
    }
}

TEST_F(DesktopWindowTest, SevereRowsHaveTheirColoursAndNewRowsKeepTheirMark) {
    const std::string file = WriteFile("tagged.bin", TaggedEventFile());
    const auto window = Start(file);
    // Update after two more events arrived: an Error and an Info, both new.
    WriteBytes(file, TaggedEventFile(0x10, {{9, 0x0000, 0xB001, 0}, {10, 0x0000, 0x5001, 0}}));
    // Update reads the same file again and marks what was not there before. The top digit of an
    // event word is its severity: 0xB001 is the Error of tag 9, 0x5001 the Info of tag 10.
    Command(window.get(), ids::menu::kUpdate)->trigger();
    const QAbstractItemModel* model = window->EventList()->model();
    const CSeverityColours colours = SeverityColoursFor(window->EventList()->palette());
    // Finds the row by its tag at the time of the call, since the new events have moved the older
    // rows down. The colour is asked of the model, as the view would do it, for the text column.
    const auto colour = [&](int tag, int role) {
        const std::vector<int> tags = ShownTags(*window);
        const int row = static_cast<int>(std::find(tags.begin(), tags.end(), tag) - tags.begin());
        return model->data(model->index(row, kColText), role).value<QColor>();
    };
    EXPECT_EQ(colour(4, Qt::ForegroundRole), colours.text[kSeverityFatal]);
    EXPECT_EQ(colour(3, Qt::ForegroundRole), colours.text[kSeverityError]);
    EXPECT_EQ(colour(2, Qt::ForegroundRole), colours.text[kSeverityWarn]);
    // An old row gives no background at all, so the view paints its usual one.
    EXPECT_FALSE(colour(1, Qt::BackgroundRole).isValid());
    // The new Error row: its severity's text on the mark of new rows.
    EXPECT_EQ(colour(9, Qt::ForegroundRole), colours.text[kSeverityError]);
    EXPECT_EQ(colour(9, Qt::BackgroundRole), NewRowBackground(window->EventList()->palette()));
    EXPECT_EQ(colour(10, Qt::BackgroundRole), NewRowBackground(window->EventList()->palette()));
}

}  // namespace

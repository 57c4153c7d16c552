// The window as it comes up: settings applied, no filter, the task box
// filled, and an event file named on the command line opened.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>

#include "gui/app/quellon_app.h"
#include "gui/view/column_widgets.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/priority_widgets.h"
#include "gui_test_support.h"

namespace {

// Checks the main window by starting it in a prepared program directory and reading its state
// back. Each test that needs a particular ClassId.ini or event file puts it in place before
// calling Start, because the finished window is what gets inspected. Controls are looked up by id,
// while list, title and history are read through the window. Message boxes are collected in the
// fixture's messages, so a test can require silence or one exact text.
class StartupTest : public CGuiTest {};

TEST_F(StartupTest, WithoutSettingsAndTaskNamesShowsTheDefaults) {
    // Must run before Start: without the catalogue the task box holds just its placeholder, which
    // the count of 1 below relies on. Removing a file that does not exist is no error here.
    std::filesystem::remove(std::filesystem::path(ProgramDir()) / "ClassId.ini");
    const auto window = Start();

    // Each entry's column is an index into kListColumns, so the expected state comes from the
    // table and not from a second list kept here. A defaultFlag other than 1 means unchecked.
    for (const CColumnWidget& column : kColumnWidgets) {
        EXPECT_EQ(Control<QCheckBox>(window.get(), column.checkBoxId)->isChecked(),
                  kListColumns[column.column].defaultFlag == 1)
            << kListColumns[column.column].header;
    }
    for (const CPriorityWidget& level : kPriorityWidgets) {
        EXPECT_EQ(Control<QCheckBox>(window.get(), level.checkBoxId)->isChecked(),
                  kPriorityLevels[level.level].defaultFlag == 1)
            << level.checkBoxCaption;
    }
    EXPECT_TRUE(Control<QRadioButton>(window.get(), ids::main::kDisableRadio)->isChecked());
    EXPECT_EQ(window->Filter().mode, kFilterNone);
    // All four filter groups start disabled.
    for (const int id :
         {ids::main::kAddressType, ids::main::kAddressModule, ids::main::kAddressSignal,
          ids::main::kAddressSubSignal, ids::main::kEventCodeEdit, ids::main::kDetailCheck,
          ids::main::kInformationCheck, ids::main::kWarningCheck, ids::main::kErrorCheck,
          ids::main::kFatalErrorCheck, ids::main::kUnknownCodeCheck, ids::main::kTaskIdEdit,
          ids::main::kTaskCombo}) {
        EXPECT_FALSE(Control<QWidget>(window.get(), id)->isEnabled()) << id;
    }
    const auto* tasks = Control<QComboBox>(window.get(), ids::main::kTaskCombo);
    ASSERT_EQ(tasks->count(), 1);
    EXPECT_EQ(tasks->itemText(0), QStringLiteral("<< not available >>"));
    EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel");
    EXPECT_EQ(window->EventList()->model()->rowCount(), 0);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(StartupTest, TheTaskBoxHoldsTheCatalogueTasksThenNotAvailable) {
    const auto window = Start();
    const auto* tasks = Control<QComboBox>(window.get(), ids::main::kTaskCombo);
    // 16 catalogue names at 0 to 15, then the placeholder at 16.
    ASSERT_EQ(tasks->count(), 17);
    EXPECT_EQ(tasks->itemText(0), QStringLiteral("SysMon"));
    EXPECT_EQ(tasks->itemText(15), QStringLiteral("Shell"));
    EXPECT_EQ(tasks->itemText(16), QStringLiteral("<< not available >>"));
    // -1 is Qt's index for no current item: the box is filled but nothing is chosen.
    EXPECT_EQ(tasks->currentIndex(), -1);
}

// A task value of only "i" and "d" is an item of its own, empty, and the last
// of the names: the ids after it keep their places in the box.
TEST_F(StartupTest, TheTaskBoxShowsAnEmptyTaskName) {
    WriteBytes((std::filesystem::path(ProgramDir()) / "ClassId.ini").string(),
               "[TaskId]\r\ntask0=Scan\r\ntask1=didi\r\ntask2=Ftp\r\n");
    const auto window = Start();
    const auto* tasks = Control<QComboBox>(window.get(), ids::main::kTaskCombo);
    // Three entries, yet Ftp gets no item: the box holds Scan, the empty name and the placeholder.
    // The count also matters for index 1 below, since itemText returns an empty string for a
    // missing item too.
    ASSERT_EQ(tasks->count(), 3);
    EXPECT_EQ(tasks->itemText(0), QStringLiteral("Scan"));
    EXPECT_EQ(tasks->itemText(1), QString());
    EXPECT_EQ(tasks->itemText(2), QStringLiteral("<< not available >>"));
}

TEST_F(StartupTest, AnEventFileOnTheCommandLineIsOpened) {
    const std::string path = WriteFile("tagged.bin", TaggedEventFile());
    const auto window = Start(path);

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: tagged.bin>");
    // Newest first; the Debug event stays hidden without a filter.
    EXPECT_EQ(ShownTags(*window), (std::vector<int>{8, 7, 6, 4, 3, 2, 1}));
    const std::vector<std::string> lines = InfoLines(*window);
    // Stops the test here if lines are missing, as the checks below index up to 7.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "================");
    // Differs from the name on disk, tagged.bin, which the title shows.
    EXPECT_EQ(lines[2], "  File : Event.bin");
    EXPECT_EQ(lines[4], "  IP Adr: 192.168.0.10");
    // Seven matches the rows listed above: tag 5, the hidden one, is not counted.
    EXPECT_EQ(lines[7], "  Events : 7 / new: 7");
    EXPECT_EQ(window->History().source.localPath, path);
}

TEST_F(StartupTest, CommandLinesThatNameNoFileOpenNothing) {
    const std::string path = WriteFile("tagged.bin", TaggedEventFile());
    // The first text names an existing file but in quotes, which are not stripped; the second
    // names a file that does not exist.
    for (const std::string& commandLine : {"\"" + path + "\"", path + ".missing"}) {
        const auto window = Start(commandLine);
        EXPECT_FALSE(window->History().HasData()) << commandLine;
        EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel");
    }
    // Checked after both starts: neither text may raise a message, unlike a directory.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(StartupTest, ADirectoryOnTheCommandLineFailsWithTheLoadersMessage) {
    const auto window = Start(m_dir.Str());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Error reading diag file.");
    EXPECT_EQ(messages.messages[0].caption, "7316 - RZ5 Ethernet CPU - Orvanel");
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(StartupTest, TheArgumentsJoinedWithBlanksAreOnePath) {
    const std::string path = WriteFile("two words.bin", TaggedEventFile());
    const QString quellon = QStringLiteral("quellon");
    const QString first = QString::fromStdString(Path("two"));
    // The first argument is the program's name and is left out, so alone it gives an empty text.
    EXPECT_EQ(CQuellonApp::CommandLineText({quellon}), "");
    const std::string joined = CQuellonApp::CommandLineText({quellon, first, "words.bin"});
    EXPECT_EQ(joined, path);
    const auto window = Start(joined);
    // The same seven rows as for a path without a blank, so the joined text really opens the file.
    EXPECT_EQ(window->EventList()->model()->rowCount(), 7);
}

}  // namespace

// The messages of a load, and what stays of the last good history when a
// load fails.
#include <QAbstractButton>
#include <QAction>

#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

// Each test starts with a window that has already loaded a good file of seven rows through the
// menu command, then opens something else and compares messages, rows, info lines and title. The
// scripted chooser supplies the path and the recording sink collects the messages, so nothing
// blocks. Two outcomes are told apart: a file with a bad header or version replaces the shown
// history with an empty list, while a source that yields no data leaves the earlier history in
// place.
class LoadMessagesTest : public CGuiTest {
  protected:
    void SetUp() override {
        window = Start();
        good = WriteFile("good.bin", TaggedEventFile());
        chooser.Answer(good);
        Command(window.get(), ids::menu::kOpenFile)->trigger();
        // A fatal failure here keeps the test body from running, so the tests can rely on seven
        // rows.
        ASSERT_EQ(window->EventList()->model()->rowCount(), 7);
    }
    // The answer has to be queued before the trigger, because the chooser is asked while the
    // command runs. The tests check results right after this returns, without waiting.
    void Open(const std::string& path) {
        chooser.Answer(path);
        Command(window.get(), ids::menu::kOpenFile)->trigger();
    }
    std::unique_ptr<CQuellonDlg> window;
    std::string good;
};

TEST_F(LoadMessagesTest, OpenFileAsksForAnEventFile) {
    // The single request is the one SetUp made; the test opens nothing itself.
    ASSERT_EQ(chooser.openRequests.size(), 1u);
    EXPECT_EQ(chooser.openRequests[0].filter, "Quellon (*.bin)|*.bin|All Files (*.*)|*.*||");
    EXPECT_EQ(chooser.openRequests[0].defaultExtension, ".bin");
    EXPECT_EQ(chooser.openRequests[0].proposedName, "");
}

TEST_F(LoadMessagesTest, AShortHeaderEmptiesTheListAndSaysSo) {
    Open(WriteFile("short.bin", std::string(15, '\x02')));
    // Exactly one message also means that the good load in SetUp reported nothing.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Wrong header size.");
    EXPECT_EQ(messages.messages[0].caption, "7316 - RZ5 Ethernet CPU - Error");
    EXPECT_EQ(window->EventList()->model()->rowCount(), 0);
    const std::vector<std::string> lines = InfoLines(*window);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "read error data record nr 1");
    EXPECT_EQ(lines[3], "----------------");
    EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel");
}

TEST_F(LoadMessagesTest, AWrongVersionNamesBothVersionsAndTheTitleTheFile) {
    Open(WriteFile("v3.bin", CEventFileBuilder(3).Record({}).Bytes()));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(
        messages.messages[0].text,
        "Version number of event file not compatible.\n File Version: 3\n Program Version: 2");
    // The file does hold a record, but it is not listed under a foreign version.
    EXPECT_EQ(window->EventList()->model()->rowCount(), 0);
    EXPECT_EQ(InfoLines(*window).size(), 4u);
    EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: v3.bin>");
}

// The cases share one window, so each also relies on the failure before it having left the seven
// rows, info lines and title untouched.
TEST_F(LoadMessagesTest, AFailedLoadKeepsTheLastGoodHistoryWhole) {
    const std::vector<std::string> lines = InfoLines(*window);
    const std::string title = WindowTitle(*window);
    const std::string empty = WriteFile("empty.bin", "");
    const std::string missing = Path("missing.bin");
    struct CCase {
        std::string path;
        CMessage message;
    };
    const CCase cases[] = {
        {empty, {"No data found in event file:\n" + empty, "7316 - RZ5 Ethernet CPU - Error"}},
        {missing, {"Error reading diag file.", "7316 - RZ5 Ethernet CPU - Orvanel"}},
        // A named pipe nobody writes to: said at once, the window never waits.
        {NamedPipe("pipe.bin"), {"Error reading diag file.", "7316 - RZ5 Ethernet CPU - Orvanel"}},
    };
    for (const CCase& c : cases) {
        messages.messages.clear();
        Open(c.path);
        ASSERT_EQ(messages.messages.size(), 1u) << c.path;
        EXPECT_EQ(messages.messages[0], c.message);
        EXPECT_EQ(window->EventList()->model()->rowCount(), 7) << c.path;
        EXPECT_EQ(InfoLines(*window), lines) << c.path;
        EXPECT_EQ(WindowTitle(*window), title) << c.path;
        // Update retries the failed source.
        messages.messages.clear();
        // With the sink just cleared, the one message counted next can only come from this retry.
        Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
        EXPECT_EQ(messages.messages.size(), 1u) << c.path;
    }
    // The exports still work on the last good load.
    EXPECT_TRUE(window->History().HasData());
    // After three failed opens and retries, loadedSource still names good.bin: it follows the last
    // successful load, not the last attempt.
    EXPECT_EQ(window->History().loadedSource.localPath, good);
}

TEST_F(LoadMessagesTest, CancellingTheFileDialogChangesNothing) {
    const std::string title = WindowTitle(*window);
    chooser.Answer(std::nullopt);
    Click(Control<QAbstractButton>(window.get(), ids::main::kOpenFile));
    // Here source itself must stay, so a later Update would still read good.bin.
    EXPECT_EQ(window->History().source.localPath, good);
    EXPECT_EQ(WindowTitle(*window), title);
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace

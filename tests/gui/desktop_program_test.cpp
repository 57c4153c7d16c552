// The desktop program as a process: --help and --version without any
// display, a start without one, and a start from an installed tree (offscreen, ending once its
// list is filled) that keeps its settings in the user's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "odd_files.h"
#include "process.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The mask keeps the nine read, write and execute bits and drops set-user-id, set-group-id and
// sticky, so a test can compare the result with owner_all for equality even where a new folder
// inherits the set-group-id bit.
fs::perms PermissionsOf(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

// The rows the list shows of TaggedEventFile without a filter: every record
// but the Debug ones.
size_t ShownWithoutFilter() {
    size_t shown = 0;
    for (const CTaggedRecord& record : kTaggedRecords) {
        // The bits from 12 upwards hold the kind of event, and 2 marks a Debug record: 0x2005 >>
        // 12 is 2 and adds nothing, while 0x3005 >> 12 is 3 and adds 1.
        shown += (record.eventWord >> 12) != 2 ? 1 : 0;
    }
    return shown;
}

// Nothing to show a window on.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

TEST(DesktopProgram, AnswersHelpAndVersionWithoutADisplay) {
    // An entry of the environment list without "=" takes the variable away from the child, so the
    // result does not depend on the session the tests run in.
    const CProcessResult version = RunProcess({QUELLON_DESKTOP, "--version"}, kNoDisplay);
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, std::string("quellon (Orvanel) ") + QUELLON_VERSION + "\n");
    for (const char* option : {"--help", "-h"}) {
        const CProcessResult help = RunProcess({QUELLON_DESKTOP, option}, kNoDisplay);
        EXPECT_EQ(help.exitCode, 0) << help.err;
        // rfind with position 0 tries the very start of the text and nowhere else, so this demands
        // that the usage line comes first.
        EXPECT_EQ(help.out.rfind("Usage: quellon [EVENTFILE]\n", 0), 0u) << help.out;
        for (const char* listed : {"  -h, --help ", "      --version ", "QUELLON_CATALOG names"}) {
            EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
        }
        EXPECT_EQ(help.err, "");
    }
}

TEST(DesktopProgram, AHelpThatCouldNotBeWrittenIsAFailure) {
    CTempDir dir;
    // Creating a device node needs root, so an ordinary user's run skips this test instead of
    // failing it.
    if (!MakeFullDevice(dir.File("full"))) {
        GTEST_SKIP() << "no device node without root";
    }
    for (const char* option : {"--help", "--version"}) {
        CProcessStreams streams;
        // Only standard output goes to the full device. The error stream is still captured, which
        // is how the message below can be read.
        streams.output = dir.File("full");
        const CProcessResult result = RunProcess({QUELLON_DESKTOP, option}, kNoDisplay, streams);
        EXPECT_EQ(result.exitCode, 1) << option;
        EXPECT_EQ(result.err, "quellon: Error writing file:\n<standard output>\n") << option;
    }
}

// A display number no X server listens on here: neither its socket nor its
// lock file is there.
std::string UnusedDisplay() {
    // Tries the thousand numbers from 4711 to 5710 and gives the first free one, such as ":4711".
    // If all are taken the result is empty, which the caller must check before building a DISPLAY
    // value from it.
    for (int number = 4711; number < 5711; ++number) {
        const std::string n = std::to_string(number);
        if (!fs::exists("/tmp/.X11-unix/X" + n) && !fs::exists("/tmp/.X" + n + "-lock")) {
            return ":" + n;
        }
    }
    return {};
}

// The program itself, as a user starts it on a text console or over ssh:
// its own words and exit status 1, never Qt's abort.
TEST(DesktopProgram, WithoutADisplaySaysSoAndNamesTheCommandLineTool) {
    CTempDir dir;
    const std::string events = dir.File("Event.bin");
    WriteBytes(events, TaggedEventFile());
    const std::string unused = UnusedDisplay();
    ASSERT_FALSE(unused.empty());
    struct CCase {
        std::vector<std::string> environment;
        std::string says;
    };
    // Three ways to have no display: no variable set at all, a DISPLAY that nobody serves, and a
    // platform forced by name with nothing to connect to. The message must name the setting that
    // was in force in each of them.
    const CCase cases[] = {
        {kNoDisplay,
         "quellon: no display: the window needs a graphical session, and neither DISPLAY nor "
         "WAYLAND_DISPLAY is set\n"},
        {{"DISPLAY=" + unused, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
         "quellon: no display could be opened (DISPLAY=" + unused + ")\n"},
        {{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"},
         "quellon: no display could be opened (QT_QPA_PLATFORM=xcb)\n"},
    };
    for (const CCase& c : cases) {
        const CProcessResult result = RunProcess({QUELLON_DESKTOP, events}, c.environment);
        // An abort would end the process by a signal, so signal 0 together with exit status 1
        // shows that the program ended by itself.
        EXPECT_EQ(result.signal, 0) << c.says;
        EXPECT_EQ(result.exitCode, 1) << c.says;
        EXPECT_EQ(result.out, "");
        // The text is searched for, not compared whole, as Qt may write lines of its own to the
        // same stream.
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("quellon: without a display, quellon-cli reads the same event "
                                  "files: quellon-cli show EVENTFILE"),
                  std::string::npos)
            << result.err;
        // "Reinstalling" belongs to Qt's own advice on a platform plugin that fails to load, which
        // must not reach the user here.
        EXPECT_EQ(result.err.find("Reinstalling"), std::string::npos) << result.err;
    }
}

// Builds a small installed tree, usr/bin/quellon with its catalog in usr/share/quellon, and starts
// the copy in it. GoogleTest makes a new fixture object for each test, so no test sees the
// settings another one saved.
class DesktopInstalled : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Usr() / "bin");
        fs::create_directories(Share());
        program = (Usr() / "bin" / "quellon").string();
        // Qt warns on standard error about a runtime folder that others may enter, and the first
        // test expects that stream to be empty.
        fs::permissions(runtime.Path(), fs::perms::owner_all);  // as Qt wants it
        fs::copy_file(QUELLON_DESKTOP, program);
        for (const char* name :
             {"ClassId.ini", "Class0.ini", "Class1.ini", "Class2.ini", "Class3.ini"}) {
            fs::copy_file(fs::path(QUELLON_CATALOG_DIR) / name, Share() / name);
        }
    }
    fs::path Usr() const { return root.Path() / "usr"; }
    fs::path Share() const { return Usr() / "share" / "quellon"; }

    // Runs the installed copy with one argument, the event file, and waits for it to end. Home and
    // the XDG folders all point into the fixture's own directories, so the tester's real settings
    // are neither read nor changed. QUELLON_CATALOG stands without a value and is therefore
    // removed, so a catalog set in the tester's environment cannot stand in for the installed one.
    CProcessResult Start(const std::string& commandLine) const {
        return RunProcess(
            {program, commandLine},
            {"QT_QPA_PLATFORM=offscreen", "QUELLON_QUIT_AFTER_LOAD=1", "HOME=" + user.File("home"),
             "XDG_DATA_HOME=" + user.File("data"), "XDG_CONFIG_HOME=" + user.File("config"),
             "XDG_CACHE_HOME=" + user.File("cache"), "XDG_RUNTIME_DIR=" + runtime.Str(),
             "QUELLON_CATALOG"});
    }

    // Program, user folders, event files and runtime folder lie in separate directories, so a file
    // written in the wrong place can be told from one written in the right place.
    CTempDir root, user, files, runtime;
    std::string program;
};

TEST_F(DesktopInstalled, FillsItsListAndSavesTheSettingsInTheUsersFolder) {
    const std::string events = files.File("Event.bin");
    WriteBytes(events, TaggedEventFile());
    const CProcessResult started = Start(events);
    EXPECT_EQ(started.exitCode, 0) << started.err;
    // The row count comes from the same record table the event file is made of, so a record added
    // there changes both sides together.
    EXPECT_EQ(started.out, "quellon: " + std::to_string(ShownWithoutFilter()) + " rows listed\n");
    EXPECT_EQ(started.err, "");

    const fs::path settings = user.File("config/quellon/quellon.ini");
    ASSERT_TRUE(fs::is_regular_file(settings));
    EXPECT_NE(ReadBytes(settings.string()).find("[Setting]\r\nCntr=1\r\n"), std::string::npos);
    // The settings file must be readable and writable by its owner alone (0600), and its folder
    // open to the owner alone (0700).
    EXPECT_EQ(PermissionsOf(settings), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(PermissionsOf(settings.parent_path()), fs::perms::owner_all);
    // Nothing is written beside the program.
    EXPECT_EQ(std::distance(fs::directory_iterator(Usr() / "bin"), fs::directory_iterator()), 1);
}

TEST_F(DesktopInstalled, AFailedStartSaysWhyAndEndsWithoutWaitingForAClick) {
    const std::string broken = files.File("broken.bin");
    WriteBytes(broken, "not an event file");
    const CProcessResult failed = Start(broken);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "quellon: 0 rows listed\n");
    // With position 0, a result other than npos means that the error text begins with the
    // program's name.
    EXPECT_NE(failed.err.rfind("quellon: ", 0), std::string::npos) << failed.err;

    // Settings that cannot be saved (a file where the user's folder should be).
    fs::remove_all(user.File("config"));
    // A plain file at the path of the config folder keeps the program from creating its own folder
    // below it. The folder from the first start has to be removed before, or the file could not
    // take its name.
    WriteBytes(user.File("config"), "");
    const std::string events = files.File("Event.bin");
    WriteBytes(events, TaggedEventFile());
    // The event file is a good one this time, so exit status 1 can only come from the settings,
    // not from the load.
    const CProcessResult unsaved = Start(events);
    EXPECT_EQ(unsaved.exitCode, 1);
    EXPECT_NE(unsaved.err.find("Settings could not be saved:"), std::string::npos) << unsaved.err;
}

}  // namespace

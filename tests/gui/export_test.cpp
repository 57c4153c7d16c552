// The exports and Save As through the file dialogs: the same bytes as the
// command-line tool writes for the same choice, and the loaded file byte
// for byte.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <filesystem>

#include "core/view/save_event_file.h"
#include "event_generator.h"
#include "gui/view/column_widgets.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"
#include "process.h"

namespace {

// Gives the text after the first CRLF, so that exports whose first lines carry different load
// times can be compared: "a\r\nb" has its break at 1 and yields "b". A text without any CRLF
// yields an empty string.
std::string WithoutFirstLine(const std::string& text) {
    const size_t end = text.find("\r\n");
    return end == std::string::npos ? std::string() : text.substr(end + 2);
}

// Gives each test the same generated event file, a helper that answers the file dialog and runs a
// command, and the window under test. A test must assign the window from Start before it calls
// Export.
class ExportTest : public CGuiTest {
  protected:
    // A wrapped ring with additional information, blanks and hex.
    static std::string EventFile() {
        CGeneratorOptions options;
        options.slots = 400;
        options.rollover = true;
        options.infoEvery = 3;
        // A fixed seed makes each call return the same bytes, so a test can call EventFile again
        // and compare.
        options.seed = 7;
        return GenerateEventFile(options);
    }
    void Export(int command, const std::string& out) {
        // The answer must wait in the chooser before the command runs, because the dialog is asked
        // for within trigger and there is no later moment to reply.
        chooser.Answer(out);
        Command(window.get(), command)->trigger();
    }
    std::unique_ptr<CQuellonDlg> window;
};

// One choice of format, columns, filter and separator, told twice: as settings and clicks for the
// window, and as options for the command-line tool. Both must describe the same export, so a
// change on one side needs its match on the other.
struct CExportCase {
    const char* name;
    int command;
    const char* settings;     // the settings file at start
    std::vector<int> clicks;  // check boxes and radio buttons, in order, before Open File
    std::vector<std::string> cliOptions;
};

TEST_F(ExportTest, ExportsAreTheBytesOfTheCommandLineTool) {
    // The clicks toggle what the settings file or the defaults gave. In the second case they
    // switch us on and Time off, which is why the column list names us but not Time; under the
    // priority filter they tick Debug and untick the fatal errors, which leaves
    // Debug,Info,Warn,Error,Unknown. The other cases cover the defaults, a separator of two
    // characters and an empty one.
    const CExportCase cases[] = {
        {"csv-defaults", ids::menu::kExportCsv, "", {}, {"--csv", "OUT", "--sep", ";"}},
        {"ascii-us-no-time-priority",
         ids::menu::kExportAscii,
         "",
         {ids::main::kUsCheck, ids::main::kTimeCheck, ids::main::kPriorityRadio,
          ids::main::kDetailCheck, ids::main::kFatalErrorCheck},
         {"--ascii", "OUT", "--sep", "|", "--columns",
          "Cntr,Date,ms,us,Name,Adr,Prio,Text,Rep,AddInfo", "--priority",
          "Debug,Info,Warn,Error,Unknown"}},
        {"csv-two-character-separator-all-columns",
         ids::menu::kExportCsv,
         "[Setting]\r\n\xB5s=1\r\nId=1\r\nCode=1\r\n[export]\r\nSepCsv=\", \"\r\n",
         {},
         {"--csv", "OUT", "--sep", ", ", "--columns", "all"}},
        {"ascii-empty-separator-task",
         ids::menu::kExportAscii,
         "[export]\r\nSepAscii=\r\n",
         {ids::main::kTaskIdRadio},
         {"--ascii", "OUT", "--sep", "", "--task", "0"}},
    };
    const std::string file = WriteFile("ring.bin", EventFile());
    for (const CExportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own settings or from none; a file left by the case before
        // would change the columns and separators.
        std::filesystem::remove(SettingsPath());
        // An empty text means no settings file at all, not an empty file, so the program's
        // defaults apply.
        if (*c.settings != '\0') {
            WriteBytes(SettingsPath(), c.settings);
        }
        window = Start(file);
        for (const int id : c.clicks) {
            Click(Control<QAbstractButton>(window.get(), id));
        }
        // Opened again under the chosen filter: the counts of a first load.
        chooser.Answer(file);
        Command(window.get(), ids::menu::kOpenFile)->trigger();
        // Two exports of an empty list would agree without testing a single row.
        ASSERT_GT(window->EventList()->model()->rowCount(), 0);
        const std::string out = Path(std::string(c.name) + ".out");
        Export(c.command, out);
        ASSERT_TRUE(messages.messages.empty());
        const std::string written = ReadBytes(out);

        // The core's export of what the window shows, to the byte.
        const std::string core = Path(std::string(c.name) + ".core");
        const CDiagSettingData& diag = window->Settings().diag;
        const EExportFormat format =
            c.command == ids::menu::kExportCsv ? EExportFormat::kCsv : EExportFormat::kAscii;
        // The flags are read from the check boxes themselves, so the core gets the columns the
        // user sees ticked, whether they came from the settings or from clicks.
        CColumnFlags flags{};
        for (size_t i = 0; i < kColumnCount; ++i) {
            flags[i] = Control<QCheckBox>(window.get(), kColumnWidgets[i].checkBoxId)->isChecked();
        }
        // The core gets the window's own lines, rows and widths, so a difference in the bytes must
        // come from the way the menu command hands them over.
        ASSERT_TRUE(ExportToFile(
            format,
            {window->InfoLines(), window->EventList()->Rows(), window->ColumnTextWidths(), flags,
             format == EExportFormat::kCsv ? diag.GetSepCsv() : diag.GetSepAscii()},
            core));
        EXPECT_EQ(written, ReadBytes(core));

#ifdef QUELLON_CLI
        // The command-line tool's export of the same choice; only the load
        // time in the first line may differ.
        std::vector<std::string> argv = {QUELLON_CLI, "export", file};
        const std::string cliOut = Path(std::string(c.name) + ".cli");
        for (const std::string& option : c.cliOptions) {
            // "OUT" in the options stands for the output path, which is known only once the case
            // runs.
            argv.push_back(option == "OUT" ? cliOut : option);
        }
        const CProcessResult cli = RunProcess(argv);
        ASSERT_EQ(cli.exitCode, 0) << cli.err;
        const std::string expected = ReadBytes(cliOut);
        EXPECT_EQ(WithoutFirstLine(written), WithoutFirstLine(expected));
        // The first line is compared only in its first 18 characters, which come before the load
        // time.
        EXPECT_EQ(written.substr(0, 18), expected.substr(0, 18));
#endif
        // The window is ended within its own case, before the next one clears and rewrites the
        // settings file.
        window->reject();
    }
}

TEST_F(ExportTest, TheDialogsProposeTheDefaultNameWithTheirFilters) {
    window = Start(WriteFile("ring.bin", EventFile()));
    for (int i = 0; i < 3; ++i) {
        // An answer of nullopt is a cancelled dialog. Three are queued, one for each command
        // below, and the chooser still records what it was asked.
        chooser.Answer(std::nullopt);
    }
    Command(window.get(), ids::menu::kExportCsv)->trigger();
    Command(window.get(), ids::menu::kExportAscii)->trigger();
    Command(window.get(), ids::menu::kSaveAs)->trigger();
    const std::string name = DefaultFileName(window->History());
    ASSERT_EQ(name.rfind("192.168.0.10_AR_", 0), 0u) << name;
    // The loop below reads three requests by index, so a missing one has to stop the test here.
    ASSERT_EQ(chooser.saveRequests.size(), 3u);
    // A filter is written as pairs of description and pattern, parted by "|" and closed by "||".
    // Save As offers the binary format alone, without the "All Files" entry of the exports.
    const CFileDialogRequest expected[] = {
        {"Diagnostics CSV(*.csv)|*.csv|All Files (*.*)|*.*||", ".csv", name + ".csv"},
        {"Diagnostics ASCII(*.txt)|*.txt|All Files (*.*)|*.*||", ".txt", name + ".txt"},
        {"Diagnostics Binary(*.bin)|*.bin||", ".bin", name + ".bin"},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(chooser.saveRequests[i].filter, expected[i].filter);
        EXPECT_EQ(chooser.saveRequests[i].defaultExtension, expected[i].defaultExtension);
        EXPECT_EQ(chooser.saveRequests[i].proposedName, expected[i].proposedName);
    }
    // Cancelling is no error, so no message may appear.
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ExportTest, SaveAsWritesTheLoadedBytesAndNamesTheSavedFile) {
    const std::string bytes = EventFile();
    const std::string file = WriteFile("ring.bin", bytes);
    window = Start(file);
    // The file on disk changes; the saved copy is the loaded one.
    WriteBytes(file, "changed");
    const std::string saved = Path("saved copy.bin");
    Export(ids::menu::kSaveAs, saved);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(ReadBytes(saved), bytes);
    // The title takes the name of the saved copy without its folder.
    EXPECT_EQ(WindowTitle(*window),
              "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: saved copy.bin>");
    // The source stays: Update reloads the changed file.
    EXPECT_EQ(window->History().source.localPath, file);
}

TEST_F(ExportTest, WithoutLoadedDataNothingIsAskedAndTheUserIsTold) {
    window = Start(WriteFile("ring.bin", EventFile()));
    // Close drops the data but leaves the window open, so the commands can still be triggered.
    Command(window.get(), ids::menu::kClose)->trigger();
    for (const int command : {ids::menu::kExportCsv, ids::menu::kExportAscii, ids::menu::kSaveAs}) {
        Command(window.get(), command)->trigger();
    }
    // The check for data has to come before the dialog, or the user would choose a name for
    // nothing.
    EXPECT_TRUE(chooser.saveRequests.empty());
    ASSERT_EQ(messages.messages.size(), 3u);
    for (const CMessage& message : messages.messages) {
        EXPECT_EQ(message,
                  (CMessage{"No data for export loaded", "7316 - RZ5 Ethernet CPU - Error"}));
    }
}

TEST_F(ExportTest, AFileThatCannotBeWrittenIsReported) {
    window = Start(WriteFile("ring.bin", EventFile()));
    const std::string target = Path("no such folder/out.csv");
    Export(ids::menu::kExportCsv, target);
    Export(ids::menu::kSaveAs, Path("no such folder/out.bin"));
    // A folder already bears the name chosen for the file, which is another failure than a missing
    // parent folder and has its own reason text.
    std::filesystem::create_directory(Path("folder.bin"));
    Export(ids::menu::kSaveAs, Path("folder.bin"));
    ASSERT_EQ(messages.messages.size(), 3u);
    EXPECT_EQ(messages.messages[0].text, "Error writing file:\n" + target);
    EXPECT_EQ(messages.messages[2].text, "Error writing file:\n" + Path("folder.bin"));
    // The reason is the message box's details.
    EXPECT_EQ(messages.diagnoses,
              (std::vector<std::string>{"No such file or directory", "No such file or directory",
                                        "it is a directory"}));
    // A failed Save As must not rename the window: the title still shows the loaded file.
    EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel <local> <File: ring.bin>");
}

}  // namespace

namespace {

// Saving onto the loaded file writes its own bytes back; an export onto it,
// under any of its names, would replace the station's history by a table.
TEST_F(ExportTest, AnExportOntoTheLoadedFileIsRefusedSaveAsIsNot) {
    const std::string bytes = EventFile();
    const std::string file = WriteFile("ring.bin", bytes);
    const std::string link = Path("ring link.bin");
    const std::string hardLink = Path("ring hard link.bin");
    std::filesystem::create_symlink(file, link);
    // The two links have other paths but lead to the same file. Comparing path texts would miss
    // both, and resolving symbolic links would still miss the hard link.
    std::filesystem::create_hard_link(file, hardLink);
    window = Start(file);
    for (const std::string& target : {file, link, hardLink}) {
        for (const int command : {ids::menu::kExportCsv, ids::menu::kExportAscii}) {
            // Cleared for each of the six exports, so that exactly one message belongs to the one
            // just tried.
            messages.messages.clear();
            Export(command, target);
            ASSERT_EQ(messages.messages.size(), 1u) << target;
            // The message names the path as the user chose it, not the file a link leads to.
            EXPECT_EQ(messages.messages[0].text,
                      "The output would overwrite the event file:\n" + target);
            // Read after each refusal, since a file opened for writing before the check would
            // already be emptied.
            EXPECT_EQ(ReadBytes(file), bytes);
        }
    }
    messages.messages.clear();
    Export(ids::menu::kSaveAs, link);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(ReadBytes(file), bytes);
    // The save went through the link into the file; replacing the link by a regular file would
    // have cut it off from the original.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

}  // namespace

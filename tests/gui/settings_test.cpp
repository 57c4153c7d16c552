// The settings: read at start, edited in the window and the settings
// dialog, written when the window closes, and read again at the next start.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "core/config/ini_file.h"
#include "gui/app/diag_setting.h"
#include "gui_test_support.h"

namespace {

// Takes a window through a session, ends it, and then looks at the settings file on disk or at a
// second window started from it. Values are changed by clicking the window's own boxes or through
// RunSettings, which works the modal dialog from inside its event loop. Since the file is written
// when the window closes, a test must end the window before it calls Read or starts the next one.
class SettingsTest : public CGuiTest {
  protected:
    SettingsTest() {
        // Written in the constructor so that it is in place before any test body starts a window;
        // it supplies the default password the dialog test expects.
        WriteBytes(ProgramDir() + "/deployment.ini", "[FTP]\r\nDefaultPassword=Dflt123\r\n");
    }

    // Runs the settings dialog of the window; the script works its controls
    // while it is up, then ends it with OK or Cancel.
    void RunSettings(CQuellonDlg& window, const std::function<void(QWidget&)>& script, bool ok) {
        bool ran = false;
        // trigger() does not return while the dialog is up, so the script is queued first and runs
        // from the dialog's own event loop. The captured references stay valid because this method
        // is still waiting in trigger().
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Leaves just the lambda, not the test; `ran` then stays false and the check after
            // trigger() fails as well.
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QString::number(ids::settings::kDialog));
            script(*dialog);
            // Must come last, as this click ends the dialog and lets trigger() return.
            Click(Control<QPushButton>(dialog, ok ? ids::settings::kOk : ids::settings::kCancel));
            ran = true;
        });
        Command(&window, ids::menu::kSettings)->trigger();
        EXPECT_TRUE(ran);
    }
    static QLineEdit* Edit(QWidget& dialog, int id) { return Control<QLineEdit>(&dialog, id); }

    std::string Read(const std::string& section, const std::string& key) const {
        CIniFile file;
        file.SetFile(ProgramDir(), "quellon.ini");
        // The fallback tells an absent key from one stored with an empty value. The file is read
        // anew on each call, so this sees the disk and not the window's memory.
        return file.ReadString(section, key, "<missing>");
    }
};

TEST_F(SettingsTest, FlagsAndSeparatorsSurviveTheNextStart) {
    {
        const auto window = Start();
        Click(Control<QCheckBox>(window.get(), ids::main::kUsCheck));    // µs on
        Click(Control<QCheckBox>(window.get(), ids::main::kTimeCheck));  // Time off
        Click(Control<QAbstractButton>(window.get(),
                                       ids::main::kPriorityRadio));        // the priority boxes on
        Click(Control<QCheckBox>(window.get(), ids::main::kDetailCheck));  // Detail on
        Click(Control<QCheckBox>(window.get(), ids::main::kUnknownCodeCheck));  // Unknown off
        RunSettings(
            *window,
            [](QWidget& dialog) {
                // The blanks around the semicolon are part of the separator and must not be
                // trimmed when written or read.
                Edit(dialog, ids::settings::kSepCsv)->setText(QStringLiteral(" ; "));
                Edit(dialog, ids::settings::kSepAscii)->setText(QString());
                // The é is U+00E9 here and the single Windows-1252 byte E9 in the settings, as the
                // comparison after the restart shows.
                Edit(dialog, ids::settings::kPassword)->setText(QStringLiteral("s3cr\u00E9t"));
            },
            true);
        window->reject();
    }
    // The key is spelled with the Windows-1252 byte B5 for µ; the escape ends there because `s` is
    // no hex digit.
    EXPECT_EQ(Read("Setting", "\xB5s"), "1");
    EXPECT_EQ(Read("Setting", "Time"), "0");
    // The Detail box is stored under the key Debug.
    EXPECT_EQ(Read("Setting", "Debug"), "1");
    EXPECT_EQ(Read("Setting", "Unknown"), "0");
    EXPECT_EQ(Read("export", "SepCsv"), " ; ");
    EXPECT_EQ(Read("export", "SepAscii"), "");
    // Only the key's presence is checked here; the password itself is compared through GetPassword
    // after the next start.
    EXPECT_NE(Read("Setting", "FtpPswd"), "<missing>");

    const auto again = Start();
    EXPECT_TRUE(Control<QCheckBox>(again.get(), ids::main::kUsCheck)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(again.get(), ids::main::kTimeCheck)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(again.get(), ids::main::kDetailCheck)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(again.get(), ids::main::kUnknownCodeCheck)->isChecked());
    const CDiagSettingData& diag = again->Settings().diag;
    EXPECT_EQ(diag.GetSepCsv(), " ; ");
    EXPECT_EQ(diag.GetSepAscii(), "");
    EXPECT_EQ(diag.GetPassword(), "s3cr\xE9t");
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SettingsTest, AHandEditedFileKeepsItsCommentsAndForeignLines) {
    const std::string edited =
        "; written by hand\r\n"
        "[Setting]\r\n"
        "; the columns I want\r\n"
        "Time=0\r\n"
        "LastIp=10.0.0.2\r\n"
        "Colour=blue\r\n"
        "\r\n"
        "[Mine]\r\n"
        "key=value ; not a comment\r\n";
    // Has to be on disk before Start, which reads it.
    WriteBytes(SettingsPath(), edited);
    {
        const auto window = Start();
        EXPECT_FALSE(Control<QCheckBox>(window.get(), ids::main::kTimeCheck)->isChecked());
        Click(Control<QCheckBox>(window.get(), ids::main::kTimeCheck));
        // Ends the window with close() where the other tests call reject(), so both ways out are
        // seen to write the settings.
        window->show();
        window->close();
    }
    const std::string written = ReadBytes(SettingsPath());
    for (const char* kept : {"; written by hand\r\n", "; the columns I want\r\n", "Colour=blue\r\n",
                             "[Mine]\r\nkey=value ; not a comment\r\n", "LastIp=10.0.0.2\r\n"}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept;
    }
    EXPECT_NE(written.find("Time=1\r\n"), std::string::npos);
    // Together with the check above, this shows the old value was replaced and not followed by a
    // second Time line.
    EXPECT_EQ(written.find("Time=0"), std::string::npos);
    // Position 0 means nothing was put in front of the user's first comment.
    EXPECT_EQ(written.find("; written by hand"), 0u);
}

TEST_F(SettingsTest, TheDialogEditsACopyThatOkTakesOver) {
    const auto window = Start();
    // The default password shows masked.
    RunSettings(
        *window,
        [](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("7316 - RZ5 Ethernet CPU - Setting"));
            EXPECT_EQ(Edit(dialog, ids::settings::kSepCsv)->text(), QStringLiteral(";"));
            EXPECT_EQ(Edit(dialog, ids::settings::kSepAscii)->text(), QStringLiteral("|"));
            EXPECT_EQ(Edit(dialog, ids::settings::kPassword)->text(), QStringLiteral("Dflt123"));
            EXPECT_EQ(Edit(dialog, ids::settings::kPassword)->echoMode(), QLineEdit::Password);
            Edit(dialog, ids::settings::kSepCsv)->setText(QStringLiteral("changed"));
        },
        false);
    EXPECT_EQ(window->Settings().diag.GetSepCsv(), ";");  // Cancel keeps everything

    // A password cleared and confirmed with OK falls back to the default from deployment.ini, so
    // GetPassword gives Dflt123 again.
    RunSettings(
        *window, [](QWidget& dialog) { Edit(dialog, ids::settings::kPassword)->clear(); }, true);
    EXPECT_EQ(window->Settings().diag.GetPassword(), "Dflt123");
    // The text typed before Cancel must not come back through a later OK.
    EXPECT_EQ(window->Settings().diag.GetSepCsv(), ";");
    EXPECT_FALSE(window->Settings().diag.GetScrambledPassword().empty());
    RunSettings(
        *window,
        [](QWidget& dialog) {
            // A separator may be longer than one character, and changing it leaves the password
            // alone.
            Edit(dialog, ids::settings::kSepAscii)->setText(QStringLiteral("||"));
        },
        true);
    EXPECT_EQ(window->Settings().diag.GetSepAscii(), "||");
    EXPECT_EQ(window->Settings().diag.GetPassword(), "Dflt123");
}

TEST_F(SettingsTest, SettingsThatCannotBeWrittenAreReportedAtClose) {
    // The settings file's place is taken by a directory.
    std::filesystem::create_directory(SettingsPath());
    const auto window = Start();
    window->reject();
    // Starting with the directory in place adds no message of its own, so the one counted here
    // comes from closing.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "Settings could not be saved:\n" + SettingsPath());
    EXPECT_EQ(messages.messages[0].caption, "7316 - RZ5 Ethernet CPU - Error");
    // Why, in the message box's details.
    EXPECT_EQ(messages.diagnoses[0], "it is a directory");
}

}  // namespace

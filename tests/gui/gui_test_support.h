#pragma once
// Driving the desktop program offscreen: a fresh program directory per test
// (catalogue copied in, own settings file), file choosers and message boxes
// that never block, and helpers that work the controls as a user does.
#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "changing_station.h"
#include "control_ids.h"
#include "core/events/event_annotation.h"
#include "event_file_builder.h"
#include "ftp_test_server.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/program_language.h"
#include "gui/kit/ui_seams.h"
#include "temp_dir.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;

// The QApplication of the test program (offscreen unless told otherwise).
void EnsureApplication();

// Answers the file dialogs from a script and remembers what they were asked.
class CScriptedChooser final : public IFileChooser {
  public:
    void Answer(std::optional<std::string> path) { m_answers.push_back(std::move(path)); }
    std::optional<std::string> ChooseOpenFile(QWidget*, const CFileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(QWidget*, const CFileDialogRequest& request) override;

    std::vector<CFileDialogRequest> openRequests;
    std::vector<CFileDialogRequest> saveRequests;

  private:
    std::optional<std::string> Next();
    std::deque<std::optional<std::string>> m_answers;
};

class CRecordingSink final : public IMessageSink {
  public:
    void ShowMessage(QWidget*, const CStatus& failure) override {
        messages.push_back(failure.Message());
        diagnoses.push_back(failure.Diagnosis());
    }
    std::vector<CMessage> messages;
    std::vector<std::string> diagnoses;  // one per message, empty where there was none
};

class CRecordingHelp final : public IHelpViewer {
  public:
    void ShowHelp(QWidget*, const CSearchPath& help) override {
        shownFor.push_back(help.Directories());
    }
    std::vector<std::vector<std::string>> shownFor;
};

class CGuiTest : public ::testing::Test {
  protected:
    CGuiTest();

    // The main window as the program starts it, with the command line.
    std::unique_ptr<CQuellonDlg> Start(const std::string& commandLine = {});
    std::string ProgramDir() const { return m_dir.File("program"); }
    std::string SettingsPath() const { return m_dir.File("program/quellon.ini"); }
    std::string WriteFile(const std::string& name, std::string_view bytes) const;
    std::string Path(const std::string& name) const { return m_dir.File(name); }
    // A named pipe in the test's folder that nobody writes to.
    std::string NamedPipe(const std::string& name) const;

    CTempDir m_dir;
    // Where the window finds its files; without one, the portable layout in
    // ProgramDir().
    std::optional<CFileLayout> layout;
    // The FTP server of Open CPU (a test's own) and a short time limit.
    uint16_t ftpPort = 21;
    std::chrono::milliseconds ftpTimeout{1000};
    // The watch's clock (see CQuellonDlgSetup).
    std::chrono::milliseconds watchSecond{1000};
    std::chrono::milliseconds watchPoll{100};
    // The windows of the test speak the language from here on: its
    // translation (the build's) installed while the test runs, the
    // catalogue's files of the language beside the others.
    void SpeakLanguage(const std::string& code);
    std::string language = kEnglish;
    std::unique_ptr<CLanguageTranslators> translators;

    // quellon --plant, and the end of the plant overview's day (see CQuellonDlgSetup).
    std::string plant;
    std::function<int64_t()> plantDayEnd;
    CScriptedChooser chooser;
    // A chooser of the test's own in place of the scripted one.
    IFileChooser* ownChooser = nullptr;
    CRecordingSink messages;
    CRecordingHelp help;
};

// Controls by id.
template <class T>
T* Control(const QWidget* window, int id) {
    T* control = window->findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}
QAction* Command(const QWidget* window, int id);

// Runs `open`, which brings up a modal dialog; once it is up, the script
// works its controls and ends it. False when no dialog came up.
bool WithModalDialog(const std::function<void()>& open,
                     const std::function<void(QWidget& dialog)>& script);

// As the user: a click, a choice from a combo's list, typing into an edit and
// leaving it.
void Click(QAbstractButton* button);
void ChooseItem(QComboBox* combo, int index);
void TypeAndLeave(QLineEdit* edit, const QString& text);

// What the window shows, as code page 1252 texts.
std::vector<std::string> InfoLines(const CQuellonDlg& window);
std::vector<std::string> ColumnTexts(const CQuellonDlg& window, size_t column);
std::string WindowTitle(const QWidget& window);
// Where a control of the window lies in its client area (below the menu bar,
// above the status bar), whatever pane or layout holds it.
QRect InClient(const CQuellonDlg& window, const QWidget& control);

// A small event file whose records each carry their number in the repeat
// counter, so the "Rep" column names the rows a filter lets through.
struct CTaggedRecord {
    uint8_t tag;
    uint16_t address;
    uint16_t eventWord;
    uint8_t taskId;
};
extern const std::vector<CTaggedRecord> kTaggedRecords;
CRecordSpec TaggedRecordFields(const CTaggedRecord& record);
// The tagged records, then those that arrived later, then two empty slots:
// the bytes of the earlier records stay the same, as on the station.
std::string TaggedEventFile(uint8_t fileCode = 0x10,
                            const std::vector<CTaggedRecord>& arrived = {});
// The tags of the rows as the list shows them (newest first).
std::vector<int> ShownTags(const CQuellonDlg& window);
// The tags of the rows the list highlights as new, newest first.
std::vector<int> MarkedTags(const CQuellonDlg& window);
// The tags of the selected rows, newest first, and of the current row (0: none).
std::vector<int> SelectedTags(const CQuellonDlg& window);
int CurrentTag(const CQuellonDlg& window);

// A station's ring of eight slots holding the tagged Info events first to
// last (event n: 14:05:n, repeat counter n); wrapped, the newest
// wrappedFront of them stand in front and the rest behind the empty slots.
// The row of the event with this tag; selecting the events with these tags;
// the tags of the rows (newest first) whose annotation is as asked.
size_t RowOfTag(const CQuellonDlg& window, int tag);
void SelectTagged(CQuellonDlg& window, const std::vector<int>& tags);
std::vector<int> AnnotatedTags(const CQuellonDlg& window,
                               const std::function<bool(const CEventAnnotation&)>& is);

// A station's ring of slots with events first to last (event n at 06:00
// plus n seconds, its tag n in the repeat counter; Info, Fatal, Error and
// Warn by n modulo 4), as the station keeps them: a ring that wrapped (last
// past the slots) has event n at slot (n - 1) mod slots, one that did not
// from the first slot on; the slot behind the newest is empty.
std::string PriorityRing(size_t slots, int first, int last,
                         std::array<uint8_t, 4> ip = {192, 168, 0, 10});
std::string TaggedRing(int first, int last, int wrappedFront = 0,
                       std::array<uint8_t, 4> ip = {192, 168, 0, 10}, uint8_t fileCode = 0x11);

// Open CPU as the user does it: the address, the file's radio button and
// the user name entered in the selection dialog, then OK.
void OpenCpuAs(CQuellonDlg& window, const std::string& address, int radio,
               const std::string& user = {});

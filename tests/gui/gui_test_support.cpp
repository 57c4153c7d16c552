#include "gui_test_support.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "gui/app/annotations_feature.h"
#include "gui/device/ip_address_field.h"
#include "gui/kit/qt_text.h"
#include "gui/view/list_cntrl_ext.h"

namespace fs = std::filesystem;

void EnsureApplication() {
    // Made once and never destroyed: at the program's exit Qt's own globals
    // are already gone, and an application destroyed after them crashes.
    static QApplication* application = nullptr;
    // The fixture's constructor comes here for each test; after the first one there is nothing
    // left to do.
    if (application != nullptr) {
        return;
    }
    // Offscreen, on a screen of a desktop's size: the platform's own 800 by
    // 800 is smaller than the main window's least size, and the window keeps
    // within its screen.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform chosen from outside, such as xcb, is kept; unset or plain "offscreen" gets the
    // screen configuration. Qt reads these variables while the application is constructed, so they
    // must be set before that.
    if (platform.isEmpty() || platform == "offscreen") {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUELLON_OFFSCREEN_SCREEN);
    }
#ifdef QUELLON_SCALE_FACTOR
    // A desktop that scales everything, as a laptop's at 150 or 200 percent.
    qputenv("QT_SCALE_FACTOR", QUELLON_SCALE_FACTOR);
#endif
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // and not locals of this call.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
}

std::optional<std::string> CScriptedChooser::Next() {
    // An unexpected dialog fails the test but is answered like a cancelled one, so the program
    // goes on. A test that expects a cancel queues an empty optional, which returns the same value
    // without the failure.
    if (m_answers.empty()) {
        ADD_FAILURE() << "a file dialog was not expected";
        return std::nullopt;
    }
    std::optional<std::string> answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<std::string> CScriptedChooser::ChooseOpenFile(QWidget*,
                                                            const CFileDialogRequest& request) {
    // Recorded before the answer is taken, so a request that finds the script empty can still be
    // inspected.
    openRequests.push_back(request);
    return Next();
}

std::optional<std::string> CScriptedChooser::ChooseSaveFile(QWidget*,
                                                            const CFileDialogRequest& request) {
    saveRequests.push_back(request);
    return Next();
}

// The application comes first because no widget can exist without it. copy_file without options
// throws when the target exists, so this relies on a program directory that is new for each test.
CGuiTest::CGuiTest() {
    EnsureApplication();
    fs::create_directories(ProgramDir());
    for (const char* name :
         {"ClassId.ini", "Class0.ini", "Class1.ini", "Class2.ini", "Class3.ini"}) {
        fs::copy_file(fs::path(QUELLON_CATALOG_DIR) / name, fs::path(ProgramDir()) / name);
    }
}

// The fields are read at this moment: changing the port, layout or language afterwards does not
// reach a window already made. The setup points at the fixture's own chooser, sink and help
// viewer, so the window must be destroyed before the fixture's members are.
std::unique_ptr<CQuellonDlg> CGuiTest::Start(const std::string& commandLine) {
    CQuellonDlgSetup setup;
    setup.layout = layout.value_or(CFileLayout::Portable(ProgramDir()));
    setup.commandLine = commandLine;
    setup.fileChooser = ownChooser != nullptr ? ownChooser : &chooser;
    setup.messageSink = &messages;
    setup.helpViewer = &help;
    setup.ftpPort = ftpPort;
    setup.ftpTimeout = ftpTimeout;
    setup.watchSecond = watchSecond;
    setup.watchPoll = watchPoll;
    setup.language = language;
    setup.plant = plant;
    setup.plantDayEnd = plantDayEnd;
    return std::make_unique<CQuellonDlg>(std::move(setup));
}

// Call it before Start, which copies the language into the setup. Catalogue files without a
// translation are skipped.
void CGuiTest::SpeakLanguage(const std::string& code) {
    for (const char* name :
         {"ClassId.ini", "Class0.ini", "Class1.ini", "Class2.ini", "Class3.ini"}) {
        // With the code "de", Class0.ini gives Class0.de.ini.
        const std::string translated = fs::path(name).stem().string() + "." + code + ".ini";
        const fs::path source = fs::path(QUELLON_CATALOG_DIR) / translated;
        if (fs::exists(source)) {
            // Overwriting lets a test switch to the same language twice.
            fs::copy_file(source, fs::path(ProgramDir()) / translated,
                          fs::copy_options::overwrite_existing);
        }
    }
    // The old translators go before the new ones are built; assignment alone would have both sets
    // alive for a moment.
    translators.reset();
    translators =
        std::make_unique<CLanguageTranslators>(code, CSearchPath(QUELLON_TRANSLATIONS_DIR));
    // Takes the language the translators report, not the one asked for, so a missing translation
    // shows up in the check below.
    language = translators->Language();
    EXPECT_EQ(language, code) << "no translation of " << code << " in " << QUELLON_TRANSLATIONS_DIR;
}

// Opening such a pipe for reading normally blocks until a writer opens it, which lets a test play
// a file that never answers.
std::string CGuiTest::NamedPipe(const std::string& name) const {
    const std::string path = Path(name);
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
}

std::string CGuiTest::WriteFile(const std::string& name, std::string_view bytes) const {
    const std::string path = m_dir.File(name);
    WriteBytes(path, bytes);
    return path;
}

// Commands carry their id as object name, and findChild searches all descendants. A failed check
// does not end the test, so the caller then gets null.
QAction* Command(const QWidget* window, int id) {
    QAction* action = window->findChild<QAction*>(QString::number(id));
    EXPECT_NE(action, nullptr) << "command " << id;
    return action;
}

// A modal dialog runs its own event loop inside open(), so the script cannot simply follow that
// call. The timer is started first and fires within the dialog's loop, while open() is still
// waiting.
bool WithModalDialog(const std::function<void()>& open,
                     const std::function<void(QWidget& dialog)>& script) {
    bool ran = false;
    // Owned here, so a dialog that never comes up leaves no timer behind.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The timer fires once and does not try again: if no QDialog is the active modal widget at
        // that moment, the script is skipped and the result stays false.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        // Set before the script runs, so it tells that the dialog came up, not that the script
        // succeeded.
        ran = true;
        script(*dialog);
        // A script that stopped half-way must not leave the test waiting.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    timer.start(0);
    open();
    return ran;
}

void Click(QAbstractButton* button) {
    // click() does nothing on a disabled button, as for a user.
    button->click();
}

void ChooseItem(QComboBox* combo, int index) {
    // What the combo's list does when the user picks an item.
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is sent
    // by hand, after the index so that slots see the new item.
    Q_EMIT combo->activated(index);
}

void TypeAndLeave(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // Losing the focus is what makes a line edit emit editingFinished. The event is sent directly,
    // so the edit need not have the focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &leave);
}

std::vector<std::string> InfoLines(const CQuellonDlg& window) {
    const auto* list = window.findChild<QListWidget*>(QString::number(ids::main::kInfoList));
    std::vector<std::string> lines;
    for (int i = 0; i < list->count(); ++i) {
        lines.push_back(FromQString(list->item(i)->text()));
    }
    return lines;
}

std::vector<std::string> ColumnTexts(const CQuellonDlg& window, size_t column) {
    // Read from the model and not the screen, so rows scrolled out of sight are included.
    const QAbstractItemModel* model = window.EventList()->model();
    std::vector<std::string> texts;
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.push_back(FromQString(
            model->data(model->index(row, static_cast<int>(column)), Qt::DisplayRole).toString()));
    }
    return texts;
}

std::string WindowTitle(const QWidget& window) {
    return FromQString(window.windowTitle());
}

QRect InClient(const CQuellonDlg& window, const QWidget& control) {
    const auto* client = window.findChild<QWidget*>(QStringLiteral("client"));
    EXPECT_NE(client, nullptr);
    // mapTo needs the client to be an ancestor of the control.
    return {control.mapTo(client, QPoint(0, 0)), control.size()};
}

// The top hex digit of the event word sets the priority: 5 is Info, 8 Warn, B Error, E Fatal, 2
// Debug. In the module addresses the second digit is one less than the module: 0x2150 is module 2,
// 0x2250 module 3. Tests count on these rows, such as "Mod 03" matching tags 3, 4 and 8, so
// changing a record moves their expected results.
const std::vector<CTaggedRecord> kTaggedRecords = {
    {1, 0x0000, 0x5001, 0},  // Cpu own, Info
    {2, 0x0100, 0x8002, 1},  // Cpu other, Warn
    {3, 0x1200, 0xB407, 2},  // module 3, Error
    {4, 0x2250, 0xE407, 3},  // module 3 signal 5, Fatal
    {5, 0x2150, 0x2407, 3},  // module 2 signal 5, Debug
    {6, 0x3000, 0x0C01, 4},  // Ethernet, priority code 0
    {7, 0x4000, 0xF003, 5},  // System, priority code 15
    {8, 0x1201, 0x5004, 2},  // module 3 with sub-signal bits, Info
};

CRecordSpec TaggedRecordFields(const CTaggedRecord& record) {
    CRecordSpec fields;
    // The tag is also the second, so times rise with the tags; keep tags below 60.
    fields.second = record.tag;
    fields.taskId = record.taskId;
    fields.address = record.address;
    fields.eventWord = record.eventWord;
    fields.repeat = record.tag;
    return fields;
}

std::string TaggedEventFile(uint8_t fileCode, const std::vector<CTaggedRecord>& arrived) {
    CEventFileBuilder builder(2, 0, {192, 168, 0, 10}, fileCode);
    // Arrived records should carry tags of their own, from 9 on, because RowOfTag stops at the
    // first match.
    for (const std::vector<CTaggedRecord>* records : {&kTaggedRecords, &arrived}) {
        for (const CTaggedRecord& record : *records) {
            builder.Record(TaggedRecordFields(record));
        }
    }
    builder.Empty(2);
    return builder.Bytes();
}

std::vector<int> ShownTags(const CQuellonDlg& window) {
    std::vector<int> tags;
    for (const std::string& text : ColumnTexts(window, kColRep)) {
        // stoi throws on text that is not a number, so the Rep column must be filled in each shown
        // row.
        tags.push_back(std::stoi(text));
    }
    return tags;
}

std::vector<int> MarkedTags(const CQuellonDlg& window) {
    const QAbstractItemModel* model = window.EventList()->model();
    const std::vector<int> shown = ShownTags(window);
    std::vector<int> marked;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Any valid background in the first column counts as a mark, whatever its colour.
        if (model->data(model->index(row, 0), Qt::BackgroundRole).isValid()) {
            marked.push_back(shown[static_cast<size_t>(row)]);
        }
    }
    return marked;
}

std::vector<int> SelectedTags(const CQuellonDlg& window) {
    const std::vector<int> shown = ShownTags(window);
    std::vector<int> tags;
    for (const QModelIndex& index : window.EventList()->selectionModel()->selectedRows()) {
        tags.push_back(shown[static_cast<size_t>(index.row())]);
    }
    // selectedRows gives no useful order; sorting through reverse iterators puts the highest tag
    // first.
    std::sort(tags.rbegin(), tags.rend());
    return tags;
}

int CurrentTag(const CQuellonDlg& window) {
    const std::optional<size_t> row = window.EventList()->CurrentRow();
    // Zero stands for no current row, so no event may use it as a tag.
    return row ? ShownTags(window)[*row] : 0;
}

// TaggedRing(3, 9, 2) holds seven events, which leaves one empty slot: events 8 and 9 come first,
// then the empty slot, then 3 to 7. At most eight events fit, or the number of empty slots turns
// negative.
std::string TaggedRing(int first, int last, int wrappedFront, std::array<uint8_t, 4> ip,
                       uint8_t fileCode) {
    constexpr int kRingSlots = 8;
    const auto event = [](int n) {
        CRecordSpec fields;
        fields.second = static_cast<uint8_t>(n);
        fields.eventWord = static_cast<uint16_t>(0x5000 + n);
        fields.repeat = static_cast<uint8_t>(n);
        return fields;
    };
    CEventFileBuilder file(2, wrappedFront > 0 ? 1 : 0, ip, fileCode);
    const int empty = kRingSlots - (last - first + 1);
    for (int n = last - wrappedFront + 1; n <= last && wrappedFront > 0; ++n) {
        file.Record(event(n));
    }
    if (wrappedFront > 0) {
        file.Empty(empty);
    }
    for (int n = first; n <= last - wrappedFront; ++n) {
        file.Record(event(n));
    }
    if (wrappedFront == 0) {
        file.Empty(empty);
    }
    return file.Bytes();
}

void OpenCpuAs(CQuellonDlg& window, const std::string& address, int radio,
               const std::string& user) {
    const bool shown =
        WithModalDialog([&] { Click(Control<QAbstractButton>(&window, ids::main::kOpenCpu)); },
                        [&](QWidget& dialog) {
                            Control<CIpAddressField>(&dialog, ids::open_cpu::kAddress)
                                ->SetText(QString::fromStdString(address));
                            Control<QLineEdit>(&dialog, ids::open_cpu::kUserName)
                                ->setText(QString::fromStdString(user));
                            Click(Control<QRadioButton>(&dialog, radio));
                            // OK comes last because it ends the dialog; the fields must be filled
                            // by then.
                            Click(Control<QPushButton>(&dialog, ids::open_cpu::kOk));
                        });
    EXPECT_TRUE(shown) << "no CPU selection dialog";
}

// With 8 slots and events 4 to 10 the ring has wrapped: 8 lies in slot 7, 9 and 10 in slots 0 and
// 1, slot 2 stays empty, and 4 to 7 fill slots 3 to 6. The range must hold fewer events than there
// are slots, or no empty slot is left behind the newest.
std::string PriorityRing(size_t slots, int first, int last, std::array<uint8_t, 4> ip) {
    static constexpr uint16_t kPriorities[] = {0x5000, 0xE000, 0xB000, 0x8000};
    const auto event = [](int n) {
        CRecordSpec fields;
        fields.year = 13;
        fields.month = 9;
        fields.day = 17;
        // Event 3725 is at 07:02:05: one hour past six, 62 minutes modulo 60, and 5 seconds.
        fields.hour = static_cast<uint8_t>(6 + n / 3600);
        fields.minute = static_cast<uint8_t>(n / 60 % 60);
        fields.second = static_cast<uint8_t>(n % 60);
        fields.eventWord = static_cast<uint16_t>(kPriorities[n % 4] | 0x805);
        // The counter is one byte, so tags are unique only up to 255; event 300 shows as 44.
        fields.repeat = static_cast<uint8_t>(n);
        return fields;
    };
    std::vector<std::string> ring(slots, std::string(16, '\0'));
    // Equality counts as wrapped: with last equal to slots the newest event fills the last slot,
    // and the empty one is slot 0.
    const bool wrapped = static_cast<size_t>(last) >= slots;
    for (int n = first; n <= last; ++n) {
        ring[wrapped ? static_cast<size_t>(n - 1) % slots : static_cast<size_t>(n - first)] =
            RecordSlotBytes(event(n));
    }
    CEventFileBuilder file(2, static_cast<uint8_t>(static_cast<size_t>(last) / slots), ip);
    for (const std::string& slot : ring) {
        file.RawSlot(slot);
    }
    return file.Bytes();
}

size_t RowOfTag(const CQuellonDlg& window, int tag) {
    const std::vector<int> tags = ShownTags(window);
    const auto at = std::find(tags.begin(), tags.end(), tag);
    EXPECT_NE(at, tags.end()) << "no row " << tag;
    // For an unknown tag the check fails and the result is the row count, one past the last row.
    return static_cast<size_t>(at - tags.begin());
}

void SelectTagged(CQuellonDlg& window, const std::vector<int>& tags) {
    CListCntrlExt* list = window.EventList();
    // Needs at least one tag. The later rows are added through the selection model, which does not
    // move the current row.
    list->SelectRow(RowOfTag(window, tags.front()));
    for (size_t i = 1; i < tags.size(); ++i) {
        const QModelIndex index =
            list->model()->index(static_cast<int>(RowOfTag(window, tags[i])), 0);
        // Rows extends the selection over all columns; SelectedTags sees only rows selected in
        // full.
        list->selectionModel()->select(index,
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

std::vector<int> AnnotatedTags(const CQuellonDlg& window,
                               const std::function<bool(const CEventAnnotation&)>& is) {
    std::vector<int> tags;
    const CEventList& rows = window.EventList()->Rows();
    const std::vector<int> shown = ShownTags(window);
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        // Annotations are looked up by the event's slot, not its row, since a row number depends
        // on what the list shows.
        const CEventAnnotation* found = window.Annotations().Annotations().Find(rows.Row(row).slot);
        if (found != nullptr && is(*found)) {
            tags.push_back(shown[row]);
        }
    }
    return tags;
}

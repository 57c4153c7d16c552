// File -> Open Archive... against both engines: an archive's stations
// listed as one history (merged by time, each row's station in the lead,
// the gap drawn where events may be missing), the exports of several
// stations as the command line writes them, the bookmarks, notes and
// acknowledgements kept in the archive through Update, a later add and a
// restart, a server that stops answering, and a password asked for.
#include "gui/app/archive_browser.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <csignal>

#include "archive_fixture.h"
#include "core/archive/plant_overview.h"
#include "core/archive/postgres_store.h"
#include "core/events/event_record.h"
#include "core/files/atomic_file.h"
#include "gui/app/annotations_feature.h"
#include "gui/app/archive_open_dlg.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/timeline_view.h"
#include "gui_test_support.h"
#include "process.h"
#include "scoped_environment.h"

namespace {

constexpr int kReadWaitMs = 20000;

class ArchiveBrowserTest : public CGuiTest, public ::testing::WithParamInterface<EArchiveEngine> {
  protected:
    void SetUp() override {
        archiveName = GetParam() == EArchiveEngine::kSqlite
                          ? m_dir.File("plant.db")
                          : CPostgresServer::Shared().NewDatabase();
    }

    void Add(const std::string& bytes, const std::string& station = {}) {
        CResult<std::unique_ptr<CEventArchive>> archive =
            OpenEventArchive(archiveName, EArchiveAccess::kWrite);
        ASSERT_TRUE(archive) << archive.Message().text;
        const CResult<CAddOutcome> added =
            archive.Value()->Add(BufferOf(bytes), TestSource(), station);
        ASSERT_TRUE(added) << added.Message().text;
    }

    // Two stations: 192.168.0.10 with a gap (its ring turned between 10 and
    // 35), and 10.0.0.8 whose events lie between.
    void AddPlant() {
        Add(PriorityRing(12, 1, 10, {192, 168, 0, 10}));
        Add(PriorityRing(12, 35, 45, {192, 168, 0, 10}));
        Add(PriorityRing(40, 5, 30, {10, 0, 0, 8}));
    }

    // File -> Open Archive..., the stations listed and the chosen ones (none:
    // all) opened, as the user does; then until the archive is read.
    void OpenArchive(CQuellonDlg& window, const std::vector<std::string>& stations = {}) {
        const bool shown = WithModalDialog(
            [&] { Command(&window, ids::menu::kOpenArchive)->trigger(); },
            [&](QWidget& dialog) {
                auto* name = dialog.findChild<QComboBox*>(QStringLiteral("archiveName"));
                ASSERT_NE(name, nullptr);
                name->setEditText(QString::fromStdString(archiveName));
                Click(dialog.findChild<QPushButton*>(QStringLiteral("listStations")));
                auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("stationList"));
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return list->topLevelItemCount() > 0; }, kReadWaitMs))
                    << dialog.findChild<QLabel*>(QStringLiteral("archiveStatus"))
                           ->text()
                           .toStdString();
                if (!stations.empty()) {
                    for (int i = 0; i < list->topLevelItemCount(); ++i) {
                        QTreeWidgetItem* item = list->topLevelItem(i);
                        const bool chosen =
                            std::find(stations.begin(), stations.end(),
                                      item->text(0).toStdString()) != stations.end();
                        item->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
                    }
                }
                Click(dialog.findChild<QPushButton*>(QStringLiteral("openStations")));
            });
        ASSERT_TRUE(shown);
        WaitForRead(window);
    }

    static void WaitForRead(CQuellonDlg& window) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !window.ArchiveBrowser().IsReading(); }, kReadWaitMs));
        QCoreApplication::processEvents();
    }

    static void WaitForWrites(CQuellonDlg& window) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !window.Annotations().IsWriting(); }, kReadWaitMs));
        QCoreApplication::processEvents();
    }

    std::string archiveName;
    CPostgresPassword password;
};

TEST_P(ArchiveBrowserTest, SeveralStationsAreListedMergedByTimeWithTheirStationsAndTheGap) {
    AddPlant();
    const auto window = Start();
    OpenArchive(*window);
    ASSERT_TRUE(messages.messages.empty()) << messages.messages.front().text;
    // Newest first, the stations' events between each other by time.
    std::vector<int> expected;
    for (int n = 45; n >= 35; --n) {
        expected.push_back(n);
    }
    for (int n = 30; n >= 5; --n) {
        expected.push_back(n);
        if (n <= 10) {
            expected.push_back(n);  // 192.168.0.10's own, after the other's at the same time
        }
    }
    for (int n = 4; n >= 1; --n) {
        expected.push_back(n);
    }
    EXPECT_EQ(ShownTags(*window), expected);
    const CRowLeadHeader* lead = window->EventList()->Lead();
    EXPECT_FALSE(lead->isHidden());
    EXPECT_EQ(lead->LeadText(0), QStringLiteral("192.168.0.10"));
    EXPECT_EQ(lead->LeadText(RowOfTag(*window, 30)), QStringLiteral("10.0.0.8"));
    EXPECT_NE(WindowTitle(*window).find("<Archive: " + archiveName + ">"), std::string::npos);
    const std::vector<std::string> info = InfoLines(*window);
    EXPECT_NE(std::find(info.begin(), info.end(), "  Station : 10.0.0.8"), info.end());
    EXPECT_NE(std::find(info.begin(), info.end(), "  Gaps    : 1"), info.end());
    // The line where events may be missing: between event 35 and event 10
    // of 192.168.0.10, whatever the other station did meanwhile.
    const std::vector<CGapLine>& gaps = window->EventList()->GapLines();
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_EQ(ShownTags(*window)[gaps[0].row], 10);
    EXPECT_NE(gaps[0].text.indexOf(QStringLiteral("192.168.0.10: Events may be missing")), -1);
    // Its room above the row, so that it covers no event.
    const CListCntrlExt* list = window->EventList();
    const int plain = list->verticalHeader()->defaultSectionSize();
    EXPECT_GT(list->rowHeight(static_cast<int>(gaps[0].row)), plain);
    EXPECT_EQ(list->rowHeight(static_cast<int>(gaps[0].row) - 1), plain);
    EXPECT_EQ(window->Timeline()->View()->Gaps().size(), 1u);
    // The counters count each station's events, as in a file of its own.
    EXPECT_EQ(window->EventList()->Rows().Row(RowOfTag(*window, 30)).counter, 26u);

    // What describes one event file is refused for several stations.
    Command(window.get(), ids::menu::kExportCsv)->trigger();
    Command(window.get(), ids::menu::kSaveAs)->trigger();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_NE(messages.messages[0].text.find("several stations are listed"), std::string::npos);
    // JSON Lines: the command line's export of the archive, byte for byte.
    const std::string jsonl = Path("plant.jsonl");
    chooser.Answer(jsonl);
    Command(window.get(), ids::menu::kExportJsonLines)->trigger();
    ASSERT_EQ(messages.messages.size(), 2u);
#ifdef QUELLON_CLI
    const CProcessResult cli =
        RunProcess({QUELLON_CLI, "export", "--archive", archiveName, "--jsonl", Path("cli.jsonl")});
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    EXPECT_EQ(ReadBytes(jsonl), ReadBytes(Path("cli.jsonl")));
#endif
    EXPECT_NE(ReadBytes(jsonl).find("{\"station\":\"10.0.0.8\",\"counter\":26,"),
              std::string::npos);
    // The report: a section of each station's own events, a plant summary on top.
    chooser.Answer(Path("plant.html"));
    window->ServiceReport()->OnReport();
    ASSERT_EQ(messages.messages.size(), 2u);
    const std::string page = ReadBytes(Path("plant.html"));
    for (const char* section : {"<h2 class=\"station-title\">Station 10.0.0.8<",
                                "<h2 class=\"station-title\">Station 192.168.0.10<"}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
    window->reject();
}

TEST_P(ArchiveBrowserTest, MarksStayOnTheirEventsThroughUpdateALaterAddAndARestart) {
    Add(PriorityRing(40, 1, 20, {192, 168, 0, 10}));
    {
        const auto window = Start();
        OpenArchive(*window);
        ASSERT_EQ(ShownTags(*window).size(), 20u);
        EXPECT_TRUE(window->EventList()->Lead()->isHidden());  // one station, no marks
        // F2 on two rows, a note on a third, Ctrl+K on three: only Fatal and Error count.
        SelectTagged(*window, {18, 13});
        Command(window.get(), ids::menu::kToggleBookmark)->trigger();
        EXPECT_FALSE(window->EventList()->Lead()->isHidden());
        window->EventList()->SelectRow(RowOfTag(*window, 7));
        QLineEdit* note = window->Annotations().NoteEdit();
        note->setText(QStringLiteral("relay K7 \u00E4 replaced"));
        Q_EMIT note->editingFinished();
        SelectTagged(*window, {17, 14, 15});  // a Fatal, an Error and a Warn event
        Command(window.get(), ids::menu::kAcknowledge)->trigger();
        WaitForWrites(*window);
        ASSERT_TRUE(messages.messages.empty()) << messages.messages.front().text;
        EXPECT_EQ(AnnotatedTags(*window, [](const auto& a) { return a.bookmark; }),
                  (std::vector<int>{18, 13}));
        EXPECT_EQ(AnnotatedTags(*window, [](const auto& a) { return a.acknowledged.has_value(); }),
                  (std::vector<int>{17, 14}));
        // The archive holds them, by the events' keys.
        auto archive = OpenEventArchive(archiveName, EArchiveAccess::kRead).Value();
        const std::vector<CStationRecord> stations = archive->Stations().Value();
        EXPECT_EQ(archive->Annotations(stations.front())->size(), 5u);
        ASSERT_TRUE(archive->LastAcknowledged(stations.front()).Value());
        // What the plant overview counts as new since: the Error event 18.
        CArchivedAcknowledgements acknowledgements;
        const CResult<CPlantOverview> overview = ReadPlantOverview(*archive, acknowledgements, 0);
        ASSERT_TRUE(overview) << overview.Message().text;
        EXPECT_EQ(overview->stations.front().fresh.error, 1);
        // F4 and Shift+F4 from the top: 18, 13, around to 18; back to 13.
        window->EventList()->SelectRow(0);
        Command(window.get(), ids::menu::kNextBookmark)->trigger();
        EXPECT_EQ(CurrentTag(*window), 18);
        Command(window.get(), ids::menu::kNextBookmark)->trigger();
        EXPECT_EQ(CurrentTag(*window), 13);
        Command(window.get(), ids::menu::kNextBookmark)->trigger();
        EXPECT_EQ(CurrentTag(*window), 18);
        Command(window.get(), ids::menu::kPreviousBookmark)->trigger();
        EXPECT_EQ(CurrentTag(*window), 13);

        // The station wrote on, its ring turned: Update lists the new events
        // beside the old, each mark still on its event.
        Add(PriorityRing(40, 10, 48, {192, 168, 0, 10}));
        Command(window.get(), ids::menu::kUpdate)->trigger();
        WaitForRead(*window);
        EXPECT_EQ(ShownTags(*window).size(), 48u);
        EXPECT_EQ(AnnotatedTags(*window, [](const auto& a) { return a.bookmark; }),
                  (std::vector<int>{18, 13}));
        EXPECT_EQ(AnnotatedTags(*window, [](const auto& a) { return !a.note.empty(); }),
                  std::vector<int>{7});
        // A filter: the marks go with their rows.
        Click(Control<QAbstractButton>(window.get(), ids::main::kPriorityRadio));
        Click(Control<QAbstractButton>(window.get(), ids::main::kWarningCheck));
        Click(Control<QAbstractButton>(window.get(), ids::main::kInformationCheck));
        EXPECT_EQ(AnnotatedTags(*window, [](const auto& a) { return a.bookmark; }),
                  (std::vector<int>{18, 13}));
        window->reject();
    }
    // Restarted: the archive is offered again, and its marks come with it.
    const auto window = Start();
    ASSERT_FALSE(window->DesktopSettings().recentFiles.empty());
    EXPECT_EQ(window->DesktopSettings().recentFiles.front(), archiveName);
    OpenArchive(*window);
    EXPECT_EQ(AnnotatedTags(*window, [](const auto& a) { return a.acknowledged.has_value(); }),
              (std::vector<int>{17, 14}));
    window->EventList()->SelectRow(RowOfTag(*window, 7));
    EXPECT_EQ(window->Annotations().NoteEdit()->text(), QStringLiteral("relay K7 \u00E4 replaced"));
    EXPECT_NE(window->Annotations().MarksLabel()->text().indexOf(QStringLiteral("Note by")), -1);
    // The report lists the marked events.
    chooser.Answer(Path("station.html"));
    window->ServiceReport()->OnReport();
    const std::string page = ReadBytes(Path("station.html"));
    EXPECT_NE(page.find("Bookmarks, notes and acknowledgements"), std::string::npos);
    EXPECT_NE(page.find("relay K7 \xC3\xA4 replaced"), std::string::npos);
    window->reject();
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveBrowserTest,
                         ::testing::Values(EArchiveEngine::kSqlite, EArchiveEngine::kPostgres),
                         ArchiveEngineName);

// A PostgreSQL server that stops answering holds neither the window nor
// the user: Cancel ends the read at once, and once the server answers
// again the archive is read.
TEST_F(CGuiTest, AServerThatStopsAnsweringNeverHoldsTheWindow) {
    const CPostgresPassword password;
    const std::string name = CPostgresServer::Shared().NewDatabase();
    {
        auto archive = OpenEventArchive(name, EArchiveAccess::kWrite).Value();
        ASSERT_TRUE(
            archive->Add(BufferOf(PriorityRing(40, 1, 20, {192, 168, 0, 10})), TestSource()));
    }
    const std::string pidFile = CPostgresServer::Shared().DataDirectory() + "/postmaster.pid";
    const pid_t server = std::stoi(ReadBytes(pidFile));
    const auto window = Start();
    window->ArchiveBrowser().Read(name, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ArchiveBrowser().IsReading(); }, 20000));
    ASSERT_EQ(ShownTags(*window).size(), 20u);

    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    window->ArchiveBrowser().Update();
    EXPECT_TRUE(window->ArchiveBrowser().IsReading());
    // The window goes on: it repaints, and the list is the one before.
    QTest::qWait(300);
    EXPECT_TRUE(window->ArchiveBrowser().IsReading());
    EXPECT_EQ(ShownTags(*window).size(), 20u);
    Click(window->findChild<QPushButton*>(QStringLiteral("cancelArchiveRead")));
    EXPECT_FALSE(window->ArchiveBrowser().IsReading());
    ASSERT_EQ(::kill(server, SIGCONT), 0);

    window->ArchiveBrowser().Update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ArchiveBrowser().IsReading(); }, 20000));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(ShownTags(*window).size(), 20u);
    window->reject();
}

// Neither PGPASSWORD nor a password file: the password is asked for and
// used for the session; the settings file keeps the address alone. An
// address that holds a password is refused before anything is opened.
TEST_F(CGuiTest, APasswordIsAskedForAndNeverKept) {
    const std::string name = CPostgresServer::Shared().NewDatabase();
    {
        const CPostgresPassword password;
        auto archive = OpenEventArchive(name, EArchiveAccess::kWrite).Value();
        ASSERT_TRUE(
            archive->Add(BufferOf(PriorityRing(40, 1, 6, {192, 168, 0, 10})), TestSource()));
    }
    const CScopedEnvironment noPassword("PGPASSWORD", std::nullopt);
    const CScopedEnvironment noFile("PGPASSFILE", Path("no-such-pgpass"));
    const auto window = Start();
    std::vector<QString> asked;
    window->ArchiveBrowser().SetPasswordAsker(
        [&](QWidget*, const QString&, const QString& reason) -> std::optional<std::string> {
            asked.push_back(reason);
            return asked.size() == 1 ? std::string("wrong")
                                     : std::string(CPostgresServer::kPassword);
        });
    window->ArchiveBrowser().Read(name, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownTags(*window).size() == 6; }, 20000))
        << (messages.messages.empty() ? "" : messages.messages.front().text);
    // Asked twice: the first answer was refused.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(messages.messages.empty());
    // Update goes on with the session's password, asking nothing.
    window->ArchiveBrowser().Update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ArchiveBrowser().IsReading(); }, 20000));
    EXPECT_EQ(asked.size(), 2u);
    window->reject();
    const std::string settings = ReadBytes(SettingsPath());
    EXPECT_NE(settings.find(name), std::string::npos);
    EXPECT_EQ(settings.find(CPostgresServer::kPassword), std::string::npos);

    const auto again = Start();
    const std::string withPassword = "postgresql://quellon:secret@localhost/plant";
    again->ArchiveBrowser().Read(withPassword, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again->ArchiveBrowser().IsReading(); }, 20000));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("password"), std::string::npos);
    EXPECT_EQ(messages.messages[0].text.find("secret"), std::string::npos);
    again->reject();
}

}  // namespace

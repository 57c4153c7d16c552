// The plant overview (View -> Plant, quellon --plant) offscreen against both
// engines: an archive of several stations sorted by urgency and filtered,
// the plant watched against real FTP test servers with one that stops
// answering (red, with the time since) and comes back, the PostgreSQL
// server stopped and started while the overview watches, and a double click
// that opens a station's archived events in the main window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "archive_fixture.h"
#include "core/archive/add_source.h"
#include "gui/app/main_window_template.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/plant_table.h"
#include "gui/view/plant_window.h"
#include "gui_test_support.h"
#include "plant_fixture.h"

namespace {

constexpr int kWaitMs = 20000;

// Quiet, Warn, Error and Fatal stations, each with one Info event too.
const std::vector<std::pair<uint8_t, std::vector<CTestPlantEvent>>> kPlant = {
    {1, {{9, 0, 5}}},
    {2, {{9, 0, 5}, {10, 0, 8}}},
    {3, {{9, 0, 5}, {10, 0, 11}, {10, 5, 8}}},
    {4, {{9, 0, 5}, {10, 30, 14}}},
};

class PlantWindowTest : public CGuiTest, public ::testing::WithParamInterface<EArchiveEngine> {
  protected:
    PlantWindowTest() {
        watchSecond = std::chrono::milliseconds(20);
        watchPoll = std::chrono::milliseconds(10);
        ftpTimeout = std::chrono::milliseconds(2000);
        plantDayEnd = [] { return PlantTimeKey(17, 12); };
        archiveName = GetParam() == EArchiveEngine::kSqlite
                          ? folder.File("plant.db")
                          : CPostgresServer::Shared().NewDatabase();
    }

    // The archive and the interval the settings file keeps for the overview.
    void KeepPlant(const std::string& stations = {}) {
        WriteFile("program/quellon.ini", "[Desktop]\nPlantArchive=" + archiveName +
                                             "\nPlantStations=" + stations + "\nPlantInterval=1\n");
    }

    // Adds the stations of kPlant to the archive (station n from 10.0.0.n).
    void ArchivePlant() {
        CResult<std::unique_ptr<CEventArchive>> archive =
            OpenEventArchive(archiveName, EArchiveAccess::kWrite);
        ASSERT_TRUE(archive) << archive.Message().text;
        for (const auto& [last, events] : kPlant) {
            ASSERT_TRUE(archive.Value()->Add(
                BufferOf(PlantStationFile({10, 0, 0, last}, events)),
                FetchAddSource("10.0.0." + std::to_string(last), "E:\\Event.bin", 1'000)));
        }
    }

    static CPlantWindow* PlantOf(const CQuellonDlg& window) { return window.Plant().Window(); }

    // The station column of the table as it shows it now, top to bottom.
    static std::vector<std::string> ShownStations(const CQuellonDlg& window) {
        std::vector<std::string> names;
        const QAbstractItemModel* model = PlantOf(window)->Table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            names.push_back(model->index(row, kPlantStation).data().toString().toStdString());
        }
        return names;
    }

    // The row of the station in the table; -1 when it shows none.
    static int RowOf(const CQuellonDlg& window, const std::string& name) {
        const std::vector<std::string> names = ShownStations(window);
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }

    static QModelIndex Cell(const CQuellonDlg& window, const std::string& name, int column) {
        return PlantOf(window)->Table()->model()->index(RowOf(window, name), column);
    }

    CTempDir folder;
    std::string archiveName;
    CPostgresPassword password;
};

TEST_P(PlantWindowTest, TheArchivesStationsMostUrgentFirstAndFilteredByText) {
    ArchivePlant();
    {
        auto archive = OpenEventArchive(archiveName, EArchiveAccess::kWrite);
        // The press of 10.0.0.1 stopped answering: it comes first of all.
        const int64_t quiet = archive.Value()->Stations()->front().id;
        ASSERT_TRUE(archive.Value()->Store().RecordFetchState({"10.0.0.1", quiet, 2'000'000,
                                                               1'000'000, 2'000'000, false,
                                                               "CPU login not possible."}));
        // A station named with control characters, from a file.
        ASSERT_TRUE(archive.Value()->Add(BufferOf(PlantStationFile({10, 0, 0, 9}, {{9, 0, 5}})),
                                         TestSource(), "press\x1B[2J"));
    }
    plant = archiveName;
    const auto window = Start();
    ASSERT_NE(PlantOf(*window), nullptr);
    EXPECT_TRUE(PlantOf(*window)->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownStations(*window).size() == 5; }, kWaitMs));
    EXPECT_EQ(ShownStations(*window), (std::vector<std::string>{"10.0.0.1", "10.0.0.4", "10.0.0.3",
                                                                "10.0.0.2", "press\\x1B[2J"}));
    // Red, and said in words.
    const QModelIndex silent = Cell(*window, "10.0.0.1", kPlantReachable);
    EXPECT_TRUE(silent.data().toString().startsWith(QStringLiteral("\u2716 Not reachable since ")))
        << silent.data().toString().toStdString();
    const QColor fill = silent.data(Qt::BackgroundRole).value<QColor>();
    EXPECT_TRUE(fill.red() > 150 && fill.green() < 60) << fill.name().toStdString();
    EXPECT_EQ(silent.data(Qt::ToolTipRole).toString(), QStringLiteral("CPU login not possible."));
    EXPECT_EQ(Cell(*window, "10.0.0.3", kPlantError).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(Cell(*window, "10.0.0.3", kPlantWarn).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(Cell(*window, "10.0.0.2", kPlantReachable).data().toString(),
              QStringLiteral("\u2026 Not fetched yet"));
    EXPECT_EQ(Cell(*window, "press\\x1B[2J", kPlantReachable).data().toString(),
              QStringLiteral("\u2014 Files only, not fetched"));
    // The archive keeps the acknowledgements: new is what came since each
    // station's last one (none here yet: every event).
    EXPECT_TRUE(PlantOf(*window)->NewNote()->text().contains("since each station's last"));
    EXPECT_TRUE(Cell(*window, "10.0.0.4", kPlantFatal)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains("New since the last acknowledgement"));

    struct CCase {
        const char* filter;
        std::vector<std::string> shown;
    };
    for (const CCase& test : std::vector<CCase>{
             {"10.0.0.3", {"10.0.0.3"}},
             {"NOT REACHABLE", {"10.0.0.1"}},
             {"x1b", {"press\\x1B[2J"}},
             {"files only", {"press\\x1B[2J"}},
             {"", {"10.0.0.1", "10.0.0.4", "10.0.0.3", "10.0.0.2", "press\\x1B[2J"}},
         }) {
        PlantOf(*window)->FilterEdit()->setText(QString::fromLatin1(test.filter));
        EXPECT_EQ(ShownStations(*window), test.shown) << test.filter;
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_P(PlantWindowTest, TheWatchFetchesIntoTheArchiveAndAStationThatStopsTurnsRed) {
    const std::string boilerFile = PlantStationFile({10, 0, 0, 1}, {{9, 0, 14}});
    const CChangingStation boiler(std::vector<std::optional<std::string>>(2000, boilerFile),
                                  "E:\\Event.bin");
    // Answers three times, then not for twelve fetches, then again with an Error.
    std::vector<std::optional<std::string>> pressFiles(
        3, PlantStationFile({10, 0, 0, 2}, {{8, 0, 5}}));
    pressFiles.insert(pressFiles.end(), 12, std::nullopt);
    pressFiles.insert(pressFiles.end(), 2000,
                      PlantStationFile({10, 0, 0, 2}, {{8, 0, 5}, {11, 0, 11}}));
    const CChangingStation press(pressFiles, "E:\\Event.bin");
    const std::string list =
        WriteFile("plant.txt", "# the test plant\n127.0.0.1:" + std::to_string(boiler.Port()) +
                                   "\n127.0.0.1:" + std::to_string(press.Port()) + "  # press\n");
    KeepPlant();
    plant = list;
    const auto window = Start();
    ASSERT_NE(PlantOf(*window), nullptr);
    // Before the watch: the list's stations, not fetched yet.
    const std::string pressHost = "127.0.0.1:" + std::to_string(press.Port());
    EXPECT_EQ(ShownStations(*window).size(), 2u);
    EXPECT_EQ(boiler.Sessions(), 0);

    Click(PlantOf(*window)->WatchToggle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(*window, "10.0.0.2") >= 0; }, kWaitMs));
    // The press stops answering: it is named as the archive knows it (its
    // good fetches came first), red, said in words, and the first row.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Cell(*window, "10.0.0.2", kPlantReachable)
                .data()
                .toString()
                .startsWith(QStringLiteral("\u2716 Not reachable since "));
        },
        kWaitMs))
        << "the press never turned red";
    EXPECT_EQ(RowOf(*window, "10.0.0.2"), 0);
    EXPECT_GT(
        Cell(*window, "10.0.0.2", kPlantReachable).data(Qt::BackgroundRole).value<QColor>().red(),
        150);
    EXPECT_EQ(Cell(*window, "10.0.0.2", kPlantReachable).data(Qt::ToolTipRole).toString(),
              QStringLiteral("CPU login not possible."));
    EXPECT_EQ(RowOf(*window, pressHost), -1);
    EXPECT_EQ(Cell(*window, "10.0.0.2", kPlantStation).data(Qt::ToolTipRole).toString(),
              QString::fromStdString("Fetched from " + pressHost));
    EXPECT_TRUE(PlantOf(*window)->Summary()->text().contains(": 1 not reachable"));

    // And back, with its new Error counted from the archive.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return RowOf(*window, "10.0.0.2") >= 0 &&
                   Cell(*window, "10.0.0.2", kPlantError).data().toString() == "1";
        },
        kWaitMs));
    EXPECT_EQ(Cell(*window, "10.0.0.2", kPlantReachable).data().toString(),
              QStringLiteral("\u2714 Reachable"));
    EXPECT_EQ(Cell(*window, "10.0.0.1", kPlantFatal).data().toString(), QStringLiteral("1"));
    EXPECT_TRUE(messages.messages.empty());
    window->reject();
    // The list and the archive are kept for the next start.
    EXPECT_EQ(CIniFile::At(SettingsPath()).ReadString("Desktop", "PlantStations", ""), list);
    EXPECT_EQ(CIniFile::At(SettingsPath()).ReadString("Desktop", "PlantArchive", ""), archiveName);
}

TEST_P(PlantWindowTest, ADoubleClickOpensTheStationsArchivedEvents) {
    ArchivePlant();
    plant = archiveName;
    const auto window = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(*window, "10.0.0.3") >= 0; }, kWaitMs));
    QTableView* table = PlantOf(*window)->Table();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(PlantOf(*window)));
    const QRect cell = table->visualRect(Cell(*window, "10.0.0.3", kPlantStation));
    // A double click as the window system delivers it: press, release, and
    // the second press as a double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(cell.center()),
                      table->viewport()->mapToGlobal(QPointF(cell.center())), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &twice);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->EventList()->Rows().RowCount() == 3; }, kWaitMs))
        << WindowTitle(*window) << " " << messages.messages.size() << " "
        << (messages.messages.empty() ? "" : messages.messages[0].text) << " "
        << PlantOf(*window)->Summary()->text().toStdString() << " " << cell.x() << "," << cell.y();
    EXPECT_NE(WindowTitle(*window).find("10.0.0.3"), std::string::npos) << WindowTitle(*window);
    // As File -> Open Archive... lists it: the station's three events, newest first.
    EXPECT_EQ(ColumnTexts(*window, kColPrio), (std::vector<std::string>{"Warn", "Error", "Info"}));

    // A station named with control characters shows them as \xHH.
    {
        auto archive = OpenEventArchive(archiveName, EArchiveAccess::kWrite);
        ASSERT_TRUE(archive.Value()->Add(BufferOf(PlantStationFile({10, 0, 0, 9}, {{9, 0, 5}})),
                                         TestSource(), "press\x1B[2J"));
    }
    PlantOf(*window)->findChild<QPushButton*>(QStringLiteral("plantFetchNow"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(*window, "press\\x1B[2J") >= 0; }, kWaitMs));
    table->setCurrentIndex(Cell(*window, "press\\x1B[2J", kPlantStation));
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->EventList()->Rows().RowCount() == 1; }, kWaitMs));
    EXPECT_NE(WindowTitle(*window).find("<Station: press\\x1B[2J>"), std::string::npos)
        << WindowTitle(*window);
    EXPECT_TRUE(messages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PlantWindowTest,
                         ::testing::Values(EArchiveEngine::kSqlite, EArchiveEngine::kPostgres),
                         ArchiveEngineName);

// The PostgreSQL server stopped and started while the overview watches:
// the window goes on (the filter works meanwhile), it says the archive is
// unreachable, and once the server is back the new events are counted.
class PlantArchiveDown : public PlantWindowTest {};

TEST_P(PlantArchiveDown, TheOverviewSaysTheArchiveIsUnreachableAndRecovers) {
    // The station brings an Error after its tenth fetch.
    std::vector<std::optional<std::string>> files(10, PlantStationFile({10, 0, 0, 5}, {{8, 0, 5}}));
    files.insert(files.end(), 2000, PlantStationFile({10, 0, 0, 5}, {{8, 0, 5}, {11, 0, 11}}));
    const CChangingStation station(files, "E:\\Event.bin");
    const std::string list =
        WriteFile("plant.txt", "127.0.0.1:" + std::to_string(station.Port()) + "\n");
    KeepPlant(list);
    const auto window = Start();
    Command(window.get(), kCmdViewPlant)->trigger();
    ASSERT_NE(PlantOf(*window), nullptr);
    Click(PlantOf(*window)->WatchToggle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(*window, "10.0.0.5") >= 0; }, kWaitMs));

    CPostgresServer::Shared().Stop();
    QLabel* state = PlantOf(*window)->ArchiveState();
    const bool told = QTest::qWaitFor(
        [&] { return state->isVisible() && state->text().contains("The archive is unreachable"); },
        kWaitMs);
    // The window answers meanwhile.
    PlantOf(*window)->FilterEdit()->setText(QStringLiteral("no such station"));
    const size_t filtered = ShownStations(*window).size();
    PlantOf(*window)->FilterEdit()->clear();
    const int sessions = station.Sessions();
    const bool fetchedOn =
        QTest::qWaitFor([&] { return station.Sessions() > sessions + 2; }, kWaitMs);
    CPostgresServer::Shared().Start();
    ASSERT_TRUE(told) << state->text().toStdString();
    EXPECT_EQ(filtered, 0u);
    EXPECT_TRUE(fetchedOn);
    EXPECT_EQ(Cell(*window, "10.0.0.5", kPlantReachable).data().toString(),
              QStringLiteral("\u2714 Reachable"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !state->isVisible(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Cell(*window, "10.0.0.5", kPlantError).data().toString() == "1"; }, kWaitMs));
    EXPECT_TRUE(messages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PlantArchiveDown, ::testing::Values(EArchiveEngine::kPostgres),
                         ArchiveEngineName);

}  // namespace

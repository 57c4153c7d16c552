// The desktop program's watch adding every good fetch to the archive chosen
// in Options → Watch Archive..., against both engines and the real FTP test
// server whose file changes from fetch to fetch.
#include <QAction>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QTest>

#include "archive_fixture.h"
#include "core/config/ini_file.h"
#include "gui/app/main_window_template.h"
#include "gui/view/event_status_bar.h"
#include "gui_test_support.h"

namespace {

constexpr int kWatchCheck = 1101;
constexpr int kWatchArchiveCommand = kCmdWatchArchive;
constexpr int kFetchWaitMs = 10000;

class WatchArchiveTest : public CGuiTest, public ::testing::WithParamInterface<EArchiveEngine> {
  protected:
    WatchArchiveTest() {
        watchSecond = std::chrono::milliseconds(5);
        watchPoll = std::chrono::milliseconds(5);
    }

    // Chooses the archive in the dialog as the user does.
    void ChooseArchive(CQuellonDlg& window, const std::string& name) {
        const bool shown =
            WithModalDialog([&] { Command(&window, kWatchArchiveCommand)->trigger(); },
                            [&](QWidget& dialog) {
                                auto* input = qobject_cast<QInputDialog*>(&dialog);
                                ASSERT_NE(input, nullptr);
                                input->setTextValue(QString::fromStdString(name));
                                input->accept();
                            });
        ASSERT_TRUE(shown);
    }

    // The station's events the archive holds, and its gaps; -1 without it.
    std::pair<int64_t, int64_t> Archived(const std::string& name) {
        CResult<std::unique_ptr<CEventArchive>> archive =
            OpenEventArchive(name, EArchiveAccess::kRead);
        if (!archive) {
            return {-1, -1};
        }
        CResult<std::vector<CStationRecord>> stations = archive.Value()->Stations();
        if (!stations || stations->size() != 1) {
            return {-1, -1};
        }
        return {stations->front().events, stations->front().gaps};
    }

    CTempDir folder;
    CPostgresPassword password;
};

TEST_P(WatchArchiveTest, EveryGoodFetchGoesIntoTheChosenArchive) {
    std::vector<std::optional<std::string>> files = {
        TaggedRing(1, 3),     // Open CPU: no fetch of the watch
        TaggedRing(1, 5),     // 5 archived
        std::nullopt,         // not reachable
        TaggedRing(2, 7, 2),  // 6 and 7 came
    };
    // The ring turned before the last file: it shares nothing, a gap.
    files.insert(files.end(), 200, TaggedRing(30, 34, 2));
    const CChangingStation station(files);
    const std::string name = GetParam() == EArchiveEngine::kSqlite
                                 ? folder.File("plant.db")
                                 : CPostgresServer::Shared().NewDatabase();
    ftpPort = station.Port();
    {
        const auto window = Start();
        ChooseArchive(*window, name);
        OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
        Click(Control<QCheckBox>(window.get(), kWatchCheck));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Archived(name).first == 12; }, kFetchWaitMs));
        EXPECT_EQ(Archived(name).second, 1);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return window->StatusBar()->WatchLabel()->text().endsWith(
                    ", events may be missing before them");
            },
            kFetchWaitMs))
            << window->StatusBar()->WatchLabel()->text().toStdString();
        EXPECT_TRUE(
            window->StatusBar()->WatchLabel()->toolTip().startsWith("Archive: ring turned after "));
        EXPECT_TRUE(messages.messages.empty());
        window->reject();
    }
    // Kept for the next start; the events of each fetch once.
    EXPECT_EQ(CIniFile::At(SettingsPath()).ReadString("Desktop", "WatchArchive", ""), name);
    EXPECT_EQ(Start()->DesktopSettings().watchArchive, name);
    EXPECT_EQ(Archived(name).first, 12);
}

INSTANTIATE_TEST_SUITE_P(Engines, WatchArchiveTest,
                         ::testing::Values(EArchiveEngine::kSqlite, EArchiveEngine::kPostgres),
                         ArchiveEngineName);

class WatchArchiveChoice : public CGuiTest {};

// An archive that cannot take a fetch says so in the status bar, and the
// watch goes on; a password in an address is never kept.
TEST_F(WatchArchiveChoice, AnArchiveThatFailsSaysSoAndAPasswordIsNeverKept) {
    const CChangingStation station(std::vector<std::optional<std::string>>(50, TaggedRing(1, 3)));
    ftpPort = station.Port();
    watchSecond = std::chrono::milliseconds(5);
    watchPoll = std::chrono::milliseconds(5);
    const CTempDir folder;
    const auto window = Start();
    WithModalDialog([&] { Command(window.get(), kWatchArchiveCommand)->trigger(); },
                    [&](QWidget& dialog) {
                        auto* input = qobject_cast<QInputDialog*>(&dialog);
                        ASSERT_NE(input, nullptr);
                        input->setTextValue("postgresql://quellon:secret@localhost/plant");
                        input->accept();
                    });
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("a password in the archive's address would show"),
              std::string::npos);
    EXPECT_EQ(window->DesktopSettings().watchArchive, "");

    const std::string unwritable = folder.File("no such folder/plant.db");
    WithModalDialog(
        [&] { Command(window.get(), kWatchArchiveCommand)->trigger(); },
        [&](QWidget& dialog) {
            qobject_cast<QInputDialog*>(&dialog)->setTextValue(QString::fromStdString(unwritable));
            qobject_cast<QInputDialog*>(&dialog)->accept();
        });
    OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
    Click(Control<QCheckBox>(window.get(), kWatchCheck));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->StatusBar()->WatchLabel()->text().endsWith(", not archived"); },
        kFetchWaitMs));
    EXPECT_TRUE(window->StatusBar()->WatchLabel()->toolTip().startsWith("Archive "));
    EXPECT_TRUE(window->Watch().IsWatching());
    EXPECT_EQ(messages.messages.size(), 1u);
}

}  // namespace

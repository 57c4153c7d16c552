// The desktop program's own section of the settings file: after every
// other section, the others byte for byte as before, defaults without it,
// and recent files the file can give back as they are.
#include "core/session/desktop_settings.h"

#include <gtest/gtest.h>

#include "core/session/settings.h"
#include "temp_dir.h"

namespace {

class DesktopSettings : public ::testing::Test {
  protected:
    CIniFile File() const { return CIniFile(m_dir.Str(), "quellon.ini"); }
    std::string Path() const { return m_dir.File("quellon.ini"); }
    // The file as the program writes it with this section.
    std::string Written(const CDesktopSettings& desktop) const {
        CIniFile file = File();
        EXPECT_TRUE(
            SaveSettings(file, LoadSettings(file, "Dflt123"), DesktopSettingsEntries(desktop))
                .IsOk());
        return ReadBytes(Path());
    }
    CTempDir m_dir;
};

TEST_F(DesktopSettings, TheSectionIsAppendedAndTheRestStaysByteForByte) {
    // A file as the program wrote it before it had the section.
    CIniFile file = File();
    const CSettings settings = LoadSettings(file, "Dflt123");
    ASSERT_TRUE(SaveSettings(file, settings).IsOk());
    const std::string before = ReadBytes(Path());

    CDesktopSettings desktop;
    desktop.views[kViewDetails] = true;
    desktop.window = CWindowPlacement{10, 20, 1200, 700};
    desktop.recentFiles = {"/data/b.bin", "/data/a b.bin"};
    desktop.watchSeconds = 90;
    ASSERT_TRUE(
        SaveSettings(file, LoadSettings(file, "Dflt123"), DesktopSettingsEntries(desktop)).IsOk());
    const std::string after = ReadBytes(Path());
    ASSERT_EQ(after.rfind(before, 0), 0u) << after;
    EXPECT_EQ(
        after.substr(before.size()),
        "[Desktop]\r\nTimeline=1\r\nDetails=1\r\nFindMatchCase=0\r\nFindRegex=0\r\n"
        "WatchInterval=90\r\nWindowX=10\r\nWindowY=20\r\nWindowWidth=1200\r\nWindowHeight=700\r\n"
        "Recent1=/data/b.bin\r\nRecent2=/data/a b.bin\r\n");

    const CDesktopSettings loaded = LoadDesktopSettings(file);
    EXPECT_TRUE(loaded.views[kViewTimeline]);
    EXPECT_TRUE(loaded.views[kViewDetails]);
    EXPECT_FALSE(loaded.detailsHeight);
    EXPECT_EQ(loaded.window, desktop.window);
    EXPECT_EQ(loaded.recentFiles, desktop.recentFiles);
    EXPECT_EQ(loaded.watchSeconds, 90);
}

// The watch's archive: kept where one is chosen, and only a name the file
// gives back as it is.
TEST_F(DesktopSettings, TheWatchArchiveIsKeptWhereOneIsChosen) {
    CDesktopSettings desktop;
    const auto written = [&] { return Written(desktop); };
    EXPECT_EQ(written().find("WatchArchive"), std::string::npos);
    EXPECT_TRUE(ChooseWatchArchive(desktop, "postgresql://quellon@db.plant/quellon"));
    EXPECT_NE(written().find(
                  "WatchInterval=30\r\nWatchArchive=postgresql://quellon@db.plant/quellon\r\n"),
              std::string::npos);
    EXPECT_EQ(LoadDesktopSettings(File()).watchArchive, "postgresql://quellon@db.plant/quellon");
    EXPECT_FALSE(ChooseWatchArchive(desktop, "/plant\n.db"));
    EXPECT_EQ(desktop.watchArchive, "postgresql://quellon@db.plant/quellon");
    // None again: the key stays, empty, over the one before.
    EXPECT_TRUE(ChooseWatchArchive(desktop, ""));
    EXPECT_NE(written().find("WatchArchive=\r\n"), std::string::npos);
    EXPECT_EQ(LoadDesktopSettings(File()).watchArchive, "");
}

// The plant overview's archive and list: kept once chosen, and an interval
// the program would not offer gives the default.
TEST_F(DesktopSettings, ThePlantIsKeptOnceChosen) {
    CDesktopSettings desktop;
    const auto written = [&] { return Written(desktop); };
    EXPECT_EQ(written().find("Plant"), std::string::npos);
    EXPECT_FALSE(ChoosePlant(desktop, "/plant.db", "/list\r.txt"));
    EXPECT_FALSE(desktop.plantChosen);
    ASSERT_TRUE(ChoosePlant(desktop, "postgresql://quellon@db.plant/quellon", "/plant/list.txt"));
    desktop.plantSeconds = 120;
    EXPECT_NE(written().find("PlantArchive=postgresql://quellon@db.plant/quellon\r\n"
                             "PlantStations=/plant/list.txt\r\nPlantInterval=120\r\n"),
              std::string::npos);
    const CDesktopSettings loaded = LoadDesktopSettings(File());
    EXPECT_EQ(loaded.plantArchive, "postgresql://quellon@db.plant/quellon");
    EXPECT_EQ(loaded.plantStations, "/plant/list.txt");
    EXPECT_EQ(loaded.plantSeconds, 120);
    EXPECT_TRUE(loaded.plantChosen);
    for (const char* interval : {"0", "4", "86401", "x"}) {
        WriteBytes(Path(), std::string("[Desktop]\r\nPlantInterval=") + interval + "\r\n");
        EXPECT_EQ(LoadDesktopSettings(File()).plantSeconds, kDefaultWatchSeconds) << interval;
    }
}

TEST_F(DesktopSettings, DefaultsWhereTheFileSaysNothingUseful) {
    WriteBytes(Path(),
               "[Desktop]\r\nTimeline=7\r\nDetails=\r\nWindowWidth=-3\r\nWindowHeight=500\r\n"
               "Recent1=\r\nRecent2=/x.bin\r\nRecent3=/x.bin\r\nRecent11=/too-many.bin\r\n");
    const CDesktopSettings loaded = LoadDesktopSettings(File());
    EXPECT_TRUE(loaded.views[kViewTimeline]);
    EXPECT_FALSE(loaded.views[kViewDetails]);
    EXPECT_FALSE(loaded.window);
    EXPECT_EQ(loaded.recentFiles, std::vector<std::string>{"/x.bin"});
    EXPECT_FALSE(LoadDesktopSettings(CIniFile(m_dir.Str(), "missing.ini")).window);
    EXPECT_EQ(loaded.watchSeconds, kDefaultWatchSeconds);
}

TEST_F(DesktopSettings, AWatchIntervalOutsideWhatTheProgramOffersGivesTheDefault) {
    const struct {
        const char* value;
        int seconds;
    } cases[] = {{"5", 5},  {"86400", 86400}, {"4", 30}, {"86401", 30},
                 {"0", 30}, {"-30", 30},      {"", 30},  {"ten", 30}};
    for (const auto& c : cases) {
        WriteBytes(Path(), std::string("[Desktop]\r\nWatchInterval=") + c.value + "\r\n");
        EXPECT_EQ(LoadDesktopSettings(File()).watchSeconds, c.seconds) << c.value;
    }
}

TEST_F(DesktopSettings, TheDetailsHeightIsKeptBesideTheirFlagOnceTheUserGaveOne) {
    CDesktopSettings desktop;
    desktop.detailsHeight = 240;
    CIniFile file = File();
    ASSERT_TRUE(file.WriteStrings(DesktopSettingsEntries(desktop)));
    EXPECT_EQ(ReadBytes(Path()),
              "[Desktop]\r\nTimeline=1\r\nDetails=0\r\nDetailsHeight=240\r\n"
              "FindMatchCase=0\r\nFindRegex=0\r\nWatchInterval=30\r\n");
    EXPECT_EQ(LoadDesktopSettings(file).detailsHeight, 240);

    // A height that is no height gives the details' own; "12px" reads as 12,
    // as every number of the settings file does.
    const struct {
        const char* value;
        std::optional<int> height;
    } cases[] = {
        {"1", 1},           {"12px", 12},          {"0", std::nullopt}, {"-40", std::nullopt},
        {"", std::nullopt}, {"tall", std::nullopt}};
    for (const auto& c : cases) {
        WriteBytes(Path(), std::string("[Desktop]\r\nDetailsHeight=") + c.value + "\r\n");
        EXPECT_EQ(LoadDesktopSettings(File()).detailsHeight, c.height) << c.value;
    }
}

TEST_F(DesktopSettings, RecentFilesAreTheLastTenEachOnce) {
    CDesktopSettings desktop;
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(RememberRecentFile(desktop, "/f" + std::to_string(i) + ".bin"));
    }
    ASSERT_EQ(desktop.recentFiles.size(), kRecentFileCount);
    EXPECT_EQ(desktop.recentFiles.front(), "/f11.bin");
    EXPECT_EQ(desktop.recentFiles.back(), "/f2.bin");
    EXPECT_TRUE(RememberRecentFile(desktop, "/f5.bin"));
    EXPECT_EQ(desktop.recentFiles.front(), "/f5.bin");
    EXPECT_EQ(desktop.recentFiles.size(), kRecentFileCount);
    EXPECT_EQ(std::count(desktop.recentFiles.begin(), desktop.recentFiles.end(), "/f5.bin"), 1);

    // Paths the file could not give back as they are stay out of the list.
    const std::vector<std::string> before = desktop.recentFiles;
    for (const std::string& odd : {std::string("/a\nb.bin"), std::string("/a\rb.bin"),
                                   std::string(300, 'x'), std::string()}) {
        EXPECT_FALSE(RememberRecentFile(desktop, odd));
    }
    EXPECT_EQ(desktop.recentFiles, before);

    // Blanks at the ends and quotes come back as they were.
    CDesktopSettings odd;
    for (const std::string& path :
         {std::string(" /lead.bin"), std::string("/trail.bin "), std::string("\"/q.bin\"")}) {
        EXPECT_TRUE(RememberRecentFile(odd, path));
    }
    CIniFile file = File();
    ASSERT_TRUE(file.WriteStrings(DesktopSettingsEntries(odd)));
    EXPECT_EQ(LoadDesktopSettings(file).recentFiles, odd.recentFiles);
}

}  // namespace

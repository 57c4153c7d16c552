// The two layouts on real directory trees: a program folder of its own
// (portable), and a fake prefix with bin/ and share/quellon whose user
// folders lie where the XDG variables point (installed).
#include "core/session/file_layout.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/session/settings.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A path in the system's own spelling of separators, so that expectations
// written with "/" hold on Windows too.
std::string Spelled(const std::string& path) {
    return fs::path(path).make_preferred().string();
}
std::vector<std::string> Spelled(std::vector<std::string> paths) {
    for (std::string& path : paths) {
        path = Spelled(path);
    }
    return paths;
}

class FileLayout : public ::testing::Test {
  protected:
    // <temp>/prefix/bin and <temp>/prefix/share/quellon, a home and the
    // three XDG folders beside them.
    void SetUp() override {
        fs::create_directories(Prefix() / "bin");
        fs::create_directories(Share());
    }
    fs::path Prefix() const { return m_dir.Path() / "prefix"; }
    fs::path Share() const { return Prefix() / "share" / "quellon"; }
    std::string Temp(const char* name) const { return m_dir.File(name); }

    CLayoutInputs Installed() const {
        CLayoutInputs inputs;
        inputs.programDirectory = (Prefix() / "bin").string();
        inputs.home = Temp("home");
        inputs.xdgDataHome = Temp("data");
        inputs.xdgConfigHome = Temp("config");
        inputs.xdgCacheHome = Temp("cache");
        return inputs;
    }

    CTempDir m_dir;
};

TEST_F(FileLayout, PortableKeepsEverythingInTheProgramDirectory) {
    // Neither a folder of another name nor a "bin" without the share folder
    // beside it is an installed program: the build tree's build/release/bin is
    // such a folder.
    fs::create_directories(m_dir.Path() / "stick" / "Orvanel");
    fs::create_directories(m_dir.Path() / "build" / "bin");
    fs::create_directories(m_dir.Path() / "build" / "share");
    for (const fs::path& program :
         {m_dir.Path() / "stick" / "Orvanel", m_dir.Path() / "build" / "bin"}) {
        CLayoutInputs inputs = Installed();
        inputs.programDirectory = program.string();
        inputs.portableSettingsName = "quellon.ini";
        const CFileLayout layout = CFileLayout::Decide(inputs);
        const std::string dir = program.string();
        EXPECT_EQ(layout.Kind(), ELayoutKind::kPortable) << dir;
        EXPECT_EQ(layout.Prefix(), "") << dir;
        EXPECT_EQ(Spelled(layout.Catalog().Directories()), Spelled(std::vector<std::string>{dir}));
        EXPECT_EQ(Spelled(layout.Help().Directories()), Spelled(std::vector<std::string>{dir}));
        EXPECT_EQ(Spelled(layout.SettingsFile()), Spelled(dir + "/quellon.ini"));
        EXPECT_EQ(Spelled(layout.FetchDirectory()), Spelled(dir));
        EXPECT_EQ(Spelled(layout.DeploymentDirectory()), Spelled(dir));
        EXPECT_EQ(Spelled(layout.UserCatalogDirectory()), Spelled(dir));
        EXPECT_EQ(Spelled(layout.AnnotationsFile()), Spelled(dir + "/annotations.tsv"));
    }
    // The desktop program's settings file carries the program's own name.
    CLayoutInputs renamed = Installed();
    renamed.programDirectory = Temp("stick");
    renamed.portableSettingsName = "Quellon.old.ini";
    EXPECT_EQ(Spelled(CFileLayout::Decide(renamed).SettingsFile()),
              Spelled(Temp("stick") + "/Quellon.old.ini"));
}

TEST_F(FileLayout, InstalledReadsThePrefixAndKeepsTheUsersFilesInTheXdgFolders) {
    const CFileLayout layout = CFileLayout::Decide(Installed());
    EXPECT_EQ(layout.Kind(), ELayoutKind::kInstalled);
    EXPECT_EQ(layout.Prefix(), Prefix().string());
    const std::vector<std::string> shared = {Temp("data") + "/quellon", Share().string()};
    EXPECT_EQ(Spelled(layout.Catalog().Directories()), Spelled(shared));
    EXPECT_EQ(Spelled(layout.Help().Directories()), Spelled(shared));
    EXPECT_EQ(Spelled(layout.UserCatalogDirectory()), Spelled(Temp("data") + "/quellon"));
    EXPECT_EQ(Spelled(layout.AnnotationsFile()),
              Spelled(Temp("data") + "/quellon/annotations.tsv"));
    EXPECT_EQ(Spelled(layout.SettingsFile()), Spelled(Temp("config") + "/quellon/quellon.ini"));
    EXPECT_EQ(Spelled(layout.FetchDirectory()), Spelled(Temp("cache") + "/quellon"));
    EXPECT_EQ(Spelled(layout.DeploymentDirectory()), Spelled(Prefix().string() + "/etc/quellon"));
}

TEST_F(FileLayout, WithoutXdgVariablesTheUsersFilesLieBelowHome) {
    CLayoutInputs inputs = Installed();
    inputs.xdgDataHome.clear();
    inputs.xdgConfigHome.clear();
    inputs.xdgCacheHome.clear();
    const CFileLayout layout = CFileLayout::Decide(inputs);
    EXPECT_EQ(Spelled(layout.UserCatalogDirectory()),
              Spelled(Temp("home") + "/.local/share/quellon"));
    EXPECT_EQ(Spelled(layout.SettingsFile()),
              Spelled(Temp("home") + "/.config/quellon/quellon.ini"));
    EXPECT_EQ(Spelled(layout.FetchDirectory()), Spelled(Temp("home") + "/.cache/quellon"));

    // Without any home the user's files stay beside the program, where a
    // failed save names its path; the catalogue is the installed one.
    inputs.home.clear();
    const CFileLayout homeless = CFileLayout::Decide(inputs);
    const std::string bin = (Prefix() / "bin").string();
    EXPECT_EQ(homeless.Kind(), ELayoutKind::kInstalled);
    EXPECT_EQ(Spelled(homeless.Catalog().Directories()),
              Spelled(std::vector<std::string>{Share().string()}));
    EXPECT_EQ(Spelled(homeless.SettingsFile()), Spelled(bin + "/quellon.ini"));
    EXPECT_EQ(Spelled(homeless.FetchDirectory()), Spelled(bin));
}

TEST_F(FileLayout, TheDeploymentFileLiesInTheSystemConfigurationOfThePrefix) {
    // /usr keeps it in /etc, also unpacked below another root; any other
    // prefix in its own etc.
    struct CCase {
        fs::path prefix;
        fs::path deployment;
    };
    const CCase cases[] = {
        {m_dir.Path() / "root" / "usr", m_dir.Path() / "root" / "etc" / "quellon"},
        {m_dir.Path() / "usr" / "local", m_dir.Path() / "usr" / "local" / "etc" / "quellon"},
        {m_dir.Path() / "opt" / "orvanel", m_dir.Path() / "opt" / "orvanel" / "etc" / "quellon"},
    };
    for (const CCase& c : cases) {
        fs::create_directories(c.prefix / "bin");
        fs::create_directories(c.prefix / "share" / "quellon");
        CLayoutInputs inputs = Installed();
        inputs.programDirectory = (c.prefix / "bin").string();
        EXPECT_EQ(Spelled(CFileLayout::Decide(inputs).DeploymentDirectory()),
                  Spelled(c.deployment.string()));
    }
}

TEST_F(FileLayout, ACatalogueDirectoryNamedForAScriptIsTheOnlyOneInEitherLayout) {
    CLayoutInputs installed = Installed();
    installed.catalogDirectory = Temp("station-7");
    const CFileLayout fromInstalled = CFileLayout::Decide(installed);
    EXPECT_EQ(Spelled(fromInstalled.Catalog().Directories()),
              Spelled(std::vector<std::string>{Temp("station-7")}));
    // Only the catalogue: the help and the settings stay where they were.
    EXPECT_EQ(Spelled(fromInstalled.Help().Directories().back()), Spelled(Share().string()));
    EXPECT_EQ(Spelled(fromInstalled.SettingsFile()),
              Spelled(Temp("config") + "/quellon/quellon.ini"));

    CLayoutInputs portable = installed;
    portable.programDirectory = Temp("stick");
    EXPECT_EQ(CFileLayout::Decide(portable).Catalog().Directories(),
              std::vector<std::string>{Temp("station-7")});
}

TEST_F(FileLayout, TheUsersClassFilesStandInFrontOfTheInstalledOnesFileByFile) {
    WriteBytes((Share() / "ClassId.ini").string(), "[TaskId]\r\ntask0=SysMon\r\ntask1=Ftp\r\n");
    WriteBytes((Share() / "Class0.ini").string(), "[EventClass0]\r\nmsg1=Installed start\r\n");
    WriteBytes((Share() / "Class1.ini").string(), "[EventClass1]\r\nmsg5=Installed module\r\n");
    const CFileLayout layout = CFileLayout::Decide(Installed());
    fs::create_directories(layout.UserCatalogDirectory());
    WriteBytes(layout.UserCatalogDirectory() + "/Class1.ini",
               "[EventClass1]\r\nmsg5=Station 7 module\r\n");

    CEventTextCatalog catalog(layout.Catalog());
    catalog.LoadTaskList();
    EXPECT_EQ(catalog.GetTaskList(),
              (std::vector<std::string>{"SysMon", "Ftp", "<< not available >>"}));
    EXPECT_EQ(catalog.GetEventText(0x0001, "none"), "Installed start");
    EXPECT_EQ(catalog.GetEventText(0x0405, "none"), "Station 7 module");
    EXPECT_EQ(catalog.TakeSnapshot().GetEventText(0x0405), "Station 7 module");
    // A file dropped in while the program runs shows at the next lookup.
    WriteBytes(layout.UserCatalogDirectory() + "/Class0.ini",
               "[EventClass0]\r\nmsg1=Station 7 start\r\n");
    EXPECT_EQ(catalog.GetEventText(0x0001, "none"), "Station 7 start");
    // A folder of the name is no class file: the installed one stays in force.
    fs::create_directories(layout.UserCatalogDirectory() + "/Class3.ini");
    WriteBytes((Share() / "Class3.ini").string(), "[EventClass3]\r\nmsg5=Installed system\r\n");
    EXPECT_EQ(catalog.GetEventText(0x0C05, "none"), "Installed system");
}

#if !defined(_WIN32)
// POSIX rights and the umask: Windows keeps a folder private by its access
// list, which the user's profile folder already gives.
fs::perms PermissionsOf(const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::all;
}

TEST_F(FileLayout, TheFirstSaveMakesTheUsersPrivateSettingsFolder) {
    const CFileLayout layout = CFileLayout::Decide(Installed());
    const fs::path settings(layout.SettingsFile());
    ASSERT_FALSE(fs::exists(settings.parent_path()));
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(layout.PrepareSettingsDirectory());
    CIniFile file = CIniFile::At(layout.SettingsFile());
    const bool saved = SaveSettings(file, LoadSettings(file, "Dflt123")).IsOk();
    ASSERT_TRUE(layout.PrepareFetchDirectory());
    ::umask(oldMask);
    ASSERT_TRUE(saved);
    // The folder and the XDG folder above it, which did not exist either.
    EXPECT_EQ(PermissionsOf(settings.parent_path()), fs::perms::owner_all);
    EXPECT_EQ(PermissionsOf(settings.parent_path().parent_path()), fs::perms::owner_all);
    EXPECT_EQ(PermissionsOf(settings), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(PermissionsOf(layout.FetchDirectory()), fs::perms::owner_all);
}

TEST(PrivateDirectory, AnExistingFolderStaysAsItIsAndAFileInTheWayFails) {
    CTempDir dir;
    const fs::path shared = dir.Path() / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(EnsurePrivateDirectory(shared.string()));
    EXPECT_EQ(PermissionsOf(shared),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

    WriteBytes(dir.File("file"), "x");
    EXPECT_FALSE(EnsurePrivateDirectory(dir.File("file")));
    EXPECT_FALSE(EnsurePrivateDirectory(dir.File("file") + "/below"));
    EXPECT_FALSE(EnsurePrivateDirectory(""));
    // A link to a folder is that folder.
    fs::create_directory_symlink(shared, dir.Path() / "link");
    EXPECT_TRUE(EnsurePrivateDirectory(dir.File("link")));
}
#endif  // !defined(_WIN32)

}  // namespace

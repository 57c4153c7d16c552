// quellon-cli installed: the program in <root>/usr/bin beside
// <root>/usr/share/quellon, the user's folders where the XDG variables point,
// the deployment file in <root>/etc/quellon; and a catalogue named for a
// script with --catalog or QUELLON_CATALOG.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "ftp_test_server.h"

namespace fs = std::filesystem;

namespace {

// Runs a copy of the program from a temporary prefix and checks which catalogue, settings and
// password it picks up there. The fixture first lets CliFixture write catalogue and program into
// one directory, then copies them to usr/bin and usr/share/quellon. RunInstalled starts that copy
// under Environment, which points the home and XDG folders into a second directory. Csv cuts the
// export down to Name and Text, so a test can see whose texts or whose separator was used. The
// tests place or remove files between runs, so the order of their steps matters.
const char* const kCatalogNames[] = {"ClassId.ini", "Class0.ini", "Class1.ini", "Class2.ini",
                                     "Class3.ini"};

class CliInstalled : public CliFixture {
  protected:
    // The base SetUp has to come first: it writes the catalogue into dir and the program that is
    // copied here. The directories are made before copying because copy_file does not create
    // parents, and it throws if one of the listed files is missing.
    void SetUp() override {
        CliFixture::SetUp();
        fs::create_directories(Usr() / "bin");
        fs::create_directories(Share());
        installed = (Usr() / "bin" / "quellon-cli").string();
        fs::copy_file(program, installed);
        for (const char* name : kCatalogNames) {
            fs::copy_file(dir.File(name), Share() / name);
        }
    }
    fs::path Usr() const { return root.Path() / "usr"; }
    fs::path Share() const { return Usr() / "share" / "quellon"; }
    // Both paths must agree with XDG_DATA_HOME and XDG_CONFIG_HOME in Environment. SetUp leaves
    // them uncreated, so a test without its own file sees only the installed state.
    std::string UserCatalog() const { return user.File("data/quellon"); }
    std::string UserSettings() const { return user.File("config/quellon/quellon.ini"); }

    // The user's environment: a home and XDG folders of the test's own, no
    // catalogue named.
    std::vector<std::string> Environment(std::vector<std::string> more = {}) const {
        // An entry without '=' takes the variable away, so a catalogue or password set in the
        // shell that runs the tests cannot change the results.
        std::vector<std::string> environment = {"HOME=" + user.File("home"),
                                                "XDG_DATA_HOME=" + user.File("data"),
                                                "XDG_CONFIG_HOME=" + user.File("config"),
                                                "XDG_CACHE_HOME=" + user.File("cache"),
                                                "QUELLON_CATALOG",
                                                "QUELLON_FTP_PASSWORD"};
        // A test's entries go last, after the default for the same variable. The settings test
        // relies on this to replace or remove XDG_CONFIG_HOME.
        environment.insert(environment.end(), more.begin(), more.end());
        return environment;
    }
    CProcessResult RunInstalled(std::vector<std::string> args,
                                std::vector<std::string> more = {}) const {
        args.insert(args.begin(), installed);
        return RunProcess(args, Environment(std::move(more)));
    }
    // Uses EXPECT because an ASSERT cannot return from a function with a result. The empty error
    // output is part of the check, so a catalogue warning fails the calling test too.
    std::string Csv(const std::vector<std::string>& more = {}) const {
        const CProcessResult result =
            RunInstalled({"export", eventFile, "--csv", "-", "--columns", "Name,Text"}, more);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return result.out;
    }

    // Two separate trees: the prefix with usr and etc, and the folders of the user.
    CTempDir root, user;
    std::string installed;
};

TEST_F(CliInstalled, ReadsTheInstalledCatalogueAndTheUsersOwnFileByFile) {
    // The state before any file of the user's exists, as the base for the changes below.
    const std::string shipped = Csv();
    EXPECT_NE(shipped.find("Supervisor;Cpu started\r\n"), std::string::npos) << shipped;
    EXPECT_NE(shipped.find("IoScan;Module missing\r\n"), std::string::npos) << shipped;

    // A station's own class file, dropped in without root: that file's texts
    // change, the others stay the installed ones.
    fs::create_directories(UserCatalog());
    // msg7 of class 1 is the text of the fixture's Error event, so just that row may change. The
    // task names still come from the installed ClassId.ini.
    WriteBytes(UserCatalog() + "/Class1.ini", "[EventClass1]\r\nmsg7=Station 7: module gone\r\n");
    const std::string own = Csv();
    EXPECT_NE(own.find("IoScan;Station 7: module gone\r\n"), std::string::npos) << own;
    EXPECT_NE(own.find("Supervisor;Cpu started\r\n"), std::string::npos) << own;
    EXPECT_NE(own.find("Ethernet;Wire break\r\n"), std::string::npos) << own;
    // Nothing beside the program is read once it is installed.
    WriteBytes((Usr() / "bin" / "Class0.ini").string(), "[EventClass0]\r\nmsg1=Beside\r\n");
    // The user has no Class0.ini at this point, so a program that read its own directory would
    // show this text for the first event.
    EXPECT_EQ(Csv().find("Beside"), std::string::npos);
}

TEST_F(CliInstalled, TheSettingsAreTheUsersOwnNotTheOnesBesideTheProgram) {
    // Each settings file in this test has a separator of its own (#, comma, plus), so the row
    // itself tells which file was read. The semicolon expected here is the default.
    WriteBytes((Usr() / "bin" / "quellon.ini").string(), "[export]\r\nSepCsv=#\r\n");
    EXPECT_NE(Csv().find("Supervisor;Cpu started"), std::string::npos);
    fs::create_directories(fs::path(UserSettings()).parent_path());
    WriteBytes(UserSettings(), "[export]\r\nSepCsv=,\r\n");
    EXPECT_NE(Csv().find("Supervisor,Cpu started"), std::string::npos);

    // Without XDG_CONFIG_HOME (and a relative one counts as none, as the XDG
    // rules say) the settings lie below the home directory.
    const std::string home = user.File("home/.config/quellon/quellon.ini");
    fs::create_directories(fs::path(home).parent_path());
    WriteBytes(home, "[export]\r\nSepCsv=+\r\n");
    // The comma file still lies in the XDG folder. Getting a plus shows that the folder is no
    // longer consulted once the variable is gone.
    EXPECT_NE(Csv({"XDG_CONFIG_HOME"}).find("Supervisor+Cpu started"), std::string::npos);
    EXPECT_NE(Csv({"XDG_CONFIG_HOME=relative/config"}).find("Supervisor+Cpu started"),
              std::string::npos);
}

TEST_F(CliInstalled, AMissingCatalogueNamesEveryPlaceItWasLookedFor) {
    // One missing file is enough for the warning, but the exit status stays 0 and the events are
    // still shown.
    fs::remove(Share() / "Class2.ini");
    const CProcessResult result = RunInstalled({"show", eventFile});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "quellon-cli: warning: event text catalogue not found in " +
                              UserCatalog() + " or " + Share().string() +
                              " (Class2.ini); event texts and task names are missing\n");
}

TEST_F(CliInstalled, ACatalogueNamedForAScriptIsTheOnlyOneRead) {
    CTempDir station;
    // Only two of the five files exist here, so a text from another class could come only from the
    // installed catalogue.
    WriteBytes(station.File("ClassId.ini"), "[TaskId]\r\ntask0=Main\r\n");
    WriteBytes(station.File("Class0.ini"), "[EventClass0]\r\nmsg1=Station start\r\n");
    CTempDir other;
    // Without a ClassId.ini there are no task names, which is why the third case expects "<< not
    // available >>" as the name.
    WriteBytes(other.File("Class0.ini"), "[EventClass0]\r\nmsg1=Other start\r\n");
    struct CCase {
        const char* what;
        std::vector<std::string> args, environment;
        const char* line;
    };
    const CCase cases[] = {
        {"--catalog", {"--catalog", station.Str()}, {}, "Main;Station start\r\n"},
        {"QUELLON_CATALOG", {}, {"QUELLON_CATALOG=" + station.Str()}, "Main;Station start\r\n"},
        {"--catalog before QUELLON_CATALOG",
         {"--catalog", other.Str()},
         {"QUELLON_CATALOG=" + station.Str()},
         "<< not available >>;Other start\r\n"},
    };
    for (const CCase& c : cases) {
        std::vector<std::string> args = {"export", eventFile,   "--csv",
                                         "-",      "--columns", "Name,Text"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CProcessResult result = RunInstalled(args, c.environment);
        EXPECT_EQ(result.exitCode, 0) << c.what << ": " << result.err;
        EXPECT_NE(result.out.find(c.line), std::string::npos) << c.what << ": " << result.out;
        // The installed texts are not mixed in.
        EXPECT_EQ(result.out.find("Module missing"), std::string::npos) << c.what;
    }
    // In the portable layout too.
    const CProcessResult portable = Run({"show", eventFile, "--catalog", station.Str()});
    // Run starts the fixture's program with a full catalogue beside it, and still the named
    // directory alone is used. Its three absent files are listed in one warning.
    EXPECT_NE(portable.out.find("Station start"), std::string::npos) << portable.out;
    EXPECT_NE(portable.err.find("not found in " + station.Str() +
                                " (Class1.ini, Class2.ini, Class3.ini)"),
              std::string::npos)
        << portable.err;
}

TEST_F(CliInstalled, ACatalogueDirectoryThatIsNoneIsBadUsage) {
    // Two ways of not being a directory: a path that does not exist and a path that is a regular
    // file.
    const struct {
        std::vector<std::string> args, environment;
        std::string message;
    } cases[] = {
        {{"--catalog", root.File("none")},
         {},
         "quellon-cli: --catalog: '" + root.File("none") + "' is not a directory\n"},
        {{},
         {"QUELLON_CATALOG=" + eventFile},
         "quellon-cli: QUELLON_CATALOG '" + eventFile + "' is not a directory\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"show", eventFile};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CProcessResult result = RunInstalled(args, c.environment);
        EXPECT_EQ(result.exitCode, 2);
        // Compares just the message before the usage text. Without "Usage:" find returns npos and
        // the whole error output is compared.
        EXPECT_EQ(result.err.substr(0, result.err.find("Usage:")), c.message);
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CliInstalled, FetchLogsOnWithTheUsersPasswordOrTheDeploymentsDefault) {
    CTempDir stationFiles;
    WriteBytes(stationFiles.File("E:\\CpuEventRam_cr.bin"), std::string(64, '\x11'));
    // Two accounts with different passwords, so a login succeeds only if the right source was
    // read.
    CFtpTestServer server(stationFiles.Str(), {}, {"service:Dflt123", "other:secret"});
    const std::string output = user.File("fetched.bin");
    // Names no password, and Environment removes the password variable, so it can come only from
    // the files written below.
    const auto fetch = [&](const char* userName) {
        return RunInstalled({"fetch", "--host", "127.0.0.1", "--port",
                             std::to_string(server.Port()), "--user", userName, "--file", "CR",
                             "--output", output});
    };
    // No settings of the user's: the deployment's default password, from the
    // system configuration of the prefix /usr.
    fs::create_directories(root.Path() / "etc" / "quellon");
    WriteBytes(root.File("etc/quellon/deployment.ini"), "[FTP]\r\nDefaultPassword=Dflt123\r\n");
    CProcessResult result = fetch("service");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(output), std::string(64, '\x11'));

    // The stored form of "secret" with the one-byte key 0x01 in the user's settings.
    fs::create_directories(fs::path(UserSettings()).parent_path());
    WriteBytes(UserSettings(), "[Setting]\r\nFtpPswd=08,01,72,64,62,73,64,75\r\n");
    // The deployment file is still in place, so this login shows that the user's own password goes
    // before the default.
    result = fetch("other");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> commands = server.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "PASS Dflt123"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "PASS secret"), commands.end());
}

}  // namespace

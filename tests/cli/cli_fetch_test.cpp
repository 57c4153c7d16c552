// quellon-cli fetch against a real FTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>

#include "ftp_test_server.h"
#include "process.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class CliFetch : public ::testing::Test {
  protected:
    void SetUp() override {
        program = programDir.File("quellon-cli");
        fs::copy_file(QUELLON_CLI_PATH, program);
        history = std::string(5000, '\0');
        for (size_t i = 0; i < history.size(); ++i) {
            history[i] = static_cast<char>(i * 7 + (i >> 5));  // CR and LF among them
        }
        WriteBytes(station.File("E:\\CpuEventRam_cr.bin"), history);
        WriteBytes(station.File("E:\\AllEventRam_ar.bin"), history + "AR");
    }

    CProcessResult Fetch(const CFtpTestServer& server, std::vector<std::string> extra,
                         std::vector<std::string> environment = {"QUELLON_FTP_PASSWORD=secret"}) {
        std::vector<std::string> args = {program,     "fetch",  "--host",
                                         "127.0.0.1", "--port", std::to_string(server.Port()),
                                         "--output",  output};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProcess(args, environment);
    }

    CTempDir programDir, station, outDir;
    std::string program, history;
    std::string output = outDir.File("fetched.bin");
};

TEST_F(CliFetch, SavesTheStationFileByteForByte) {
    CFtpTestServer server(station.Str());
    CProcessResult result = Fetch(server, {"--user", "service", "--file", "CR"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(output), history);
    const std::vector<std::string> commands = server.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "USER service");
    EXPECT_EQ(commands[1], "PASS secret");
    EXPECT_EQ(commands.back(), "QUIT");
    // Only the output lands beside it; no "diag.tmp", nothing in the program directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(outDir.Path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(programDir.File("diag.tmp")));

    // The complete history falls back to its second name.
    result = Fetch(server, {"--user", "service", "--file", "ar"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(output), history + "AR");
}

TEST_F(CliFetch, PasswordFromTheSettingsBesideTheProgram) {
    // The stored form of "secret" with the one-byte key 0x01.
    WriteBytes(programDir.File("quellon.ini"), "[Setting]\r\nFtpPswd=08,01,72,64,62,73,64,75\r\n");
    CFtpTestServer server(station.Str());
    const CProcessResult result = Fetch(server, {"--user", "service", "--file", "CR"}, {});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(server.Commands()[1], "PASS secret");
}

// Each message names the output it was for, so a loop over many stations
// tells which one failed.
TEST_F(CliFetch, FailuresPrintTheMessageAndExitWithOne) {
    CFtpTestServer server(station.Str());
    const std::string prefix = "quellon-cli: " + output + ": ";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--user", "service", "--file", "SF"},
         prefix + "No data transfered from \ncpu : 127.0.0.1\nfile:\nB:\\SocEventFlash_sf.bin\n"
                  "quellon-cli: the station refused \"RETR B:\\SocEventFlash_sf.bin\": "
                  "550 No such file or directory.\n"},
        {{"--user", "nobody", "--file", "CR"}, prefix + "CPU login not possible.\n"},
        {{"--user", "service\r\nDELE E:\\Event.bin", "--file", "CR"},
         prefix + "CPU login not possible.\n"},
    };
    for (const auto& c : cases) {
        const CProcessResult result = Fetch(server, c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(fs::exists(output));
    }
    // The injected command never reached the server.
    for (const std::string& command : server.Commands()) {
        EXPECT_EQ(command.find("DELE"), std::string::npos);
    }

    // No server listening.
    const CProcessResult nobody =
        RunProcess({program, "fetch", "--host", "127.0.0.1", "--port",
                    std::to_string(UnusedLocalPort()), "--file", "CR", "--output", output});
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_EQ(nobody.err, prefix + "CPU login not possible.\n");

    // An output that cannot be written.
    output = outDir.File("no/such/dir/fetched.bin");
    const CProcessResult unwritable = Fetch(server, {"--user", "service", "--file", "CR"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err, "Error writing file:\n" + output + "\n");
}

TEST_F(CliFetch, BadUsageExitsWithTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {program, "fetch", "--host", "127.0.0.1", "--file", "XX", "--output", output},
             {program, "fetch", "--host", "127.0.0.1", "--output", output},
             {program, "fetch", "--host", "127.0.0.1", "--file", "CR", "--output", output, "--port",
              "70000"},
             {program, "fetch", "--file", "CR", "--output", output, "--password", "x"},
         }) {
        EXPECT_EQ(RunProcess(args).exitCode, 2) << args.back();
    }
}

}  // namespace

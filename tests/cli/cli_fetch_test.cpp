// quellon-cli fetch against a real FTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ftp_test_server.h"
#include "number_pattern.h"
#include "odd_files.h"
#include "process.h"
#include "pseudo_terminal.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class CliFetch : public ::testing::Test {
  protected:
    // The program runs from its own folder, so a test can put a settings file beside it and notice
    // stray files there.
    void SetUp() override {
        program = programDir.File("quellon-cli");
        fs::copy_file(QUELLON_CLI_PATH, program);
        history = std::string(5000, '\0');
        for (size_t i = 0; i < history.size(); ++i) {
            // The conversion to char keeps the low 8 bits. The shifted part breaks the 256-byte
            // period: byte 0 is 0, but byte 256 is 1792 + 8 = 1800, which leaves 8. A block of 256
            // bytes that is lost or repeated therefore changes the content.
            history[i] = static_cast<char>(i * 7 + (i >> 5));  // CR and LF among them
        }
        WriteBytes(station.File("E:\\CpuEventRam_cr.bin"), history);
        // The two extra bytes tell this file from the other. E:\Event.bin is left out on purpose,
        // since a fetch of AR asks for that name first.
        WriteBytes(station.File("E:\\AllEventRam_ar.bin"), history + "AR");
    }

    // Kept apart from Fetch because the interrupt test needs the same arguments for a process that
    // it starts in the background.
    std::vector<std::string> FetchArgs(const CFtpTestServer& server,
                                       const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {program,     "fetch",  "--host",
                                         "127.0.0.1", "--port", std::to_string(server.Port()),
                                         "--output",  output};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // An empty environment list takes the password away, so that a test can supply it by another
    // way.
    CProcessResult Fetch(const CFtpTestServer& server, std::vector<std::string> extra,
                         std::vector<std::string> environment = {"QUELLON_FTP_PASSWORD=secret"}) {
        return RunProcess(FetchArgs(server, extra), environment);
    }

    // What comes before a failure of the station: its address, as a loop
    // over many stations needs it.
    static std::string Prefix(const CFtpTestServer& server) { return Prefix(server.Port()); }
    static std::string Prefix(uint16_t port) {
        return "quellon-cli: 127.0.0.1:" + std::to_string(port) + ": ";
    }

    // The folders must be declared before output: members are initialised in the order of
    // declaration, and output's initialiser already calls outDir.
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
    // Stops the test here if the log is too short, as the indexing below would read past its end.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "USER service");
    EXPECT_EQ(commands[1], "PASS secret");
    EXPECT_EQ(commands.back(), "QUIT");
    // Only the output lands beside it; no "diag.tmp", nothing in the program directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(outDir.Path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(programDir.File("diag.tmp")));

    // The complete history falls back to its second name.
    result = Fetch(server, {"--user", "service", "--file", "ar"});
    // The second fetch writes to the same output, so it also shows that an existing file is
    // replaced: 5000 bytes before, 5002 after.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadBytes(output), history + "AR");
}

TEST_F(CliFetch, PasswordFromTheSettingsBesideTheProgram) {
    // The stored form of "secret" with the one-byte key 0x01.
    WriteBytes(programDir.File("quellon.ini"), "[Setting]\r\nFtpPswd=08,01,72,64,62,73,64,75\r\n");
    CFtpTestServer server(station.Str());
    // With no password in the environment, the settings file is the only source the test offers.
    const CProcessResult result = Fetch(server, {"--user", "service", "--file", "CR"}, {});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(server.Commands()[1], "PASS secret");
}

// Each message names the station, so a loop over many stations tells which
// one failed, and the line after it says why.
TEST_F(CliFetch, FailuresPrintTheMessageAndExitWithOne) {
    CFtpTestServer server(station.Str());
    const std::string prefix = Prefix(server);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--user", "service", "--file", "SF"},
         prefix + "No data transfered from cpu : 127.0.0.1 file: B:\\SocEventFlash_sf.bin\n" +
             prefix +
             "the station refused \"RETR B:\\SocEventFlash_sf.bin\": "
             "550 No such file or directory.\n"},
        {{"--user", "nobody", "--file", "CR"},
         prefix + "CPU login not possible.\n" + prefix +
             "the station refused \"PASS\": 530 Authentication failed.\n"},
        {{"--user", "service\r\nDELE E:\\Event.bin", "--file", "CR"},
         prefix + "CPU login not possible.\n" + prefix +
             "the station's address, the user name, password or account holds CR, LF or NUL\n"},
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
    const uint16_t port = UnusedLocalPort();
    const CProcessResult nobody =
        RunProcess({program, "fetch", "--host", "127.0.0.1", "--port", std::to_string(port),
                    "--file", "CR", "--output", output});
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_EQ(nobody.err, Prefix(port) + "CPU login not possible.\n" + Prefix(port) +
                              "cannot connect to " + "127.0.0.1:" + std::to_string(port) +
                              ": Connection refused\n");

    // An output that cannot be written.
    output = outDir.File("no/such/dir/fetched.bin");
    const CProcessResult unwritable = Fetch(server, {"--user", "service", "--file", "CR"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err, "quellon-cli: " + output + ": Error writing file\nquellon-cli: " +
                                  output + ": No such file or directory\n");
}

// A station that is there but will not serve, and one on a line so poor that
// the whole file would take minutes: the message, the reason, and nothing
// of a part left behind.
TEST_F(CliFetch, AStationsFailureSaysWhy) {
    const struct {
        std::vector<std::string> switches;
        std::vector<std::string> extra;
        std::string message;
        std::string reason;
    } cases[] = {
        {{"greet-421"},
         {},
         "CPU login not possible.",
         "the station refused the session: 421 Too many sessions, try again later."},
        {{"trickle=16:0.1"},
         {"--timeout", "1s"},
         "Transfer of the event file failed. cpu : 127.0.0.1 file: E:\\CpuEventRam_cr.bin",
         "the data rate stayed below 1 KiB/s for 1 s (<n> bytes arrived)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches[0]);
        WriteBytes(output, "an older fetch");
        CFtpTestServer server(station.Str(), c.switches);
        std::vector<std::string> args = {"--user", "service", "--file", "CR"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CProcessResult result = Fetch(server, args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(MatchesWithNumbers(
            result.err, Prefix(server) + c.message + "\n" + Prefix(server) + c.reason + "\n"))
            << result.err;
        EXPECT_EQ(ReadBytes(output), "an older fetch");
        EXPECT_TRUE(TemporaryFilesUnder(outDir.Str()).empty());
    }
}

// On a terminal the transfer shows its bytes, of how many, and the rate on
// one line redrawn in place; in a pipe or a log nothing but failures.
TEST_F(CliFetch, ATerminalSeesTheTransfersProgress) {
    CPseudoTerminal terminal;
    if (!terminal.IsOpen()) {
        GTEST_SKIP() << "no pseudo-terminal here";
    }
    CFtpTestServer server(station.Str(), {"trickle=1000:0.15"});  // over 0.6 s: a rate
    CProcessStreams streams;
    streams.errors = terminal.Node();
    const std::vector<std::string> args = FetchArgs(server, {"--user", "service", "--file", "CR"});
    const CProcessResult result = RunProcess(args, {"QUELLON_FTP_PASSWORD=secret"}, streams);
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadBytes(output), history);
    const std::string screen = terminal.ReadAll();

    const std::string before = "login on RZ5 cpu\ntransfer diag information\n\r  ";
    ASSERT_EQ(screen.rfind(before, 0), 0u) << screen;
    // The last drawing: all of the file (its size announced by the station).
    const size_t last = screen.rfind("\r  ");
    const std::string done = screen.substr(last);
    EXPECT_EQ(done.rfind("\r  4.9 KiB of 4.9 KiB, ", 0), 0u) << done;
    EXPECT_NE(done.find(" KiB/s"), std::string::npos) << done;
    EXPECT_EQ(done.substr(done.find('\n')), "\nlogout from cpu\ndone\n");
    EXPECT_GT(last, before.size());                     // redrawn while the file came in
    EXPECT_EQ(screen.find('\x1b'), std::string::npos);  // "\r" only, for any terminal

    // Not a terminal: not a word.
    const CProcessResult piped = Fetch(server, {"--user", "service", "--file", "CR"});
    ASSERT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.err, "");
}

// Zero bytes are no event file: the output stays as it was.
TEST_F(CliFetch, NothingReceivedLeavesTheOutputAsItWas) {
    WriteBytes(station.File("E:\\CpuEventRam_cr.bin"), "");
    WriteBytes(output, "an older fetch");
    CFtpTestServer server(station.Str());
    const CProcessResult result = Fetch(server, {"--user", "service", "--file", "CR"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, Prefix(server) +
                              "No data transfered from cpu : 127.0.0.1 file: "
                              "E:\\CpuEventRam_cr.bin\n" +
                              Prefix(server) + "the station's file is empty\n");
    EXPECT_EQ(ReadBytes(output), "an older fetch");
    EXPECT_TRUE(TemporaryFilesUnder(outDir.Str()).empty());
}

// The same message as for a local file of that size, before any download.
TEST_F(CliFetch, AStationFileOverTheLimitIsTooLarge) {
    const std::string huge = station.File("E:\\Event.bin");
    WriteBytes(huge, "");
    fs::resize_file(huge, (256u << 20) + 1);  // sparse: no disk space taken
    CFtpTestServer server(station.Str());
    const CProcessResult result = Fetch(server, {"--user", "service", "--file", "AR"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, Prefix(server) + "Event file too large: E:\\Event.bin\n" +
                              Prefix(server) +
                              "the station reports 268435457 bytes; at most 268435456 bytes are "
                              "fetched\n");
    for (const std::string& command : server.Commands()) {
        EXPECT_NE(command.rfind("RETR", 0), 0u) << command;
    }
    EXPECT_FALSE(fs::exists(output));
}

// The system's message, then a line that says why nothing came.
TEST_F(CliFetch, ARefusedPortIsNamedWithTheStationsReply) {
    CFtpTestServer server(station.Str(), {"refuse-port"});
    const CProcessResult result = Fetch(server, {"--user", "service", "--file", "CR"});
    EXPECT_EQ(result.exitCode, 1);
    const std::string first =
        Prefix(server) + "No data transfered from cpu : 127.0.0.1 file: E:\\CpuEventRam_cr.bin\n";
    const std::string second = Prefix(server) + "the station refused \"PORT 127,0,0,1,";
    const std::string reply = "\": 502 Active mode is disabled.?]0;station?\n";
    EXPECT_EQ(result.err.substr(0, first.size() + second.size()), first + second) << result.err;
    ASSERT_GE(result.err.size(), reply.size());
    EXPECT_EQ(result.err.substr(result.err.size() - reply.size()), reply);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2);
}

TEST_F(CliFetch, StandardOutputPipesAndDevices) {
    CFtpTestServer server(station.Str());
    output = "-";
    const CProcessResult toStdout = Fetch(server, {"--user", "service", "--file", "CR"});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
    EXPECT_TRUE(toStdout.out == history);
    // A failed fetch sends nothing: a reader never takes a part for the whole.
    const CProcessResult failed = Fetch(server, {"--user", "service", "--file", "SF"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.empty());
    EXPECT_EQ(failed.err.rfind(Prefix(server) + "No data transfered from cpu ", 0), 0u)
        << failed.err;

    output = outDir.File("pipe");
    MakeFifo(output);
    {
        CFifoReader reader(output);
        const CProcessResult result = Fetch(server, {"--user", "service", "--file", "CR"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(reader.Bytes() == history);
    }
    EXPECT_TRUE(fs::is_fifo(output));

    if (MakeNullDevice(outDir.File("null")) && MakeFullDevice(outDir.File("full"))) {
        output = outDir.File("null");
        EXPECT_EQ(Fetch(server, {"--user", "service", "--file", "CR"}).exitCode, 0);
        output = outDir.File("full");
        const CProcessResult full = Fetch(server, {"--user", "service", "--file", "CR"});
        EXPECT_EQ(full.exitCode, 1);
        EXPECT_EQ(full.err, "quellon-cli: " + output + ": Error writing file\nquellon-cli: " +
                                output + ": No space left on device\n");
        for (const char* name : {"null", "full"}) {
            struct stat node {};
            EXPECT_TRUE(::lstat(outDir.File(name).c_str(), &node) == 0 && S_ISCHR(node.st_mode));
        }
    }
    EXPECT_TRUE(TemporaryFilesUnder(outDir.Str()).empty());
}

TEST_F(CliFetch, ADirectoryAsOutputIsRefusedBeforeConnecting) {
    CFtpTestServer server(station.Str());
    output = outDir.File("folder");
    fs::create_directory(output);
    const CProcessResult result = Fetch(server, {"--user", "service", "--file", "CR"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "quellon-cli: " + output + ": Error writing file\nquellon-cli: " +
                              output + ": it is a directory\n");
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_TRUE(fs::is_empty(output));
}

// Ctrl+C or SIGTERM while the station is sending: the program ends by the
// signal, the part that arrived is removed, the old output stays.
TEST_F(CliFetch, AnInterruptedFetchLeavesNoTemporaryFile) {
    CFtpTestServer server(station.Str(), {"stall-mid-transfer"});
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        WriteBytes(output, "an older fetch");
        // One server serves both rounds and its log keeps growing, so the second round must look
        // for an increase, not for the first match.
        const auto retrievals = [&] {
            const std::vector<std::string> commands = server.Commands();
            return std::count(commands.begin(), commands.end(), "RETR E:\\CpuEventRam_cr.bin");
        };
        const auto before = retrievals();
        CBackgroundProcess fetching(FetchArgs(server, {"--user", "service", "--file", "CR"}),
                                    {"QUELLON_FTP_PASSWORD=secret"});
        // The station stalls after half the file: the copy is there and the
        // program waits for the rest.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        bool arrived = false;
        // Ends on success, when the program has exited early, or after 8 seconds, so a broken
        // fetch cannot hang the test.
        while (!arrived && fetching.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Both signs are needed: either one alone could show before the transfer is under way.
            arrived = !TemporaryFilesUnder(outDir.Str()).empty() && retrievals() > before;
        }
        ASSERT_TRUE(arrived);
        fetching.Signal(signal);
        const CProcessResult result = fetching.Wait();
        // The process must really die by the signal; cleaning up and then exiting with an ordinary
        // code would fail here.
        EXPECT_EQ(result.signal, signal);
        EXPECT_TRUE(TemporaryFilesUnder(outDir.Str()).empty());
        EXPECT_EQ(ReadBytes(output), "an older fetch");
    }
}

TEST_F(CliFetch, BadUsageExitsWithTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {program, "fetch", "--host", "127.0.0.1", "--file", "XX", "--output", output},
             {program, "fetch", "--host", "127.0.0.1", "--output", output},
             {program, "fetch", "--host", "127.0.0.1", "--file", "CR", "--output", output, "--port",
              "70000"},
             {program, "fetch", "--file", "CR", "--output", output, "--password", "x"},
             {program, "fetch", "--host", "127.0.0.1", "--file", "CR", "--output", output,
              "--timeout", "0.5s"},
             {program, "fetch", "--host", "127.0.0.1", "--file", "CR", "--output", output,
              "--timeout", "soon"},
         }) {
        EXPECT_EQ(RunProcess(args).exitCode, 2) << args.back();
    }
}

}  // namespace

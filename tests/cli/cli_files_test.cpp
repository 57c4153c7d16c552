// quellon-cli's outputs beyond a plain new file: links, pipes, device nodes
// and descriptors made in the test's own folder, the event file itself,
// standard input and output, and an export cut short by a signal or a full
// disk. Nothing of the user's may be lost, and no temporary file is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "event_generator.h"
#include "odd_files.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {

CProcessStreams InputFrom(const std::string& path) {
    CProcessStreams streams;
    streams.input = path;
    return streams;
}

CProcessStreams OutputTo(const std::string& path, bool append = false) {
    CProcessStreams streams;
    streams.output = path;
    streams.appendOutput = append;
    return streams;
}

class CliFiles : public CliFixture {
  protected:
    // The CSV export to standard output, without its time line.
    std::string ExpectedCsv() {
        const CProcessResult result = Run({"export", eventFile, "--csv", "-"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return WithoutTimeLine(result.out);
    }
    bool IsCharacterDevice(const std::string& path) const {
        struct stat node {};
        return ::lstat(path.c_str(), &node) == 0 && S_ISCHR(node.st_mode);
    }
};

TEST_F(CliFiles, OutputsThatAreNoPlainFile) {
    const std::string csv = ExpectedCsv();
    const std::string original = ReadBytes(eventFile);
    const bool devices = MakeNullDevice(dir.File("null")) && MakeFullDevice(dir.File("full"));
    fs::create_directory(dir.File("out"));
    WriteBytes(dir.File("out/real.csv"), "older export");
    fs::create_symlink("out/real.csv", dir.File("link.csv"));
    fs::create_symlink("out/made.csv", dir.File("dangling.csv"));
    fs::create_directory(dir.File("folder"));
    fs::create_symlink("events.bin", dir.File("events-link.bin"));
    fs::create_hard_link(eventFile, dir.File("events-hard.bin"));
    MakeFifo(dir.File("pipe"));
    fs::create_symlink("/proc/self/fd/1", dir.File("my-stdout"));  // the shape of /dev/stdout

    const struct {
        const char* target;
        int exitCode;
        std::string err;  // OUT stands for the target's path
        std::function<void()> check;
    } cases[] = {
        {"link.csv", 0, "",
         [&] {
             EXPECT_EQ(WithoutTimeLine(ReadBytes(dir.File("out/real.csv"))), csv);
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("link.csv"))));
         }},
        {"dangling.csv", 0, "",
         [&] {
             EXPECT_EQ(WithoutTimeLine(ReadBytes(dir.File("out/made.csv"))), csv);
             EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("dangling.csv"))));
         }},
        {"folder", 1, "quellon-cli: OUT: Error writing file\nquellon-cli: OUT: it is a directory\n",
         [&] { EXPECT_TRUE(fs::is_empty(dir.File("folder"))); }},
        {"events.bin", 1, "quellon-cli: OUT: The output would overwrite the event file\n", [] {}},
        {"events-link.bin", 1, "quellon-cli: OUT: The output would overwrite the event file\n",
         [] {}},
        {"events-hard.bin", 1, "quellon-cli: OUT: The output would overwrite the event file\n",
         [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string target = dir.File(c.target);
        const CProcessResult result = Run({"export", eventFile, "--csv", target});
        EXPECT_EQ(result.exitCode, c.exitCode);
        std::string err = c.err;
        for (size_t at; (at = err.find("OUT")) != std::string::npos;) {
            err.replace(at, 3, target);
        }
        EXPECT_EQ(result.err, err);
        c.check();
        EXPECT_EQ(ReadBytes(eventFile), original);
    }

    {
        CFifoReader reader(dir.File("pipe"));
        const CProcessResult result = Run({"export", eventFile, "--csv", dir.File("pipe")});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(WithoutTimeLine(reader.Bytes()), csv);
        EXPECT_TRUE(fs::is_fifo(dir.File("pipe")));
    }
    {
        const CProcessResult result = Run({"export", eventFile, "--csv", dir.File("my-stdout")});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(WithoutTimeLine(result.out), csv);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("my-stdout"))));
    }
    if (devices) {
        EXPECT_EQ(Run({"export", eventFile, "--csv", dir.File("null")}).exitCode, 0);
        const CProcessResult full = Run({"export", eventFile, "--ascii", dir.File("full")});
        EXPECT_EQ(full.exitCode, 1);
        const std::string lead = "quellon-cli: " + dir.File("full") + ": ";
        EXPECT_EQ(full.err, lead + "Error writing file\n" + lead + "No space left on device\n");
        EXPECT_TRUE(IsCharacterDevice(dir.File("null")));
        EXPECT_TRUE(IsCharacterDevice(dir.File("full")));
    }
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
}

TEST_F(CliFiles, StandardInputAndOutput) {
    const std::string csv = ExpectedCsv();
    const std::string original = ReadBytes(eventFile);
    const CProcessResult shown = Run({"show", eventFile});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;

    // "-" reads the event file from standard input.
    const CProcessResult fromStdin = Run({"show", "-"}, InputFrom(eventFile));
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
    EXPECT_EQ(WithoutTimeLine(fromStdin.out), WithoutTimeLine(shown.out));
    const CProcessResult piped = Run({"export", "-", "--csv", "-"}, InputFrom(eventFile));
    EXPECT_EQ(WithoutTimeLine(piped.out), csv);
    const CProcessResult empty = Run({"show", "-"});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, "quellon-cli: <standard input>: No data found in event file\n");
    const CProcessResult truncated = Run({"show", "-"}, InputFrom(dir.File("Class0.ini")));
    EXPECT_EQ(truncated.exitCode, 1);
    EXPECT_EQ(truncated.err,
              "quellon-cli: <standard input>: Version number of event file not compatible. "
              "File Version: 91 Program Version: 2\n");

    // Standard output that leads to the event file (">> events.bin", "< events.bin").
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"show", eventFile}, {"export", eventFile, "--ascii", "-"}}) {
        const CProcessResult result = Run(args, OutputTo(eventFile, true));
        EXPECT_EQ(result.exitCode, 1) << args[0];
        EXPECT_EQ(result.err,
                  "quellon-cli: <standard output>: The output would overwrite the event file\n");
    }
    const CProcessResult ontoInput = Run({"export", "-", "--csv", eventFile}, InputFrom(eventFile));
    EXPECT_EQ(ontoInput.exitCode, 1);
    EXPECT_EQ(ontoInput.err,
              "quellon-cli: " + eventFile + ": The output would overwrite the event file\n");
    EXPECT_EQ(ReadBytes(eventFile), original);

    // A standard output that takes no bytes.
    if (MakeFullDevice(dir.File("full"))) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"show", eventFile}, {"export", eventFile, "--csv", "-"}}) {
            const CProcessResult result = Run(args, OutputTo(dir.File("full")));
            EXPECT_EQ(result.exitCode, 1) << args[0];
            EXPECT_EQ(result.err, "quellon-cli: <standard output>: Error writing file\n");
        }
        const CProcessResult help = Run({"--help"}, OutputTo(dir.File("full")));
        EXPECT_EQ(help.exitCode, 1);
    }
}

TEST_F(CliFiles, AnExportThatFailsHalfwayKeepsTheOldFile) {
    const std::string out = dir.File("out.csv");
    WriteBytes(out, "older export");
    // A file size limit fails the writes beyond it, as a full disk would; the
    // program inherits it with SIGXFSZ ignored.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 100;
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const CProcessResult result = Run({"export", eventFile, "--csv", out, "--columns", "all"});
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.exitCode, 1);
    const std::string lead = "quellon-cli: " + out + ": ";
    EXPECT_EQ(result.err, lead + "Error writing file\n" + lead + "File too large\n");
    EXPECT_EQ(ReadBytes(out), "older export");
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
}

// Ctrl+C or SIGTERM in the middle of a long export: the program ends by the
// signal (the shell's status 128 + signal), its temporary file is gone, the
// old export stays.
TEST_F(CliFiles, AnInterruptedExportLeavesNoTemporaryFile) {
    CGeneratorOptions options;
    options.slots = 2000000;
    const std::string big = dir.File("big.bin");
    WriteBytes(big, GenerateEventFile(options));
    CTempDir outDir;
    const std::string out = outDir.File("big.csv");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        bool interrupted = false;
        // Caught while its temporary file is there; a machine fast enough to
        // finish first only makes it run again.
        for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
            WriteBytes(out, "older export");
            CBackgroundProcess exporting(
                {program, "export", big, "--csv", out, "--columns", "all"});
            while (exporting.IsRunning() && TemporaryFilesUnder(outDir.Str()).empty()) {
            }
            exporting.Signal(SIGSTOP);
            if (!exporting.IsRunning() || TemporaryFilesUnder(outDir.Str()).empty()) {
                continue;
            }
            exporting.Signal(signal);
            exporting.Signal(SIGCONT);
            const CProcessResult result = exporting.Wait();
            interrupted = true;
            EXPECT_EQ(result.signal, signal);
            EXPECT_EQ(result.exitCode, -1);
            EXPECT_TRUE(TemporaryFilesUnder(outDir.Str()).empty());
            EXPECT_EQ(ReadBytes(out), "older export");
        }
        EXPECT_TRUE(interrupted);
    }
}

}  // namespace

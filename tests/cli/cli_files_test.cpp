// quellon-cli's outputs beyond a plain new file: links, pipes, device nodes
// and descriptors made in the test's own folder, the event file itself,
// standard input and output, a link another user planted in a shared folder,
// a file the user may not write, and an export cut short by a signal or a
// full disk. Nothing of the user's may be lost, no temporary file is left,
// and every failure says why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Exports and shows one event file through unusual inputs and outputs, and checks that the event
// file and older exports survive. InputFrom and OutputTo describe redirections that Run gives to
// the program, while ExpectedCsv supplies the reference text from an export to standard output.
// Tests compare against that reference with the time line removed, then look for leftover
// temporary files. The event file's bytes are read before the risky runs and compared after them.
CProcessStreams InputFrom(const std::string& path) {
    CProcessStreams streams;
    streams.input = path;
    return streams;
}

// Appending stands for the shell's ">>". It matters when the path is the event file: an open that
// truncates would empty it before the program could refuse.
CProcessStreams OutputTo(const std::string& path, bool append = false) {
    CProcessStreams streams;
    streams.output = path;
    streams.appendOutput = append;
    return streams;
}

constexpr uid_t kNobody = 65534;

bool IsRoot() {
    return ::geteuid() == 0;
}

// A tool of util-linux (setpriv, unshare); empty where there is none.
std::string SystemTool(const std::string& name) {
    for (const char* folder : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
        if (::access((folder + name).c_str(), X_OK) == 0) {
            return folder + name;
        }
    }
    return {};
}

// The two lines of a failure to write the file: the message, then the reason.
std::string WriteFailureLines(const std::string& file, const std::string& reason) {
    const std::string lead = "quellon-cli: " + file + ": ";
    return lead + "Error writing file\n" + lead + reason + "\n";
}

class CliFiles : public CliFixture {
  protected:
    // The CSV export to standard output, without its time line.
    std::string ExpectedCsv() {
        const CProcessResult result = Run({"export", eventFile, "--csv", "-"});
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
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

// A folder like /tmp, where another user planted a link under the name the
// output is to have: no command writes through it, and the link stays.
TEST_F(CliFiles, NoCommandWritesThroughAnotherUsersLinkInASharedFolder) {
    if (!IsRoot()) {
        GTEST_SKIP() << "a link of another user can only be made by root";
    }
    fs::create_directory(dir.File("shared"));
    fs::permissions(dir.File("shared"), fs::perms::all | fs::perms::sticky_bit);
    const std::string victim = dir.File("victim.conf");
    WriteBytes(victim, "kept");
    const std::string link = dir.File("shared/report.csv");
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    const std::string other = dir.File("other.bin");
    fs::copy_file(eventFile, other);

    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"export", eventFile, "--csv", link},
                                               {"export", eventFile, "--ascii", link},
                                               {"export", eventFile, "--jsonl", link},
                                               {"export", eventFile, other, "--tsv", link},
                                               {"stats", eventFile, "--jsonl", link},
                                               {"diff", eventFile, other, "--sheet", link}}) {
        SCOPED_TRACE(args[0] + " " + args[args.size() - 2]);
        const CProcessResult result = Run(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  WriteFailureLines(link, "it is a link of another user in a shared folder"));
        EXPECT_EQ(ReadBytes(victim), "kept");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    }
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
}

// As ">" and cp: a normal user's export onto a file of mode 0444 is refused,
// although the folder would let a new file take its place. Root may write
// it, as root's cp does.
TEST_F(CliFiles, AFileTheUserMayNotWriteIsRefusedWithTheReason) {
    fs::create_directory(dir.File("open"));
    fs::permissions(dir.File("open"), fs::perms::all);
    const std::string out = dir.File("open/read-only.csv");
    WriteBytes(out, "kept");
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<std::string> args = {program, "export", eventFile, "--csv", out};

    std::vector<std::string> asUser = args;
    if (IsRoot()) {
        const std::string setpriv = SystemTool("setpriv");
        if (setpriv.empty()) {
            GTEST_SKIP() << "root's test runs the export as nobody with setpriv, which is missing";
        }
        asUser.insert(asUser.begin(),
                      {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    const CProcessResult refused = RunProcess(asUser);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, WriteFailureLines(out, "Permission denied"));
    EXPECT_EQ(ReadBytes(out), "kept");

    if (IsRoot()) {
        const CProcessResult written = RunProcess(args);
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(WithoutTimeLine(ReadBytes(out)), ExpectedCsv());
        EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
}

// A real file system that is full: a small one of its own, mounted in a
// mount namespace of the test's own (no privileges needed where the system
// offers user namespaces).
TEST_F(CliFiles, AFullDiskIsNamedAndTheOldExportStays) {
    const std::string disk = dir.File("disk");
    fs::create_directory(disk);
    const std::string script =
        "mount -t tmpfs -o size=16k tmpfs \"$1\" || exit 77\n"
        "printf 'older export' > \"$1/out.csv\"\n"
        "cat /dev/zero > \"$1/filler\" 2>/dev/null\n"
        "\"$2\" export \"$3\" --csv \"$1/out.csv\" --columns all\n"
        "echo \"exit $?\"\n"
        "cat \"$1/out.csv\"; echo\n"
        "ls -A \"$1\"\n";
    const std::string unshare = SystemTool("unshare");
    if (unshare.empty()) {
        GTEST_SKIP() << "unshare, which makes the mount namespace, is missing";
    }
    const CProcessResult result =
        RunProcess({unshare, "--user", "--map-root-user", "--mount", "/bin/sh", "-c", script, "sh",
                    disk, program, eventFile});
    if (result.exitCode != 0) {
        GTEST_SKIP() << "no mount namespace for a small file system of the test's own here: "
                     << result.err;
    }
    EXPECT_EQ(result.out, "exit 1\nolder export\nfiller\nout.csv\n");
    EXPECT_EQ(result.err, WriteFailureLines(disk + "/out.csv", "No space left on device"));
}

// Ctrl+C or SIGTERM in the middle of a long export: the program ends by the
// signal (the shell's status 128 + signal), its temporary file is gone, the
// old export stays.
TEST_F(CliFiles, AnInterruptedExportLeavesNoTemporaryFile) {
    CGeneratorOptions options;
    // Two million slots keep the export busy long enough to be caught at work.
    options.slots = 2000000;
    const std::string big = dir.File("big.bin");
    WriteBytes(big, GenerateEventFile(options));
    // A folder of its own, so that a temporary file seen there can only come from this export.
    CTempDir outDir;
    const std::string out = outDir.File("big.csv");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        bool interrupted = false;
        // Caught while its temporary file is there; a machine fast enough to
        // finish first only makes it run again.
        for (int attempt = 0; attempt < 5 && !interrupted; ++attempt) {
            // Written anew for each attempt, since one that finished first has replaced it.
            WriteBytes(out, "older export");
            CBackgroundProcess exporting(
                {program, "export", big, "--csv", out, "--columns", "all"});
            // Polls without a pause, because the time in which the temporary file exists may be
            // short.
            while (exporting.IsRunning() && TemporaryFilesUnder(outDir.Str()).empty()) {
            }
            // Freezes the program so that it cannot finish between the check below and the signal.
            // The check is repeated because it may have finished just before the stop.
            exporting.Signal(SIGSTOP);
            if (!exporting.IsRunning() || TemporaryFilesUnder(outDir.Str()).empty()) {
                continue;
            }
            exporting.Signal(signal);
            // A stopped process acts on the signal only once it continues; without this, Wait
            // would not return.
            exporting.Signal(SIGCONT);
            const CProcessResult result = exporting.Wait();
            interrupted = true;
            EXPECT_EQ(result.signal, signal);
            // There is no exit code when a signal ends the process, so an exit with 128 + signal
            // would not pass.
            EXPECT_EQ(result.exitCode, -1);
            EXPECT_TRUE(TemporaryFilesUnder(outDir.Str()).empty());
            EXPECT_EQ(ReadBytes(out), "older export");
        }
        // Five attempts that all finish too early fail the test, so it cannot pass without having
        // interrupted anything.
        EXPECT_TRUE(interrupted);
    }
}

}  // namespace

// The file writer on what a chosen name can lead to: links, pipes, device
// nodes, open descriptors, directories, names at the file system's limit,
// files of other users, and writes that fail halfway.
#include "core/files/atomic_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/files/temporary_files.h"
#if !defined(_WIN32)
#include "odd_files.h"
#endif
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kNew = "the export's bytes\r\n";

// Bytes of every value, more than a pipe and the writer's buffer hold.
[[maybe_unused]] std::string ManyBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 31 + (i >> 12));
    }
    return bytes;
}

class Writer : public ::testing::Test {
  protected:
    std::string Path(const std::string& name) const { return dir.File(name); }
    void Link(const std::string& name, const std::string& target) const {
        fs::create_symlink(target, Path(name));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempDir dir;
};

// Symbolic links, named pipes, device nodes, /proc descriptors, POSIX access
// rights and owners, and the name limit of pathconf are POSIX things; on
// Windows these cases do not exist (atomic_file_win32_test.cpp has the
// Windows replace step).
#if !defined(_WIN32)

// "out" and what it leads to; the bytes must land in `written`.
struct CLinkCase {
    const char* name;
    std::function<void(const CTempDir&)> setUp;
    std::string written;
    std::string untouched;  // a file a wrong resolution would have written ("" for none)
};

void PrintTo(const CLinkCase& c, std::ostream* out) {
    *out << c.name;
}

class WriterLinks : public Writer, public ::testing::WithParamInterface<CLinkCase> {};

TEST_P(WriterLinks, ReplaceTheFileTheyNameAndStayLinks) {
    const CLinkCase& c = GetParam();
    c.setUp(dir);
    const fs::path linkText = fs::read_symlink(Path("out"));

    ASSERT_TRUE(WriteFileAtomically(Path("out"), kNew).IsOk());

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path("out"))));
    EXPECT_EQ(fs::read_symlink(Path("out")), linkText);
    EXPECT_EQ(ReadBytes(Path(c.written)), kNew);
    if (!c.untouched.empty()) {
        EXPECT_FALSE(fs::exists(Path(c.untouched)));
    }
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, WriterLinks,
    ::testing::Values(
        CLinkCase{"AbsoluteLink",
                  [](const CTempDir& d) {
                      WriteBytes(d.File("real.csv"), "old");
                      fs::create_symlink(d.File("real.csv"), d.File("out"));
                  },
                  "real.csv", ""},
        CLinkCase{"RelativeLink",
                  [](const CTempDir& d) {
                      WriteBytes(d.File("real.csv"), "old");
                      fs::create_symlink("real.csv", d.File("out"));
                  },
                  "real.csv", ""},
        CLinkCase{"ChainOfLinks",
                  [](const CTempDir& d) {
                      fs::create_directory(d.File("data"));
                      WriteBytes(d.File("data/real.csv"), "old");
                      fs::create_symlink("first", d.File("out"));
                      fs::create_symlink(d.File("second"), d.File("first"));
                      fs::create_symlink("data/real.csv", d.File("second"));
                  },
                  "data/real.csv", ""},
        // A relative link counts from the directory it lies in, not from the first link's.
        CLinkCase{"RelativeToItsOwnDirectory",
                  [](const CTempDir& d) {
                      fs::create_directory(d.File("sub"));
                      fs::create_directory(d.File("data"));
                      WriteBytes(d.File("data/real.csv"), "old");
                      fs::create_symlink("../data/real.csv", d.File("sub/link"));
                      fs::create_symlink("sub/link", d.File("out"));
                  },
                  "data/real.csv", "real.csv"},
        // ".." after a linked directory is the parent of where that link leads.
        CLinkCase{"DotDotAfterALinkedDirectory",
                  [](const CTempDir& d) {
                      fs::create_directories(d.File("a/b"));
                      WriteBytes(d.File("a/x.csv"), "old");
                      fs::create_directory_symlink("a/b", d.File("alias"));
                      fs::create_symlink("../x.csv", d.File("a/b/l"));
                      fs::create_symlink("alias/l", d.File("out"));
                  },
                  "a/x.csv", "x.csv"},
        CLinkCase{"DanglingLinkCreatesItsTarget",
                  [](const CTempDir& d) {
                      fs::create_directory(d.File("data"));
                      fs::create_symlink("data/created.csv", d.File("out"));
                  },
                  "data/created.csv", ""}),
    [](const ::testing::TestParamInfo<CLinkCase>& testInfo) { return testInfo.param.name; });

TEST_F(Writer, PipesAreWrittenInOneStreamAndStayPipes) {
    MakeFifo(Path("pipe"));
    Link("to-pipe", "pipe");
    const std::string bytes = ManyBytes(3 << 20);
    for (const char* name : {"pipe", "to-pipe"}) {
        SCOPED_TRACE(name);
        CFifoReader reader(Path("pipe"));
        CAtomicFileWriter writer(Path(name));
        ASSERT_TRUE(writer.Open());
        EXPECT_TRUE(writer.IsStream());
        EXPECT_TRUE(writer.TemporaryPath().empty());
        EXPECT_TRUE(writer.Write(bytes));
        EXPECT_TRUE(writer.Commit());
        EXPECT_TRUE(reader.Bytes() == bytes);
    }
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path("to-pipe"))));
    EXPECT_EQ(Names(), (std::vector<std::string>{"pipe", "to-pipe"}));
}

TEST_F(Writer, DeviceNodesAreWrittenDirectlyAndNeverReplaced) {
    if (!MakeNullDevice(Path("null")) || !MakeFullDevice(Path("full"))) {
        GTEST_SKIP() << "making device nodes needs root";
    }
    Link("to-full", "full");
    const std::string bytes = ManyBytes(2 << 20);
    const struct {
        const char* name;
        bool written;
    } cases[] = {{"null", true}, {"full", false}, {"to-full", false}};
    for (const auto& c : cases) {
        const CStatus status = WriteFileAtomically(Path(c.name), bytes);
        EXPECT_EQ(status.IsOk(), c.written) << c.name;
        if (!c.written) {
            EXPECT_EQ(status.Message().text, "Error writing file:\n" + Path(c.name));
            EXPECT_EQ(status.Diagnosis(), "No space left on device");
        }
    }
    for (const auto& [name, minor] : {std::pair{"null", 3u}, {"full", 7u}}) {
        struct stat node {};
        ASSERT_EQ(::stat(Path(name).c_str(), &node), 0);
        EXPECT_TRUE(S_ISCHR(node.st_mode)) << name;
        EXPECT_EQ(node.st_rdev, makedev(1, minor)) << name;
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path("to-full"))));
    EXPECT_EQ(Names(), (std::vector<std::string>{"full", "null", "to-full"}));
}

// /dev/stdout and /dev/fd/N lead to what the descriptor is open on; their
// link text is no path to replace.
TEST_F(Writer, ANameOfAnOpenDescriptorWritesWhereItLeads) {
    if (!fs::is_directory("/proc/self/fd")) {
        GTEST_SKIP() << "no /proc/self/fd";
    }
    // A file opened for appending (">> log"): the bytes go to its end, and it stays the same file.
    WriteBytes(Path("log"), "before\n");
    const int logFd = ::open(Path("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(logFd, 0);
    struct stat before {};
    ::fstat(logFd, &before);
    Link("my-stdout", "/proc/self/fd/" + std::to_string(logFd));  // the shape of /dev/stdout
    EXPECT_TRUE(WriteFileAtomically(Path("my-stdout"), kNew).IsOk());
    ::close(logFd);
    EXPECT_EQ(ReadBytes(Path("log")), "before\n" + kNew);
    struct stat after {};
    ::stat(Path("log").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A pipe, as "| gzip" or ">(gzip > x.gz)" gives it.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_TRUE(WriteFileAtomically("/proc/self/fd/" + std::to_string(ends[1]), kNew).IsOk());
    ::close(ends[1]);
    std::string piped(1024, '\0');
    const ssize_t read = ::read(ends[0], piped.data(), piped.size());
    ::close(ends[0]);
    EXPECT_EQ(piped.substr(0, read > 0 ? static_cast<size_t>(read) : 0), kNew);
    EXPECT_EQ(Names(), (std::vector<std::string>{"log", "my-stdout"}));
}

// Small writes pass through the writer's buffer, large ones go to the file
// directly: in turn, on every kind of target, the bytes must arrive whole
// and in order, and a file's size must be what was written (the blocks
// reserved ahead of large writes never show, and are given back).
TEST_F(Writer, SmallAndLargeWritesInTurnArriveInOrder) {
    const std::string large = ManyBytes(3 << 20);
    std::vector<std::string_view> pieces;
    std::string expected;
    for (const size_t size : {size_t{7}, size_t{1} << 20, size_t{1}, size_t{65535}, size_t{65536},
                              size_t{3} << 20, size_t{100}, size_t{200000}, size_t{0}, size_t{5}}) {
        pieces.push_back(std::string_view(large).substr(expected.size() % 1000, size));
        expected += pieces.back();
    }
    const auto writeAll = [&](const std::string& name) {
        CAtomicFileWriter writer(Path(name));
        EXPECT_TRUE(writer.Open());
        for (const std::string_view piece : pieces) {
            EXPECT_TRUE(writer.Write(piece));
        }
        EXPECT_TRUE(writer.Commit());
    };

    writeAll("new.bin");
    EXPECT_TRUE(ReadBytes(Path("new.bin")) == expected);
    // Blocks reserved ahead of the writes and not filled go back to the disk.
    struct stat written {};
    ASSERT_EQ(::stat(Path("new.bin").c_str(), &written), 0);
    EXPECT_LT(static_cast<uint64_t>(written.st_blocks) * 512, expected.size() + (1u << 20));
    WriteBytes(Path("old.bin"), std::string(10 << 20, 'x'));
    writeAll("old.bin");
    EXPECT_TRUE(ReadBytes(Path("old.bin")) == expected);
    EXPECT_EQ(fs::file_size(Path("old.bin")), expected.size());

    MakeFifo(Path("pipe"));
    {
        CFifoReader reader(Path("pipe"));
        writeAll("pipe");
        EXPECT_TRUE(reader.Bytes() == expected);
    }
    WriteBytes(Path("log"), "before\n");
    const int logFd = ::open(Path("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(logFd, 0);
    Link("my-stdout", "/proc/self/fd/" + std::to_string(logFd));
    writeAll("my-stdout");
    ::close(logFd);
    EXPECT_TRUE(ReadBytes(Path("log")) == "before\n" + expected);
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
}

// Each with the reason a user is told after "Error writing file".
TEST_F(Writer, TargetsThatCanNeverBeWrittenAreRefusedBeforeAnyByte) {
    fs::create_directory(Path("folder"));
    WriteBytes(Path("folder/keep"), "kept");
    Link("to-folder", "folder");
    Link("loop-a", "loop-b");
    Link("loop-b", "loop-a");
    Link("self", "self");
    WriteBytes(Path("file"), "kept");
    const long limit = ::pathconf(dir.Str().c_str(), _PC_NAME_MAX);
    const std::string tooLong(static_cast<size_t>(limit) + 1, 'n');
    const struct {
        std::string name;
        const char* reason;
    } cases[] = {
        {"folder", "it is a directory"},
        {"to-folder", "it is a directory"},
        {"folder/", "it is a directory"},
        {"folder/..", "it is a directory"},
        {"loop-a", "Too many levels of symbolic links"},
        {"self", "Too many levels of symbolic links"},
        {"no-such-dir/out.csv", "No such file or directory"},
        {"file/out.csv", "Not a directory"},
        {"file/", "Not a directory"},
        {tooLong, "File name too long"},
        {"folder/" + tooLong + "/out.csv", "File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAtomicFileWriter writer(Path(c.name));
        EXPECT_FALSE(writer.Open());
        EXPECT_EQ(writer.FailureReason(), c.reason);
        EXPECT_FALSE(writer.Write(kNew));
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(writer.FailureReason(), c.reason);  // the first reason stays
        const CStatus checked = CheckWriteTarget(Path(c.name));
        EXPECT_EQ(checked.Message().text, "Error writing file:\n" + Path(c.name));
        EXPECT_EQ(checked.Diagnosis(), c.reason);
        EXPECT_EQ(WriteFileAtomically(Path(c.name), kNew).Diagnosis(), c.reason);
    }
    EXPECT_EQ(ReadBytes(Path("folder/keep")), "kept");
    EXPECT_EQ(ReadBytes(Path("file")), "kept");
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(Path("folder"))));
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());

    // What can be written passes the check.
    Link("to-new", "folder/made-later.csv");
    for (const char* name : {"new.csv", "to-new", "folder/keep", "folder/../file"}) {
        EXPECT_TRUE(CheckWriteTarget(Path(name)).IsOk()) << name;
    }
}

TEST_F(Writer, ABlockDeviceIsNeverWritten) {
    if (::mknod(Path("disk").c_str(), S_IFBLK | 0600, makedev(7, 200)) != 0) {
        GTEST_SKIP() << "making a device node needs root";
    }
    const CStatus status = WriteFileAtomically(Path("disk"), kNew);
    EXPECT_EQ(status.Diagnosis(), "it is a block device");
    struct stat node {};
    ASSERT_EQ(::lstat(Path("disk").c_str(), &node), 0);
    EXPECT_TRUE(S_ISBLK(node.st_mode));
    EXPECT_EQ(Names(), std::vector<std::string>{"disk"});
}

TEST_F(Writer, NamesUpToTheLimitGetATemporaryNameWithinIt) {
    const long limit = ::pathconf(dir.Str().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 30);
    const size_t longest = static_cast<size_t>(limit);
    // Two-byte characters up to the limit: a cut must not split one.
    std::string accented;
    while (accented.size() + 2 <= longest) {
        accented += "\xC3\xA9";
    }
    accented.resize(longest, 'x');
    const std::string names[] = {std::string(longest - 26, 'a'), std::string(longest - 25, 'b'),
                                 std::string(longest - 1, 'c'), std::string(longest, 'd'),
                                 accented};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        WriteBytes(Path(name), "old");
        CAtomicFileWriter writer(Path(name));
        ASSERT_TRUE(writer.Open());
        const std::string tempName = fs::path(writer.TemporaryPath()).filename().string();
        EXPECT_LE(tempName.size(), longest);
        // The part taken from the target's name ends at a whole character of it.
        const std::string kept = tempName.substr(0, tempName.find(".~"));
        EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
        EXPECT_TRUE(kept.size() == name.size() ||
                    (static_cast<unsigned char>(name[kept.size()]) & 0xC0u) != 0x80u);
        EXPECT_TRUE(writer.Write(kNew));
        EXPECT_TRUE(writer.Commit());
        EXPECT_EQ(ReadBytes(Path(name)), kNew);
    }
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
}

TEST_F(Writer, AReplacedFileKeepsItsRightsAndASecretBecomesItsOwnersOnly) {
    using fs::perms;
    const perms ownerRw = perms::owner_read | perms::owner_write;
    const perms groupR = perms::group_read;
    const perms othersR = perms::others_read;
    const perms all_rw = ownerRw | groupR | perms::group_write | othersR | perms::others_write;
    const struct {
        perms before;
        bool ownerOnly;
        perms after;
    } cases[] = {
        {ownerRw | groupR | othersR, false, ownerRw | groupR | othersR},
        {ownerRw | groupR, false, ownerRw | groupR},
        {ownerRw | groupR | othersR, true, ownerRw},
        {all_rw, true, ownerRw},
        {ownerRw, true, ownerRw},
    };
    Link("settings-link.ini", "settings.ini");
    for (const auto& c : cases) {
        for (const char* name : {"settings.ini", "settings-link.ini"}) {
            WriteBytes(Path("settings.ini"), "old");
            fs::permissions(Path("settings.ini"), c.before);
            ASSERT_TRUE(WriteFileAtomically(Path(name), kNew, {.ownerOnly = c.ownerOnly}));
            EXPECT_EQ(fs::status(Path("settings.ini")).permissions() & perms::all, c.after)
                << name << " " << static_cast<int>(c.before) << " " << c.ownerOnly;
        }
    }
}

TEST_F(Writer, AReplacedFileKeepsItsOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    constexpr uid_t kNobody = 65534;
    WriteBytes(Path("settings.ini"), "old");
    ASSERT_EQ(::chown(Path("settings.ini").c_str(), kNobody, kNobody), 0);
    ASSERT_TRUE(WriteFileAtomically(Path("settings.ini"), kNew, {.ownerOnly = true}));
    struct stat status {};
    ASSERT_EQ(::stat(Path("settings.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

#endif  // !defined(_WIN32)

// What the command-line tool's signal handler does on Ctrl+C.
TEST_F(Writer, TheFilesBeingWrittenAreRemovedOnRequestAndNoOthers) {
    CAtomicFileWriter writing(Path("big.csv"));
    ASSERT_TRUE(writing.Open() && writing.Write("part of it"));
    CAtomicFileWriter moved = std::move(writing);
    const std::string temporary = moved.TemporaryPath();
    CAtomicFileWriter done(Path("done.csv"));
    ASSERT_TRUE(done.Open() && done.Write("done"));
    const std::string doneTemporary = done.TemporaryPath();
    ASSERT_TRUE(done.Commit());
    // Someone's file under the name a finished writer once used.
    WriteBytes(doneTemporary, "not ours");

    RemoveRegisteredTemporaryFiles();

#if !defined(_WIN32)
    // Windows takes the name of a removed file away once it is closed.
    EXPECT_FALSE(fs::exists(temporary));
#endif
    EXPECT_EQ(ReadBytes(doneTemporary), "not ours");
    EXPECT_EQ(ReadBytes(Path("done.csv")), "done");
    // With its file gone nothing replaces the target.
    EXPECT_FALSE(moved.Commit());
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_FALSE(fs::exists(Path("big.csv")));
}

}  // namespace

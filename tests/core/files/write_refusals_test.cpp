// The targets the writer refuses although the system would let it write
// them: a link another user planted in a shared folder, a file the user may
// not write. Every writer (the exports, Save As, the fetched files, the
// settings) goes through the writer tested here.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "core/config/ini_file.h"
#include "core/files/atomic_file.h"
#include "odd_files.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
const std::string kNew = "the export's bytes\r\n";
const std::string kOld = "old";

bool IsRoot() {
    return ::geteuid() == 0;
}

// Gives a link (not what it names) to nobody; only root may.
void GiveToNobody(const std::string& path) {
    ASSERT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
}

// What the work says when a normal user does it: root's test runs it in a
// child process as nobody, anyone else's runs it as they are. "ok", or the
// failure's diagnosis.
std::string AsNormalUser(const std::function<CStatus()>& work) {
    const auto outcome = [&work] {
        const CStatus status = work();
        return status ? std::string("ok") : status.Diagnosis();
    };
    if (!IsRoot()) {
        return outcome();
    }
    int ends[2];
    if (::pipe(ends) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        const std::string said = outcome();
        const bool written =
            ::write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(written ? 0 : 3);
    }
    ::close(ends[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<size_t>(got));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "child failed";
}

class WriteRefusals : public ::testing::Test {
  protected:
    void SetUp() override {
        // Others may walk through the test's folder, as through a home folder.
        fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        fs::create_directory(Path("private"));
        WriteBytes(Path("private/real.csv"), kOld);
        // A folder like /tmp: everyone writes, the sticky bit keeps each one's entries.
        fs::create_directory(Path("shared"));
        Chmod("shared", 01777);
    }

  public:
    // For the cases' own set-up.
    std::string Path(const std::string& name) const { return dir.File(name); }
    void Chmod(const std::string& name, mode_t mode) const {
        ASSERT_EQ(::chmod(Path(name).c_str(), mode), 0) << name;
    }
    void Link(const std::string& target, const std::string& name) const {
        fs::create_symlink(target, Path(name));
    }

  protected:
    CTempDir dir;
};

// A link in a shared folder, and where the write lands when it is followed.
struct CSharedLinkCase {
    const char* name;
    bool needsRoot;  // the links of another user are made by giving them away
    std::function<void(WriteRefusals&)> setUp;
    const char* target;
    const char* reason;   // "" when it is written; LINK stands for the refused link's path
    const char* refused;  // the refused link ("" when written)
    const char* lands;    // the file that takes the bytes ("" when refused)
    const char* kept;     // a file that must keep its old bytes ("" for none)
    const char* notMade;  // a file that must not come into being ("" for none)
};

void PrintTo(const CSharedLinkCase& c, std::ostream* out) {
    *out << c.name;
}

class SharedFolderLinks : public WriteRefusals,
                          public ::testing::WithParamInterface<CSharedLinkCase> {};

TEST_P(SharedFolderLinks, AreFollowedOnlyWhenTheUserOrTheFolderOwnerMadeThem) {
    const CSharedLinkCase& c = GetParam();
    if (c.needsRoot && !IsRoot()) {
        GTEST_SKIP() << "a link of another user can only be made by root";
    }
    c.setUp(*this);
    const std::string target = Path(c.target);
    std::string reason = c.reason;
    if (const size_t at = reason.find("LINK"); at != std::string::npos) {
        reason.replace(at, 4, Path(c.refused));
    }
    const bool written = reason.empty();

    EXPECT_EQ(CheckWriteTarget(target).Diagnosis(), reason);
    const CStatus status = WriteFileAtomically(target, kNew);
    EXPECT_EQ(status.IsOk(), written);
    EXPECT_EQ(status.Diagnosis(), reason);
    if (!written) {
        EXPECT_EQ(status.Message().text, "Error writing file:\n" + target);
    }
    // The settings file is written by the same writer.
    CIniFile settings = CIniFile::At(target);
    EXPECT_EQ(settings.WriteString("Setting", "Cntr", "1"), written);
    EXPECT_EQ(settings.WriteFailure(), reason);

    if (*c.lands != '\0') {
        const std::string landed = ReadBytes(Path(c.lands));
        EXPECT_EQ(landed.rfind(kNew, 0), 0u) << landed;
        EXPECT_NE(landed.find("Cntr=1"), std::string::npos) << landed;
    }
    if (*c.kept != '\0') {
        EXPECT_EQ(ReadBytes(Path(c.kept)), kOld);
    }
    if (*c.notMade != '\0') {
        EXPECT_FALSE(fs::exists(fs::symlink_status(Path(c.notMade))));
    }
    if (*c.refused != '\0') {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path(c.refused))));
    }
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());
}

constexpr const char* kForeignTarget = "it is a link of another user in a shared folder";
constexpr const char* kForeignOnTheWay =
    "it leads through LINK, a link of another user in a shared folder";

INSTANTIATE_TEST_SUITE_P(
    Rule, SharedFolderLinks,
    ::testing::Values(CSharedLinkCase{"TheUsersOwnLink", false,
                                      [](WriteRefusals& test) {
                                          test.Link("../private/real.csv", "shared/out.csv");
                                      },
                                      "shared/out.csv", "", "", "private/real.csv", "", ""},
                      CSharedLinkCase{"AnotherUsersLinkToAFile", true,
                                      [](WriteRefusals& test) {
                                          test.Link("../private/real.csv", "shared/out.csv");
                                          GiveToNobody(test.Path("shared/out.csv"));
                                      },
                                      "shared/out.csv", kForeignTarget, "shared/out.csv", "",
                                      "private/real.csv", ""},
                      // It would make root create any file.
                      CSharedLinkCase{"AnotherUsersDanglingLink", true,
                                      [](WriteRefusals& test) {
                                          test.Link("../private/made.csv", "shared/out.csv");
                                          GiveToNobody(test.Path("shared/out.csv"));
                                      },
                                      "shared/out.csv", kForeignTarget, "shared/out.csv", "", "",
                                      "private/made.csv"},
                      CSharedLinkCase{
                          "ALinkOfTheFoldersOwner", true,
                          [](WriteRefusals& test) {
                              test.Link("../private/real.csv", "shared/out.csv");
                              GiveToNobody(test.Path("shared/out.csv"));
                              ASSERT_EQ(::chown(test.Path("shared").c_str(), kNobody, kNobody), 0);
                          },
                          "shared/out.csv", "", "", "private/real.csv", "", ""},
                      // Every link of a chain counts, not only the name the user gave.
                      CSharedLinkCase{"AnotherUsersLinkFurtherOn", true,
                                      [](WriteRefusals& test) {
                                          test.Link("../shared/hop", "private/out.csv");
                                          test.Link("../private/real.csv", "shared/hop");
                                          GiveToNobody(test.Path("shared/hop"));
                                      },
                                      "private/out.csv", kForeignOnTheWay, "shared/hop", "",
                                      "private/real.csv", ""},
                      // A folder of the path may be such a link as well.
                      CSharedLinkCase{"AnotherUsersLinkToAFolder", true,
                                      [](WriteRefusals& test) {
                                          test.Link("../private", "shared/reports");
                                          GiveToNobody(test.Path("shared/reports"));
                                      },
                                      "shared/reports/real.csv", kForeignOnTheWay, "shared/reports",
                                      "", "private/real.csv", ""},
                      // The kernel's rule needs both: everyone may write, and the sticky bit.
                      CSharedLinkCase{"AnotherUsersLinkWithoutTheStickyBit", true,
                                      [](WriteRefusals& test) {
                                          test.Chmod("shared", 0777);
                                          test.Link("../private/real.csv", "shared/out.csv");
                                          GiveToNobody(test.Path("shared/out.csv"));
                                      },
                                      "shared/out.csv", "", "", "private/real.csv", "", ""},
                      CSharedLinkCase{"AnotherUsersLinkInAStickyFolderOthersCannotWrite", true,
                                      [](WriteRefusals& test) {
                                          test.Chmod("shared", 01775);
                                          test.Link("../private/real.csv", "shared/out.csv");
                                          GiveToNobody(test.Path("shared/out.csv"));
                                      },
                                      "shared/out.csv", "", "", "private/real.csv", "", ""}),
    [](const ::testing::TestParamInfo<CSharedLinkCase>& testInfo) { return testInfo.param.name; });

// watch --keep and fetch --output-dir make their folder first.
TEST_F(WriteRefusals, AnOutputFolderIsMadeOnlyWhereTheRuleLetsTheWalkGo) {
    EXPECT_TRUE(MakeOutputFolder(Path("shared/kept/2024")).IsOk());
    EXPECT_TRUE(fs::is_directory(Path("shared/kept/2024")));
    EXPECT_TRUE(MakeOutputFolder(Path("shared/kept/2024")).IsOk());  // there already
    WriteBytes(Path("private/file"), kOld);
    EXPECT_EQ(MakeOutputFolder(Path("private/file/sub")).Diagnosis(), "Not a directory");
    EXPECT_EQ(MakeOutputFolder(Path("private/file")).Diagnosis(), "Not a directory");
    if (!IsRoot()) {
        GTEST_SKIP() << "a link of another user can only be made by root";
    }
    Link("../private", "shared/fleet");
    GiveToNobody(Path("shared/fleet"));
    const CStatus made = MakeOutputFolder(Path("shared/fleet/today"));
    EXPECT_EQ(made.Message().text, "Error writing file:\n" + Path("shared/fleet/today"));
    EXPECT_EQ(made.Diagnosis(), "it leads through " + Path("shared/fleet") +
                                    ", a link of another user in a shared folder");
    EXPECT_FALSE(fs::exists(Path("private/today")));
}

// As ">" and cp: a file the user may not write is not replaced, although
// the folder would let the writer put a new file in its place; root may
// write it, as root's cp does.
TEST_F(WriteRefusals, AFileOrFolderTheUserMayNotWriteIsRefused) {
    fs::create_directory(Path("open"));
    Chmod("open", 0777);
    WriteBytes(Path("open/read-only.csv"), kOld);
    Chmod("open/read-only.csv", 0444);
    fs::create_directory(Path("closed"));
    WriteBytes(Path("closed/writable.csv"), kOld);
    Chmod("closed/writable.csv", 0666);
    Chmod("closed", 0555);

    for (const char* name : {"open/read-only.csv", "closed/writable.csv", "closed/new.csv"}) {
        SCOPED_TRACE(name);
        const std::string target = Path(name);
        EXPECT_EQ(AsNormalUser([&] { return CheckWriteTarget(target); }), "Permission denied");
        EXPECT_EQ(AsNormalUser([&] { return WriteFileAtomically(target, kNew); }),
                  "Permission denied");
        EXPECT_EQ(AsNormalUser([&] {
                      CAtomicFileWriter writer(target);
                      return writer.Open() ? CStatus::Ok() : writer.Failure();
                  }),
                  "Permission denied");
    }
    EXPECT_EQ(ReadBytes(Path("open/read-only.csv")), kOld);
    EXPECT_EQ(ReadBytes(Path("closed/writable.csv")), kOld);
    EXPECT_FALSE(fs::exists(Path("closed/new.csv")));
    EXPECT_TRUE(TemporaryFilesUnder(dir.Str()).empty());

    if (IsRoot()) {
        EXPECT_TRUE(WriteFileAtomically(Path("open/read-only.csv"), kNew).IsOk());
        EXPECT_EQ(ReadBytes(Path("open/read-only.csv")), kNew);
        EXPECT_EQ(fs::status(Path("open/read-only.csv")).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_TRUE(WriteFileAtomically(Path("closed/writable.csv"), kNew).IsOk());
    }
    Chmod("closed", 0755);
}

}  // namespace

/*
 * Pins down, byte for byte, what CIniFile does to a file when keys are written to it. The fixture
 * gives each test its own temporary directory; the plain cases seed x.ini there, write one key and
 * compare the whole file, so a change to an untouched line shows as well. The later tests make the
 * write fail, through access rights or a directory in the way, and check that the old content
 * stays and nothing extra is left beside it.
 */
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

#include "core/config/ini_file.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace fs = std::filesystem;

namespace {

// A settings file as a user leaves it after editing it by hand.
const std::string kHandEdited =
    "; Orvanel settings\r\n"
    "\r\n"
    "[Setting]\r\n"
    "  cntr = 1  \r\n"
    "Date=1\r\n"
    ";Time=0\r\n"
    "\r\n"
    "[export]\r\n"
    "SepCsv=\";\"\r\n"
    "; the end\r\n";

class IniWrite : public ::testing::Test {
  protected:
    std::string Path() const { return m_dir.File("x.ini"); }
    CIniFile File() const { return CIniFile(m_dir.Str(), "x.ini"); }
    // Writes the file, sets one key and gives the file's bytes afterwards.
    std::string AfterWrite(const std::string& before, const std::string& section,
                           const std::string& key, const std::string& value) {
        WriteBytes(Path(), before);
        CIniFile file = File();
        // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning a
        // string cannot do.
        EXPECT_TRUE(file.WriteString(section, key, value));
        return ReadBytes(Path());
    }
    // Counts the entries of the test's directory; a temporary file left behind by a write would
    // make it two.
    bool OnlyTheFileIsLeft() const {
        return std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()) == 1;
    }

    CTempDir m_dir;
};

TEST_F(IniWrite, ReplacesOnlyTheLineOfTheKey) {
    const std::string expected =
        "; Orvanel settings\r\n"
        "\r\n"
        "[Setting]\r\n"
        "cntr=0\r\n"
        "Date=1\r\n"
        ";Time=0\r\n"
        "\r\n"
        "[export]\r\n"
        "SepCsv=\";\"\r\n"
        "; the end\r\n";
    // Section and key are matched without regard to case, but the file's own spelling stays. The
    // blanks around the old entry go: "  cntr = 1  " becomes "cntr=0".
    EXPECT_EQ(AfterWrite(kHandEdited, "SETTING", "Cntr", "0"), expected);
    EXPECT_TRUE(OnlyTheFileIsLeft());
}

TEST_F(IniWrite, AddsAKeyAfterTheLastKeyOfItsSection) {
    const std::string expected =
        "; Orvanel settings\r\n"
        "\r\n"
        "[Setting]\r\n"
        "  cntr = 1  \r\n"
        "Date=1\r\n"
        "Time=1\r\n"
        ";Time=0\r\n"
        "\r\n"
        "[export]\r\n"
        "SepCsv=\";\"\r\n"
        "; the end\r\n";
    // ";Time=0" is a comment and not the key, so Time counts as new and goes right below Date=1,
    // the last real key of the section.
    EXPECT_EQ(AfterWrite(kHandEdited, "Setting", "Time", "1"), expected);
}

TEST_F(IniWrite, AddsAKeyAfterTheHeaderOfASectionWithoutKeys) {
    // With no key to follow, the header is the anchor: the new line goes above the comment. The k
    // of section B must not be taken for the one asked for.
    EXPECT_EQ(AfterWrite("[A]\r\n; none yet\r\n\r\n[B]\r\nk=1\r\n", "A", "k", "2"),
              "[A]\r\nk=2\r\n; none yet\r\n\r\n[B]\r\nk=1\r\n");
}

TEST_F(IniWrite, AddsTheSectionAtTheEnd) {
    EXPECT_EQ(AfterWrite(kHandEdited, "FTP", "DefaultPassword", "x"),
              kHandEdited + "[FTP]\r\nDefaultPassword=x\r\n");
}

TEST_F(IniWrite, WritesToTheFirstSectionAndKeyOfTheName) {
    EXPECT_EQ(AfterWrite("[S]\r\na=1\r\na=2\r\n[S]\r\nb=3\r\n", "s", "A", "9"),
              "[S]\r\na=9\r\na=2\r\n[S]\r\nb=3\r\n");
    // Key b exists, but only in the second [S]. The search ends with the first section of the
    // name, so b=4 is added there and b=3 stays.
    EXPECT_EQ(AfterWrite("[S]\r\na=1\r\n[S]\r\nb=3\r\n", "S", "b", "4"),
              "[S]\r\na=1\r\nb=4\r\n[S]\r\nb=3\r\n");
}

TEST_F(IniWrite, WritesCrLfLineEnds) {
    // Lines the write does not touch are converted too, and "last", which had no line end, gets
    // one.
    EXPECT_EQ(AfterWrite("[S]\nk=1\n; c\n\nlast", "S", "k", "2"),
              "[S]\r\nk=2\r\n; c\r\n\r\nlast\r\n");
}

TEST_F(IniWrite, CreatesTheFile) {
    CIniFile file = File();
    EXPECT_TRUE(file.WriteInt("S", "n", -1));
    EXPECT_TRUE(file.WriteString("S", "\xB5s", "0"));
    EXPECT_EQ(ReadBytes(Path()), "[S]\r\nn=-1\r\n\xB5s=0\r\n");
    // The default 5 differs from the stored -1, so a key that was not found would show.
    EXPECT_EQ(file.ReadInt("S", "n", 5), -1);
}

TEST_F(IniWrite, WriteStringsKeepsTheOrderGiven) {
    WriteBytes(Path(), "[B]\r\nz=0\r\n");
    CIniFile file = File();
    EXPECT_TRUE(
        file.WriteStrings({{"A", "k1", "1"}, {"B", "y", "2"}, {"A", "k2", "3"}, {"B", "z", "4"}}));
    // Traced: A is missing, so it is appended with k1; y goes below z in B; k2 goes below k1; z is
    // replaced where it stands. That is why z comes before y although it was given later.
    EXPECT_EQ(ReadBytes(Path()), "[B]\r\nz=4\r\ny=2\r\n[A]\r\nk1=1\r\nk2=3\r\n");
}

// Values the reading rules would change are stored so that they read back whole.
TEST_F(IniWrite, EveryValueReadsBackAsWritten) {
    // stored is the text expected after "k=" in the file, readBack what a read must give. A blank
    // or tab at an end would be trimmed, so such values get quotes; a value with quotes of its own
    // gets a second pair, since reading takes one off. CR and LF each become a blank, because a
    // line break would end the entry; that is the one case here that reads back changed.
    struct CCase {
        std::string value, stored, readBack;
    };
    const CCase cases[] = {
        {"a b", "a b", "a b"},  {"", "", ""},
        {", ", "\", \"", ", "}, {" | ", "\" | \"", " | "},
        {"\t", "\"\t\"", "\t"}, {"\"x\"", "\"\"x\"\"", "\"x\""},
        {"'", "'", "'"},        {"a\r\nb", "a  b", "a  b"},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(AfterWrite("", "S", "k", c.value), "[S]\r\nk=" + c.stored + "\r\n") << c.value;
        // A new object reads the file from disk. The default "d" is none of the values, so the
        // empty value must be found as a key and not replaced by the default.
        EXPECT_EQ(File().ReadString("S", "k", "d"), c.readBack) << c.value;
    }
}

// POSIX access rights, and a user without them: on Windows a program sets no
// more than a read-only flag, and root's unprivileged child has no equivalent.
#if !defined(_WIN32)

TEST_F(IniWrite, NewFileIsForItsOwnerOnly) {
    // With mask 022 a file created with the usual mode 0666 would end up as 0644, so the 0600
    // expected below has to come from the writer itself.
    const mode_t oldMask = ::umask(022);
    CIniFile file = File();
    // Kept in a variable so that the mask is put back before ASSERT_TRUE can leave the test; the
    // mask holds for the whole process.
    const bool written = file.WriteString("S", "k", "v");
    ::umask(oldMask);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniWrite, FailedWriteLeavesTheOldFile) {
    const fs::path readOnly = m_dir.Path() / "ro";
    fs::create_directory(readOnly);
    const std::string path = (readOnly / "x.ini").string();
    WriteBytes(path, kHandEdited);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    // The directory can be listed and entered but takes no new file. For a user other than root
    // the file itself is still writable, so the test also expects that a write does not fall back
    // to changing it in place.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    // The child running as another user must get through this directory to reach "ro".
    fs::permissions(m_dir.Path(), fs::perms::all);
    // A failed EXPECT inside a forked child would not reach this process, so both outcomes are
    // joined into the one result.
    EXPECT_TRUE(RunUnprivileged([&] {
        CIniFile file(readOnly.string(), "x.ini");
        std::vector<CIniFile::CEntry> entries(2);
        entries[0] = {"Setting", "Cntr", "0"};
        entries[1] = {"New", "k", "v"};
        return !file.WriteString("Setting", "Cntr", "0") && !file.WriteStrings(entries);
    }));
    // Removing x.ini needs write access to its directory, which a user other than root would lack
    // otherwise.
    fs::permissions(readOnly, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), kHandEdited);
    EXPECT_EQ(std::distance(fs::directory_iterator(readOnly), fs::directory_iterator()), 1);
}

// Replacing a file that cannot be read would lose every key in it.
TEST_F(IniWrite, UnreadableFileIsNotReplaced) {
    WriteBytes(Path(), kHandEdited);
    fs::permissions(Path(), fs::perms::owner_write);
    // New files can be created here, so nothing but the failed read stands in the way of a
    // replacement.
    fs::permissions(m_dir.Path(), fs::perms::all);
    EXPECT_TRUE(RunUnprivileged([&] { return !File().WriteString("Setting", "Cntr", "0"); }));
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(Path()), kHandEdited);
    EXPECT_TRUE(OnlyTheFileIsLeft());
}

#endif  // !defined(_WIN32)

TEST_F(IniWrite, WriteIntoAMissingDirectoryOrOverADirectoryFails) {
    CIniFile missing(m_dir.File("no-such-dir"), "x.ini");
    EXPECT_FALSE(missing.WriteString("S", "k", "v"));
    fs::create_directory(Path());
    CIniFile directory = File();
    EXPECT_FALSE(directory.WriteString("S", "k", "v"));
    EXPECT_TRUE(fs::is_directory(Path()));
    // The one entry is the directory x.ini itself: the missing directory was not created, and no
    // temporary file remains.
    EXPECT_TRUE(OnlyTheFileIsLeft());
}

}  // namespace

/*
 * Tests LoadSettings and SaveSettings on real files, each test of the fixture in a temporary
 * directory of its own. Loading fills in defaults for what the file lacks, and saving merges the
 * values into the lines already there. Load and Save open the file through a new CIniFile each
 * time, so a value reaches a later Load only by way of the file. Further tests cover the size
 * limit, a failed save, access rights and symbolic links.
 */
#include "core/session/settings.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
  protected:
    CIniFile File() const { return CIniFile(m_dir.Str(), "Quellon.ini"); }
    std::string Path() const { return m_dir.File("Quellon.ini"); }
    CSettings Load() const { return LoadSettings(File(), m_default); }
    bool Save(const CSettings& settings) {
        CIniFile file = File();
        return SaveSettings(file, settings).IsOk();
    }

    CTempDir m_dir;
    const std::string m_default = std::string(7, 'D');
};

TEST_F(Settings, FirstStartWritesEveryKeyWithItsDefaultInOrder) {
    const CSettings settings = Load();
    EXPECT_EQ(settings.diag.GetPassword(), m_default);
#if defined(_WIN32)
    const bool saved = Save(settings);
#else
    // Under this mask an ordinary new file would be readable by everyone, so the owner-only rights
    // checked below must come from the save itself. The mask belongs to the whole process and is
    // restored before the first ASSERT, which could leave the test early.
    const mode_t oldMask = ::umask(022);
    const bool saved = Save(settings);
    ::umask(oldMask);
#endif
    ASSERT_TRUE(saved);
    // The password's stored form is taken from the settings, because its key differs from one
    // encoding to the next.
    const std::string expected =
        "[Setting]\r\nCntr=1\r\nDate=1\r\nTime=1\r\nms=1\r\n\xB5s=0\r\nId=0\r\nName=1\r\n"
        "Adr=1\r\nPrio=1\r\nCode=0\r\nText=1\r\nRep=1\r\nAddInfo=1\r\n"
        "Debug=0\r\nInfo=1\r\nWarning=1\r\nError=1\r\nFatal=1\r\nUnknown=1\r\n"
        "FtpFile=1035\r\nLastIp=\r\nFtpPswd=" +
        settings.diag.GetScrambledPassword() + "\r\n[export]\r\nSepCsv=;\r\nSepAscii=|\r\n";
    EXPECT_EQ(ReadBytes(Path()), expected);
    EXPECT_EQ(DecodePassword(settings.diag.GetScrambledPassword()), m_default);
#if !defined(_WIN32)
    EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
}

TEST_F(Settings, RoundTrip) {
    CSettings settings = Load();
    // The 2 here and the -1 below are no check box states; they must come back as the same
    // numbers.
    settings.columnFlags = {0, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 2};
    settings.priorityFlags = {1, 0, 0, 0, -1, 0};
    settings.ftpFile = 1043;
    settings.lastIp = "192.168.10.7";
    // The blanks at the ends are part of the separators and must survive the file.
    settings.diag.SetSepCsv(", ");
    settings.diag.SetSepAscii(" | ");
    settings.diag.SetPassword("ftp-user-pw");
    ASSERT_TRUE(Save(settings));

    const CSettings loaded = Load();
    EXPECT_EQ(loaded.columnFlags, settings.columnFlags);
    EXPECT_EQ(loaded.priorityFlags, settings.priorityFlags);
    EXPECT_EQ(loaded.ftpFile, 1043);
    EXPECT_EQ(loaded.lastIp, "192.168.10.7");
    EXPECT_EQ(loaded.diag.GetSepCsv(), ", ");
    EXPECT_EQ(loaded.diag.GetSepAscii(), " | ");
    EXPECT_EQ(loaded.diag.GetPassword(), "ftp-user-pw");
    // An untouched password is written back in the stored form it was read in.
    EXPECT_EQ(loaded.diag.GetScrambledPassword(), settings.diag.GetScrambledPassword());
}

TEST_F(Settings, ValuesAsTheFileGivesThem) {
    WriteBytes(Path(),
               "; kept\r\n[setting]\r\nCntr=2\r\nDate=abc\r\nTime=\r\n\xB5S=1\r\n"
               "FtpPswd=08,41,20\r\n[Export]\r\nSepCsv=\r\n");
    // Section and key names match whatever their case. A flag that is no number reads as 0, while
    // an empty one takes its default, here 1 for Time.
    const CSettings settings = Load();
    EXPECT_EQ(settings.columnFlags[kColCntr], 2);  // raw; the check box shows it as 0
    EXPECT_EQ(settings.columnFlags[kColDate], 0);
    EXPECT_EQ(settings.columnFlags[kColTime], 1);
    EXPECT_EQ(settings.columnFlags[kColUs], 1);
    EXPECT_EQ(settings.ftpFile, kDefaultFtpFile);
    EXPECT_EQ(settings.diag.GetPassword(), "a");
    EXPECT_EQ(settings.diag.GetScrambledPassword(), "08,41,20");
    // An empty separator is a value of its own and does not bring back the default ";", unlike the
    // empty number above.
    EXPECT_EQ(settings.diag.GetSepCsv(), "");
    EXPECT_EQ(settings.diag.GetSepAscii(), "|");
}

TEST_F(Settings, MalformedPasswordFormGivesTheDefaultPassword) {
    // 0x28 is 40 bits, a key of five bytes, one more than the form allows.
    WriteBytes(Path(), "[Setting]\r\nFtpPswd=28,01,02\r\n");
    const CSettings settings = Load();
    EXPECT_EQ(settings.diag.GetPassword(), m_default);
    EXPECT_EQ(DecodePassword(settings.diag.GetScrambledPassword()), m_default);
}

TEST_F(Settings, SaveKeepsWhatElseTheFileHolds) {
    WriteBytes(Path(), "; kept\r\n[Setting]\r\nCntr=0\r\nOther=x\r\n\r\n[More]\r\ny=1\r\n");
    CSettings settings = Load();
    settings.columnFlags[kColCntr] = 1;
    ASSERT_TRUE(Save(settings));
    const std::string bytes = ReadBytes(Path());
    // Cntr changes in its place, and keys the section lacked follow its last line, Other.
    EXPECT_EQ(bytes.rfind("; kept\r\n[Setting]\r\nCntr=1\r\nOther=x\r\nDate=1\r\n", 0), 0u)
        << bytes;
    // The added keys end before the blank line that parts the sections, and the missing [export]
    // section goes to the end of the file.
    EXPECT_NE(bytes.find("FtpPswd=" + settings.diag.GetScrambledPassword() +
                         "\r\n\r\n[More]\r\ny=1\r\n[export]\r\n"),
              std::string::npos)
        << bytes;
}

// The bytes of the text, then a comment that fills the file to the size.
std::string PaddedTo(std::string text, size_t size) {
    // The size must exceed the text by at least 3, for the semicolon and the line end; with less,
    // resize would cut into the text or the subtraction wrap around.
    text += ';';
    text.resize(size - 2, 'x');
    return text + "\r\n";
}

// A file too large to be an INI file of ours reads as a missing one, and is
// not replaced by a file of the defaults.
TEST_F(Settings, FileOverTheSizeLimitGivesTheDefaultsAndStays) {
    const std::string start = "[Setting]\r\nCntr=0\r\nFtpFile=1041\r\n";
    const struct {
        const char* what;
        uintmax_t size;
        // read says whether the file's values are used, saved whether Save succeeds. They differ
        // at the limit, where the file can be read but has no room for the missing keys.
        bool read, saved;
    } cases[] = {
        {"a megabyte", 1 << 20, true, true},
        {"at the limit: read, but saving would grow it past the limit", kIniMaxFileSize, true,
         false},
        {"one byte over the limit", kIniMaxFileSize + 1, false, false},
        {"4 GiB, mostly a hole", uintmax_t{4} << 30, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.size <= kIniMaxFileSize + 1) {
            WriteBytes(Path(), PaddedTo(start, static_cast<size_t>(c.size)));
        } else {
            WriteBytes(Path(), start);
            // Extending the file avoids building 4 GiB in memory and writing it out.
            fs::resize_file(Path(), c.size);
        }
        const CSettings settings = Load();
        // The file's 0 and 1041 differ from the defaults 1 and 1035, so they show which of the two
        // was loaded.
        EXPECT_EQ(settings.columnFlags[kColCntr], c.read ? 0 : 1);
        EXPECT_EQ(settings.ftpFile, c.read ? 1041 : kDefaultFtpFile);
        EXPECT_EQ(settings.diag.GetPassword(), m_default);

        // The 4 GiB file is not read into memory; for it only the size is compared.
        const std::string before = c.size <= kIniMaxFileSize + 1 ? ReadBytes(Path()) : "";
        EXPECT_EQ(Save(settings), c.saved);
        // Whether saved or refused, no second file may be left beside the settings.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()), 1);
        if (c.saved) {
            EXPECT_EQ(Load().ftpFile, 1041);
        } else {
            EXPECT_EQ(fs::file_size(Path()), c.size);
            if (!before.empty()) {
                // EXPECT_EQ would print both whole files on a failure.
                EXPECT_TRUE(ReadBytes(Path()) == before);
            }
        }
    }
}

TEST_F(Settings, FailedSaveIsReported) {
    // Load reads the fixture's own path and gives defaults; only the save is aimed at a folder
    // that does not exist.
    CIniFile file(m_dir.File("missing-dir"), "Quellon.ini");
    const CStatus saved = SaveSettings(file, Load());
    EXPECT_EQ(saved.Kind(), EStatusKind::kWriteFailed);
    EXPECT_EQ(saved.Message().text, "Settings could not be saved:\n" + file.GetPath());
}

// POSIX access rights and symbolic links: Windows files have neither (their
// access lists come from the folder, a read-only flag is all a program sets).
#if !defined(_WIN32)

// The file receives the password's stored form: whoever could read it before
// must not read it afterwards.
TEST_F(Settings, ASettingsFileOthersCouldReadIsMadeItsOwnersOnly) {
    WriteBytes(Path(), "[Setting]\r\nLastIp=10.0.0.1\r\n");
    // Set explicitly, so that the starting rights do not depend on the umask the tests run under.
    fs::permissions(Path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    CSettings settings = Load();
    settings.diag.SetPassword("station-pw");
    ASSERT_TRUE(Save(settings));
    EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Load().diag.GetPassword(), "station-pw");
}

// A settings file kept elsewhere behind a link goes on working: the file is
// written, the link stays.
TEST_F(Settings, ASettingsFileBehindALinkStaysALink) {
    fs::create_directory(m_dir.File("shared"));
    const std::string real = m_dir.File("shared/quellon-settings.ini");
    WriteBytes(real, "[Setting]\r\nLastIp=10.0.0.1\r\n");
    // A relative target is resolved from the link's own folder, not from the working directory.
    fs::create_symlink("shared/quellon-settings.ini", Path());
    CSettings settings = Load();
    EXPECT_EQ(settings.lastIp, "10.0.0.1");
    settings.lastIp = "10.0.0.2";
    ASSERT_TRUE(Save(settings));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path())));
    // Read by its real path, which shows that the save went through the link instead of putting a
    // new file in its place.
    EXPECT_NE(ReadBytes(real).find("LastIp=10.0.0.2\r\n"), std::string::npos);
    EXPECT_EQ(Load().lastIp, "10.0.0.2");
}

#endif  // !defined(_WIN32)

TEST(CheckBoxFlag, OnlyOneIsTicked) {
    EXPECT_EQ(CheckBoxFlag(1), 1);
    // Nonzero is not enough: a 2 from the file stays 2 in the settings but shows as not ticked.
    for (int flag : {0, 2, -1, 3}) {
        EXPECT_EQ(CheckBoxFlag(flag), 0) << flag;
    }
}

}  // namespace

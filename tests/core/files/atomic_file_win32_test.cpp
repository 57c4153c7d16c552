// The file writer's replace step on Windows: the wide calls, so that a
// folder outside the ANSI code page works, and the move over the target,
// which Windows refuses where a POSIX rename would go ahead.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/files/atomic_file.h"
#include "core/files/native_path.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kOld = "old bytes\r\n";
const std::string kNew = "new bytes\r\nsecond line\r\n";

class WindowsWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        // "Prüfstand\Übersicht_ä.csv": none of it fits the ASCII code page.
        m_folder = m_dir.File(
            "Pr\xC3\xBC"
            "fstand");
        ASSERT_TRUE(fs::create_directory(NativePath(m_folder)));
        m_target = Utf8Path(NativePath(m_folder) / NativePath("\xC3\x9C"
                                                              "bersicht_\xC3\xA4.csv"));
    }

    // Every name in the folder, the target's included.
    size_t NamesInFolder() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(NativePath(m_folder))) {
            ++count;
        }
        return count;
    }

    CTempDir m_dir;
    std::string m_folder;
    std::string m_target;
};

TEST_F(WindowsWriter, CreatesAndReplacesAFileInAFolderOutsideTheAnsiCodePage) {
    ASSERT_TRUE(WriteFileAtomically(m_target, kOld).IsOk());
    EXPECT_EQ(ReadBytes(m_target), kOld);

    ASSERT_TRUE(WriteFileAtomically(m_target, kNew).IsOk());

    EXPECT_EQ(ReadBytes(m_target), kNew);
    EXPECT_EQ(NamesInFolder(), 1u);
    EXPECT_TRUE(CheckWriteTarget(m_target).IsOk());
}

TEST_F(WindowsWriter, TheFailureNamesTheTargetInTheSystemsCodePage) {
    const std::string missing = m_folder + "\\no-such-folder\\out.csv";
    const CStatus status = WriteFileAtomically(missing, kNew);
    EXPECT_EQ(status.Message().text, "Error writing file:\n" + m_dir.Str() +
                                         "\\Pr\xFC"
                                         "fstand\\no-such-folder\\out.csv");
    EXPECT_EQ(status.Diagnosis(), "No such file or directory");
    EXPECT_EQ(CheckWriteTarget(m_folder).Diagnosis(), "it is a directory");
}

// Windows moves nothing over a read-only file: the export fails, and the
// file and the folder stay as they were.
TEST_F(WindowsWriter, AReadOnlyTargetIsKeptAndNothingIsLeftBeside) {
    WriteBytes(m_target, kOld);
    ASSERT_NE(::SetFileAttributesW(WidePath(m_target).c_str(), FILE_ATTRIBUTE_READONLY), 0);

    const CStatus status = WriteFileAtomically(m_target, kNew);
    EXPECT_FALSE(status.IsOk());
    EXPECT_EQ(status.Diagnosis(), "the file is read-only");

    EXPECT_EQ(ReadBytes(m_target), kOld);
    EXPECT_EQ(NamesInFolder(), 1u);
    ::SetFileAttributesW(WidePath(m_target).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A program that holds the target open without letting it be replaced (an
// editor, a spreadsheet): the move is refused, the old bytes stay.
TEST_F(WindowsWriter, ATargetHeldOpenByAnotherProgramIsKept) {
    WriteBytes(m_target, kOld);
    const HANDLE held = ::CreateFileW(WidePath(m_target).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    CAtomicFileWriter writer(m_target);
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.Write(kNew));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(writer.FailureReason(), "Permission denied");
    ::CloseHandle(held);

    EXPECT_EQ(ReadBytes(m_target), kOld);
    EXPECT_EQ(NamesInFolder(), 1u);
}

}  // namespace

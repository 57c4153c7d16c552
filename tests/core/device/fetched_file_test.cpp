/*
 * Exercises the life of a fetched copy: it is created under a name of its own, filled by Write(),
 * and then either committed to its target or removed. Create() takes a directory, where Commit()
 * turns the copy into "diag.tmp"; CreateFor() takes the target itself, here a named pipe. A copy
 * that is discarded, fails to commit or loses its owner must vanish. The tests therefore compare
 * bytes and also count what is left in a temporary directory.
 */
#include "core/device/fetched_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#if !defined(_WIN32)
#include "odd_files.h"
#endif
#include "temp_dir.h"

namespace {

// Counts direct entries, directories included, without descending: a directory "diag.tmp" with a
// file in it counts as one.
size_t FileCount(const CTempDir& dir) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++count;
    }
    return count;
}

// Both copies are open at the same time, so a fixed name for the copy would make them collide
// here.
TEST(FetchedFile, TwoCopiesInOneDirectoryNeverShareAFile) {
    CTempDir dir;
    CFetchedFile first;
    CFetchedFile second;
    ASSERT_TRUE(first.Create(dir.Str()));
    ASSERT_TRUE(second.Create(dir.Str()));
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_TRUE(first.Write("first") && second.Write("second"));
    EXPECT_TRUE(first.Close() && second.Close());
    EXPECT_EQ(ReadBytes(first.Path()), "first");
    EXPECT_EQ(ReadBytes(second.Path()), "second");
}

TEST(FetchedFile, CommitReplacesDiagTmpWhole) {
    CTempDir dir;
    // The old file is longer than the new one, so leftover bytes would show in the comparison.
    WriteBytes(dir.File("diag.tmp"), std::string(5000, 'o'));
    CFetchedFile file;
    ASSERT_TRUE(file.Create(dir.Str()));
    ASSERT_TRUE(file.Write("new"));

    // Commit() is called without Close(), so it has to cope with a copy that is still open for
    // writing.
    EXPECT_TRUE(file.Commit().IsOk());

    EXPECT_EQ(ReadBytes(dir.File("diag.tmp")), "new");
    EXPECT_EQ(FileCount(dir), 1u);
}

TEST(FetchedFile, ACommitThatCannotRenameReportsDiagTmpAndRemovesTheCopy) {
    CTempDir dir;
    CFetchedFile file;
    ASSERT_TRUE(file.Create(dir.Str()));
    // A directory in the way of "diag.tmp" once the copy is made (a directory
    // there beforehand refuses the copy at once).
    std::filesystem::create_directory(dir.File("diag.tmp"));
    // The file inside keeps the directory from being removed or replaced as an empty one could be.
    WriteBytes(dir.File("diag.tmp/keep"), "");

    const CStatus status = file.Commit();

    EXPECT_EQ(status.Message(), (CMessage{"Cannot write temporary file:\n" + dir.File("diag.tmp"),
                                          "7316 - RZ5 Ethernet CPU - Error"}));
    // The one entry left is the obstructing directory itself; the copy is gone.
    EXPECT_EQ(FileCount(dir), 1u);
}

TEST(FetchedFile, AFailedCommitNamesTheTargetInTheSystemsCodePage) {
    CTempDir dir;
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the "b" would become part of "\x9C".
    const std::string directory = dir.File(
        "\xC3\x9C"
        "bertragung");  // "Übertragung" in UTF-8
#if defined(_WIN32)
    const std::string separator = "\\";
#else
    const std::string separator = "/";
#endif
    std::filesystem::create_directory(NativePath(directory));
    CFetchedFile file;
    ASSERT_TRUE(file.Create(directory));
    std::filesystem::create_directory(NativePath(directory + separator + "diag.tmp"));

    // The directory went in as UTF-8, but the message must hold the single byte 0xDC for "Ü", not
    // the pair C3 9C.
    EXPECT_EQ(file.Commit().Message().text, "Cannot write temporary file:\n" + dir.Str() +
                                                separator + "\xDC" + "bertragung" + separator +
                                                "diag.tmp");
}

// Named pipes in a folder are POSIX things (Windows keeps its pipes apart,
// under \\.\pipe\).
#if !defined(_WIN32)
// A reader at the end of a pipe gets the whole file at once, or nothing
// after a failed fetch; the copy never lies beside the pipe.
TEST(FetchedFile, ACopyForAStreamWaitsElsewhereAndGoesWholeAtCommit) {
    CTempDir dir;
    const std::string pipe = dir.File("pipe");
    MakeFifo(pipe);
    // 3 MiB is far more than a pipe usually buffers, so the commit can finish only while the
    // reader is taking bytes out.
    const std::string bytes(3 << 20, '\x5A');
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "discarded");
        CFifoReader reader(pipe);
        CFetchedFile file;
        ASSERT_TRUE(file.CreateFor(pipe));
        const std::string copy = file.Path();
        EXPECT_NE(std::filesystem::path(copy).parent_path(), dir.Path());
        EXPECT_TRUE(file.Write(bytes.substr(0, 1000)) && file.Write(bytes.substr(1000)));
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(ReadBytes(copy).size(), bytes.size());
        if (commit) {
            EXPECT_TRUE(file.Commit().IsOk());
        } else {
            file.Discard();
        }
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing megabytes of data.
        EXPECT_TRUE(reader.Bytes() == (commit ? bytes : std::string()));
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_EQ(FileCount(dir), 1u);
    }
}
#endif

TEST(FetchedFile, AMovedCopyIsRemovedOnceByItsLastOwner) {
    CTempDir dir;
    {
        CFetchedFile outer;
        {
            CFetchedFile inner;
            ASSERT_TRUE(inner.Create(dir.Str()));
            outer = std::move(inner);
        }
        // The moved-from object has been destroyed by now and must not have taken the file with
        // it; the new owner can still write to it.
        EXPECT_EQ(FileCount(dir), 1u);
        EXPECT_TRUE(outer.Write("x"));
    }
    EXPECT_EQ(FileCount(dir), 0u);
}

}  // namespace

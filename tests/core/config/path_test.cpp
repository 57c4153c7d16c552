/*
 * Checks CPath's splitting, renaming and joining of paths with tables of inputs and results, and
 * its existence test on a real temporary directory. The tables mix drive letters, backslashes and
 * slashes and hold on every platform; only the separator that Append inserts depends on the
 * system.
 */
#include "core/config/path.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace {

struct CSplitCase {
    const char* path;
    const char* fileName;
    const char* directory;
};

// The cut is at the last separator of either kind. A root keeps its separator: "C:\Event.bin"
// gives "C:\", because "C:" alone means the current directory of that drive. Without a separator
// the whole text is the file name.
const CSplitCase kSplitCases[] = {
    {"C:\\Data\\Event.bin", "Event.bin", "C:\\Data"},
    {"C:\\Event.bin", "Event.bin", "C:\\"},
    {"E:\\CpuEventRam_cr.bin", "CpuEventRam_cr.bin", "E:\\"},
    {"E:/x.bin", "x.bin", "E:/"},
    {"/home/user/Event.bin", "Event.bin", "/home/user"},
    {"/Event.bin", "Event.bin", "/"},
    {"\\Event.bin", "Event.bin", "\\"},
    {"data/sub\\Event.bin", "Event.bin", "data/sub"},
    {"C:\\Data/Event.bin", "Event.bin", "C:\\Data"},
    {"unknown index", "unknown index", ""},
    {"", "", ""},
    {"dir/", "", "dir"},
};

TEST(Path, FileNameAndDirectory) {
    for (const CSplitCase& c : kSplitCases) {
        EXPECT_EQ(CPath::GetFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(CPath::GetDirectory(c.path), c.directory) << c.path;
    }
}

TEST(Path, RenameExtension) {
    struct CCase {
        const char* path;
        const char* extension;
        const char* result;
    };
    // A dot counts only after the last separator, so "C:\Tools.d\Quellon" gains an extension and
    // its folder keeps its name. The new extension may come with or without its dot.
    const CCase cases[] = {
        {"Event", "bin", "Event.bin"},
        {"Event.tmp", ".bin", "Event.bin"},
        {"Quellon.old", "ini", "Quellon.ini"},
        {"C:\\Tools\\Quellon", ".ini", "C:\\Tools\\Quellon.ini"},
        {"C:\\Tools.d\\Quellon", ".ini", "C:\\Tools.d\\Quellon.ini"},
        {"/opt/q.d/quellon", "ini", "/opt/q.d/quellon.ini"},
        {"x.", "ini", "x.ini"},
        {"", "ini", ".ini"},
    };
    for (const CCase& c : cases) {
        // RenameExtension changes its argument in place, so each case works on a copy.
        std::string path = c.path;
        EXPECT_TRUE(CPath::RenameExtension(path, c.extension)) << c.path;
        EXPECT_EQ(path, c.result) << c.path;
    }
}

TEST(Path, RenameExtensionRefusesAnEmptyExtension) {
    std::string path = "Event.tmp";
    EXPECT_FALSE(CPath::RenameExtension(path, ""));
    EXPECT_EQ(path, "Event.tmp");
}

TEST(Path, AppendPutsExactlyOneSeparatorBetween) {
#if defined(_WIN32)
    const std::string sep = "\\";
#else
    const std::string sep = "/";
#endif
    struct CCase {
        std::string directory, name, result;
    };
    // A separator already at the end of the directory is kept as it is, and one at the start of
    // the name is replaced by the system's. An empty directory adds none, as "/x.ini" would point
    // to the root.
    const CCase cases[] = {
        {"C:\\", "x.ini", "C:\\x.ini"},
        {"C:\\Tools", "x.ini", "C:\\Tools" + sep + "x.ini"},
        {"/opt/quellon", "x.ini", "/opt/quellon" + sep + "x.ini"},
        {"/opt/quellon/", "x.ini", "/opt/quellon/x.ini"},
        {"/", "x.ini", "/x.ini"},
        {"/opt", "/x.ini", "/opt" + sep + "x.ini"},
        {"", "x.ini", "x.ini"},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(CPath::Append(c.directory, c.name), c.result) << c.directory << " + " << c.name;
    }
}

TEST(Path, FileExistsForFilesAndDirectories) {
    CTempDir dir;
    WriteBytes(dir.File("Event.bin"), "x");
    // A directory counts as existing here, unlike in CSearchPath::Holds.
    EXPECT_TRUE(CPath::FileExists(dir.Str()));
    EXPECT_TRUE(CPath::FileExists(dir.File("Event.bin")));
    EXPECT_FALSE(CPath::FileExists(dir.File("missing.bin")));
    EXPECT_FALSE(CPath::FileExists(""));
}

}  // namespace

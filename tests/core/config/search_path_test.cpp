/*
 * Checks how CSearchPath picks a file from an ordered list of directories, using a "user"
 * directory placed before an "installed" one. Find gives the path in the first directory that has
 * the file and falls back to the last directory, so its result alone does not tell whether the
 * file exists; Holds does. Without a usable directory the list is the program's own.
 */
#include "core/config/search_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/path.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(SearchPath, TheFirstDirectoryHoldingTheFileGivesIt) {
    CTempDir dir;
    const std::string user = dir.File("user"), installed = dir.File("installed");
    fs::create_directories(user);
    fs::create_directories(fs::path(installed) / "help");
    WriteBytes(installed + "/Class0.ini", "");
    WriteBytes(installed + "/Class1.ini", "");
    WriteBytes(user + "/Class1.ini", "");
    WriteBytes(installed + "/help/index.html", "");
    fs::create_directory(fs::path(user) / "Class2.ini");  // a folder is no file
    WriteBytes(installed + "/target.ini", "");
#if !defined(_WIN32)
    fs::create_symlink(installed + "/target.ini", user + "/Class3.ini");
#endif

    const CSearchPath path({user, installed});
    EXPECT_EQ(path.Find("Class0.ini"), CPath::Append(installed, "Class0.ini"));
    // Both directories have Class1.ini; the earlier one in the list wins.
    EXPECT_EQ(path.Find("Class1.ini"), CPath::Append(user, "Class1.ini"));
#if !defined(_WIN32)
    EXPECT_EQ(path.Find("Class3.ini"),
              CPath::Append(user, "Class3.ini"));  // a link to a file is one
#endif
    EXPECT_EQ(path.Find("help/index.html"), CPath::Append(installed, "help/index.html"));
    // Held nowhere: the path in the last directory, where a read finds nothing.
    EXPECT_EQ(path.Find("Class2.ini"), CPath::Append(installed, "Class2.ini"));
    // The folder user/Class2.ini carries the name but does not count as a file.
    EXPECT_FALSE(path.Holds("Class2.ini"));
    EXPECT_TRUE(path.Holds("Class1.ini"));
    EXPECT_EQ(path.Directories(), (std::vector<std::string>{user, installed}));
}

TEST(SearchPath, AnEmptyDirectoryIsTheProgramDirectory) {
    const std::string program = CPath::GetModuleDirectory();
    EXPECT_EQ(CSearchPath().Directories(), std::vector<std::string>{program});
    EXPECT_EQ(CSearchPath(std::vector<std::string>{}).Directories(),
              std::vector<std::string>{program});
    // An empty string given as the directory leads to the same place as no directory at all.
    EXPECT_EQ(CSearchPath(std::string()).Find("ClassId.ini"),
              CPath::Append(program, "ClassId.ini"));
}

}  // namespace

// The program directory must be the directory of the program file itself:
// neither the working directory nor the directory of a link to the program.
#include <gtest/gtest.h>

// Started through a shell, from links to the program file, with the kernel's
// /proc/self/exe as the answer to compare with: POSIX all through. The
// Windows program path is tested in program_path_win32_test.cpp.
#if !defined(_WIN32)
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/config/ini_file.h"
#include "core/config/path.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kReportVariable = "QUELLON_REPORT_PROGRAM_PATHS";

// Started again by the test below with the variable set, this program prints
// what it finds and ends before any test runs.
const bool g_reported = [] {
    if (std::getenv(kReportVariable) != nullptr) {
        std::cout << "module-directory=" << CPath::GetModuleDirectory() << "\n"
                  << "application-name=" << CPath::GetApplicationName() << "\n"
                  << "settings-file=" << CIniFile().GetPath() << "\n"
                  << std::flush;
        std::_Exit(0);
    }
    return false;
}();

std::string ValueOf(const std::string& report, const std::string& name) {
    const std::string prefix = name + "=";
    const size_t start = report.find(prefix);
    if (start == std::string::npos) {
        return "<missing " + name + ">";
    }
    const size_t end = report.find('\n', start);
    return report.substr(start + prefix.size(), end - start - prefix.size());
}

std::string RunAndCapture(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 512> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), n);
    }
    ::pclose(pipe);
    return output;
}

TEST(ProgramPath, IsTheProgramFilesDirectoryWhereverItIsStartedFrom) {
    const fs::path program = fs::canonical("/proc/self/exe");
    const std::string programDir = program.parent_path().string();
    const std::string programName = program.filename().string();

    CTempDir links;
    CTempDir workDir;
    fs::create_directory(links.Path() / "sub");
    const fs::path direct = links.Path() / "other-name";
    fs::create_symlink(program, direct);
    // A link to a link, from a relative name: every link must be resolved.
    const fs::path chained = links.Path() / "sub" / "chained";
    fs::create_symlink("../other-name", chained);

    for (const fs::path& start : {program, direct, chained}) {
        const std::string report = RunAndCapture("cd '" + workDir.Str() + "' && " +
                                                 kReportVariable + "=1 '" + start.string() + "'");
        EXPECT_EQ(ValueOf(report, "module-directory"), programDir) << start;
        EXPECT_EQ(ValueOf(report, "application-name"), programName) << start;
        EXPECT_EQ(ValueOf(report, "settings-file"), programDir + "/" + programName + ".ini")
            << start;
    }
    EXPECT_FALSE(g_reported);
}

TEST(ProgramPath, IniFileWithoutDirectoryLiesInTheProgramDirectory) {
    const std::string programDir = fs::canonical("/proc/self/exe").parent_path().string();
    EXPECT_EQ(CIniFile("ClassId.ini").GetPath(), programDir + "/ClassId.ini");
    EXPECT_EQ(CIniFile("", "ClassId.ini").GetPath(), programDir + "/ClassId.ini");
    EXPECT_EQ(CIniFile("/etc/q", "ClassId.ini").GetPath(), "/etc/q/ClassId.ini");
}

}  // namespace

#endif  // !defined(_WIN32)

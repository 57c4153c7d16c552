// The program directory on Windows is the folder of the program file as
// GetModuleFileNameW names it, in UTF-8, whatever the working directory and
// whatever characters the folder's name has.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/config/ini_file.h"
#include "core/config/path.h"
#include "core/files/native_path.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kReportVariable = L"QUELLON_REPORT_PROGRAM_PATHS";

// Started again by the test below with the variable set, this program prints
// what it finds and ends before any test runs.
const bool g_reported = [] {
    if (::GetEnvironmentVariableW(kReportVariable, nullptr, 0) != 0) {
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
    const size_t end = report.find_first_of("\r\n", start);
    return report.substr(start + prefix.size(), end - start - prefix.size());
}

std::wstring OwnProgramFile() {
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    buffer.resize(length);
    return buffer;
}

// Runs the program in the working directory with the report variable set;
// what it printed.
std::string RunReport(const fs::path& program, const fs::path& workDir) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return "<no pipe>";
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    std::wstring commandLine = L"\"" + program.native() + L"\"";
    PROCESS_INFORMATION process{};
    ::SetEnvironmentVariableW(kReportVariable, L"1");
    const BOOL started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, workDir.c_str(), &startup, &process);
    ::SetEnvironmentVariableW(kReportVariable, nullptr);
    ::CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[512];
        DWORD count = 0;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) {
            output.append(buffer, count);
        }
        ::WaitForSingleObject(process.hProcess, 60000);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
    } else {
        output = "<not started>";
    }
    ::CloseHandle(readEnd);
    return output;
}

TEST(ProgramPath, IsTheFolderOfTheProgramFileInUtf8WhereverItIsStartedFrom) {
    CTempDir programs;
    CTempDir workDir;
    // "Prüfstand\Kopie ä": a folder outside ASCII, with a blank.
    const fs::path folder = NativePath(programs.File("Pr\xC3\xBC"
                                                     "fstand")) /
                            NativePath("Kopie \xC3\xA4");
    fs::create_directories(folder);
    const fs::path program = folder / L"quellon.old.exe";
    fs::copy_file(OwnProgramFile(), program);

    const std::string report = RunReport(program, workDir.Path());

    const std::string expected = Utf8Path(fs::canonical(folder));
    EXPECT_EQ(ValueOf(report, "module-directory"), expected) << report;
    EXPECT_EQ(ValueOf(report, "application-name"), "quellon.old") << report;
    // The extension of the base name is replaced: quellon.old gives quellon.ini.
    EXPECT_EQ(ValueOf(report, "settings-file"), expected + "\\quellon.ini") << report;
    EXPECT_FALSE(g_reported);
}

TEST(ProgramPath, IniFileWithoutDirectoryLiesInTheProgramDirectory) {
    const std::string programDir = Utf8Path(fs::canonical(OwnProgramFile()).parent_path());
    EXPECT_EQ(CIniFile("ClassId.ini").GetPath(), programDir + "\\ClassId.ini");
    EXPECT_EQ(CIniFile("", "ClassId.ini").GetPath(), programDir + "\\ClassId.ini");
}

}  // namespace

// The one place that asks the platform where the running program file lies.
#include <filesystem>
#include <string>
#include <system_error>

#include "core/config/path.h"
#include "core/files/native_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

std::string QueryProgramFilePath() {
#if defined(_WIN32)
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(buffer, error);
    return Utf8Path(error ? std::filesystem::path(buffer) : resolved);
#else
    // The kernel's link names the program file itself, with every symbolic
    // link on the way already resolved, whatever the working directory is.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
#endif
}

// The program file does not move while it runs.
const std::string& ProgramFilePath() {
    static const std::string path = QueryProgramFilePath();
    return path;
}

}  // namespace

std::string CPath::GetModuleDirectory() {
    return GetDirectory(ProgramFilePath());
}

std::string CPath::GetApplicationName() {
    std::string name = GetFileName(ProgramFilePath());
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

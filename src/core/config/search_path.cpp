#include "core/config/search_path.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/config/path.h"
#include "core/files/native_path.h"

namespace {

std::string Written(const std::string& directory) {
    return directory.empty() ? CPath::GetModuleDirectory() : directory;
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(NativePath(path), error);
}

}  // namespace

CSearchPath::CSearchPath(std::vector<std::string> directories)
    : m_directories(std::move(directories)) {
    // Find falls back on the last directory, so the list must hold at least one entry; an empty
    // list becomes the program directory.
    if (m_directories.empty()) {
        m_directories.emplace_back();
    }
}

CSearchPath::CSearchPath(std::string directory) : m_directories{std::move(directory)} {}

std::string CSearchPath::Find(const std::string& name) const {
    for (const std::string& directory : m_directories) {
        std::string path = CPath::Append(Written(directory), name);
        if (IsFile(path)) {
            return path;
        }
    }
    return CPath::Append(Written(m_directories.back()), name);
}

std::optional<std::string> CSearchPath::FindAheadOf(const std::string& name,
                                                    const std::string& rival) const {
    for (const std::string& directory : m_directories) {
        std::string path = CPath::Append(Written(directory), name);
        if (IsFile(path)) {
            return path;
        }
        if (IsFile(CPath::Append(Written(directory), rival))) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool CSearchPath::Holds(const std::string& name) const {
    // Find also returns a path when no directory has the file, so the result has to be tested
    // again.
    return IsFile(Find(name));
}

std::vector<std::string> CSearchPath::Directories() const {
    std::vector<std::string> written;
    for (const std::string& directory : m_directories) {
        written.push_back(Written(directory));
    }
    return written;
}

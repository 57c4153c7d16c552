/*
 * Takes paths apart and joins them as plain text, with both kinds of separator understood on each
 * platform; of the functions here only FileExists asks the file system. The cutting functions
 * share LastSeparator, so they agree on where the last component begins.
 */
#include "core/config/path.h"

#include <filesystem>
#include <system_error>

#include "core/files/native_path.h"

namespace {

#if defined(_WIN32)
constexpr char kNativeSeparator = '\\';
#else
constexpr char kNativeSeparator = '/';
#endif

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

size_t LastSeparator(const std::string& path) {
    return path.find_last_of("\\/");
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool CPath::FileExists(const std::string& path) {
    std::error_code error;
    // With the error_code overload a failed query counts as "not there" instead of throwing.
    return !path.empty() && std::filesystem::exists(NativePath(path), error);
}

std::string CPath::GetFileName(const std::string& path) {
    const size_t separator = LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string CPath::GetDirectory(const std::string& path) {
    const size_t separator = LastSeparator(path);
    if (separator == std::string::npos) {
        return {};
    }
    // A root keeps its separator: "/", "\" and drive roots such as "E:\".
    const bool isRoot =
        separator == 0 || (separator == 2 && path[1] == ':' && IsDriveLetter(path[0]));
    // For "E:\a.bin" the separator is at 2 and three characters stay, because "E:" alone would
    // mean the drive's current directory. For "C:\Data\Event.bin" it is at 7 and "C:\Data" is
    // left.
    return path.substr(0, isRoot ? separator + 1 : separator);
}

bool CPath::RenameExtension(std::string& path, std::string extension) {
    if (extension.empty()) {
        return false;
    }
    if (extension[0] != '.') {
        extension.insert(extension.begin(), '.');
    }
    const size_t separator = LastSeparator(path);
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = path.find_last_of('.');
    // A dot before the name belongs to a directory. In "a.b\c" the dot is at 1 and the name starts
    // at 4, so nothing is erased and ".ini" gives "a.b\c.ini".
    if (dot != std::string::npos && dot >= nameStart) {
        path.erase(dot);
    }
    path += extension;
    return true;
}

std::string CPath::Append(const std::string& directory, const std::string& name) {
    if (directory.empty()) {
        return name;
    }
    size_t nameStart = 0;
    // Separators leading the name are skipped, so "\x.ini" cannot double the one after the
    // directory.
    while (nameStart < name.size() && IsSeparator(name[nameStart])) {
        ++nameStart;
    }
    std::string joined = directory;
    if (!IsSeparator(joined.back())) {
        joined += kNativeSeparator;
    }
    joined.append(name, nameStart);
    return joined;
}

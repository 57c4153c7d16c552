/*
 * Converts paths between the program's UTF-8 text and the system's own form. On Windows both
 * directions pass through a wide string, which NativePath and OpenFileUtf8 get from WidePath;
 * elsewhere the bytes pass through unchanged.
 */
#include "core/files/native_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#if defined(_WIN32)

std::wstring WidePath(const std::string& utf8) {
    // The system call fails on a length of zero, so empty text is answered here.
    if (utf8.empty()) {
        return {};
    }
    // The first call only measures. The size passed leaves out the terminator, so none is counted:
    // the two bytes of "ü" give length 1.
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          length);
    return wide;
}

std::string Utf8OfWide(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          length, nullptr, nullptr);
    return utf8;
}

std::filesystem::path NativePath(const std::string& utf8) {
    return std::filesystem::path(WidePath(utf8));
}

std::string Utf8Path(const std::filesystem::path& path) {
    return Utf8OfWide(path.native());
}

std::FILE* OpenFileUtf8(const std::string& utf8, const char* mode) {
    // Widening char by char is enough, since modes such as "wb" are plain ASCII.
    const std::string narrowMode(mode);
    return ::_wfopen(WidePath(utf8).c_str(),
                     std::wstring(narrowMode.begin(), narrowMode.end()).c_str());
}

#else

std::filesystem::path NativePath(const std::string& utf8) {
    return std::filesystem::path(utf8);
}

std::string Utf8Path(const std::filesystem::path& path) {
    return path.string();
}

std::FILE* OpenFileUtf8(const std::string& utf8, const char* mode) {
    return std::fopen(utf8.c_str(), mode);
}

#endif

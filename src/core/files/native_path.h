#pragma once
// Paths are UTF-8 text inside the program, whatever the system. The system
// is asked in its own form of them: on Windows the wide (UTF-16) calls, since
// the narrow ones read the ANSI code page and cannot name every folder (a
// "Prüfstand" on a machine set to another code page); on POSIX the bytes as
// they are. Every call that hands a path to the system goes through here.
#include <cstdio>
#include <filesystem>
#include <string>

// The system's path of a UTF-8 text.
std::filesystem::path NativePath(const std::string& utf8);
// The UTF-8 text of a path the system gave.
std::string Utf8Path(const std::filesystem::path& path);
// std::fopen of a UTF-8 path.
std::FILE* OpenFileUtf8(const std::string& utf8, const char* mode);

#if defined(_WIN32)
// Malformed UTF-8 becomes U+FFFD, a name no existing file has.
std::wstring WidePath(const std::string& utf8);
std::string Utf8OfWide(const std::wstring& wide);
#endif

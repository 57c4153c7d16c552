#pragma once
// Path helpers. Remote paths are Windows paths (E:\CpuEventRam_cr.bin), local
// paths are native, so the name and directory parts accept both "\" and "/".
#include <string>

class CPath {
  public:
    virtual ~CPath() = default;

    // True when a file or a directory exists at the path.
    static bool FileExists(const std::string& path);
    // The last component (C:\Data\Event.bin gives Event.bin).
    static std::string GetFileName(const std::string& path);
    // The path without its last component and the separator before it; a
    // drive root keeps its backslash (C:\Event.bin gives C:\), the root "/" stays "/".
    static std::string GetDirectory(const std::string& path);
    // Replaces the extension of the last component (from its last "." on) or
    // appends it; an extension without a leading "." gets one. An empty
    // extension changes nothing and gives false.
    static bool RenameExtension(std::string& path, std::string extension);
    // The two joined with exactly one native separator between them.
    static std::string Append(const std::string& directory, const std::string& name);
    // The directory of the running program file (symbolic links resolved),
    // never the working directory.
    static std::string GetModuleDirectory();
    // The base name of the program file without its extension (quellon).
    static std::string GetApplicationName();
};

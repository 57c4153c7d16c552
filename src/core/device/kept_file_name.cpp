/*
 * Probes the disk for a free name but creates nothing, so calls with no write in between can
 * return the same path.
 */
#include "core/device/kept_file_name.h"

#include <filesystem>
#include <system_error>

#include "core/events/save_as_name.h"
#include "core/files/native_path.h"

std::string UnusedKeptFilePath(const std::string& directory, const std::string& stationFileText,
                               int fileCode, int64_t loadTime) {
    const std::string name = SaveAsName(stationFileText, fileCode, loadTime);
    const std::filesystem::path folder = NativePath(directory);
    std::filesystem::path path = folder / NativePath(name + ".bin");
    // Keeps symlink_status from throwing; a failed look gives a status that exists() counts as
    // absent, which ends the loop.
    std::error_code error;
    // symlink_status: a dangling link is a name taken too.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++n) {
        // Built from name again, so "_3" replaces "_2" instead of following it.
        path = folder / NativePath(name + "_" + std::to_string(n) + ".bin");
    }
    return Utf8Path(path);
}

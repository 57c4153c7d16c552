/*
 * Asks the file system whether two paths lead to one file; an error counts as no.
 */
#include "core/files/same_file.h"

#include <filesystem>
#include <system_error>

#include "core/files/native_path.h"

bool IsSameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(NativePath(first), NativePath(second), error);
    return !error && same;
}

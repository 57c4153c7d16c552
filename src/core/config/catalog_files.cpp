/*
 * Takes the catalogue's file names, without any language, and checks each against a search path in
 * two separate ways. A name the path does not hold is reported as missing and skipped by the size
 * check, so no file turns up in both lists.
 */
#include "core/config/catalog_files.h"

#include <filesystem>
#include <system_error>

#include "core/config/event_text_catalog.h"
#include "core/config/ini_document.h"
#include "core/files/native_path.h"

namespace {

constexpr unsigned kEventClassCount = 4;
constexpr unsigned kEventClassShift = 10;  // bits 11 and 10 of the code choose the class

}  // namespace

std::vector<std::string> CatalogFileNames() {
    std::vector<std::string> names = {kTaskFileName};
    for (unsigned eventClass = 0; eventClass < kEventClassCount; ++eventClass) {
        // EventTextKeyOf expects an event code, so the class is shifted into place first: class 2
        // becomes code 2048, which gives "Class2.ini".
        names.push_back(EventTextKeyOf(eventClass << kEventClassShift).fileName);
    }
    return names;
}

std::vector<std::string> MissingCatalogFiles(const CSearchPath& files) {
    std::vector<std::string> missing;
    for (const std::string& name : CatalogFileNames()) {
        if (!files.Holds(name)) {
            missing.push_back(name);
        }
    }
    return missing;
}

std::vector<std::string> OversizedCatalogFiles(const CSearchPath& files) {
    std::vector<std::string> oversized;
    for (const std::string& name : CatalogFileNames()) {
        if (!files.Holds(name)) {
            continue;
        }
        const std::string path = files.Find(name);
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(NativePath(path), error);
        // On failure file_size returns the largest uintmax_t, which would pass for an oversized
        // file, so the error is tested first.
        if (!error && size > kIniMaxFileSize) {
            oversized.push_back(path);
        }
    }
    return oversized;
}

/*
 * Builds one line of text that tells which catalogue files a search path yields: their folders, a
 * fingerprint and the names not found. One running FNV-1a hash takes in the files found, in the
 * order of CatalogFileNames, so the same files in another order would give another fingerprint.
 */
#include "core/report/catalogue_identity.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/config/catalog_files.h"
#include "core/config/ini_file.h"
#include "core/files/native_path.h"
#include "core/text/format.h"

namespace {

// FNV-1a over the bytes, the name of each file first: a file moved to
// another name changes the fingerprint too.
void Mix(uint64_t& hash, const std::string& bytes) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3ull;
    }
}

}  // namespace

std::string CatalogueIdentity(const CSearchPath& files) {
    uint64_t hash = 0xCBF29CE484222325ull;
    std::vector<std::string> directories;
    std::string missing;
    for (const std::string& name : CatalogFileNames()) {
        if (!files.Holds(name)) {
            missing += (missing.empty() ? "" : ", ") + name;
            continue;
        }
        const std::string path = files.Find(name);
        // A file too large to be read gave no texts: its size alone counts.
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(NativePath(path), error);
        // A failed file_size leaves this number in place too: it returns the largest uintmax_t,
        // and those digits are hashed instead of the bytes.
        std::string bytes = StrFormat("%llu", static_cast<unsigned long long>(size));
        if (!error && size <= kIniMaxFileSize) {
            std::ifstream in(NativePath(path), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        Mix(hash, name);
        Mix(hash, bytes);
        // Find's path is taken to end in the name; what precedes it, separator included, is the
        // folder.
        const std::string directory = path.substr(0, path.size() - name.size());
        bool known = false;
        for (const std::string& seen : directories) {
            known = known || seen == directory;
        }
        if (!known) {
            directories.push_back(directory);
        }
    }
    std::string where;
    for (const std::string& directory : directories) {
        where += (where.empty() ? "" : " and ") + directory;
    }
    // The hash's upper half is folded onto the lower, so all 64 bits bear on the eight hex digits
    // shown.
    std::string text =
        where.empty()
            ? std::string("no catalogue file found")
            : "files in " + where +
                  StrFormat(" (fingerprint %8.8llx)",
                            static_cast<unsigned long long>((hash ^ (hash >> 32)) & 0xFFFFFFFFull));
    // With no folder to name, the text already says that nothing was found.
    if (!missing.empty() && !where.empty()) {
        text += "; missing: " + missing;
    }
    return text;
}

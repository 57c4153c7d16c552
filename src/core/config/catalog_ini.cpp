/*
 * Reads a catalogue file and its counterpart in a language into one object, whose lookups then run
 * on the documents in memory. LoadCatalogIni sets languagePath only when the path yields a
 * language file, and Find consults the language document only then.
 */
#include "core/config/catalog_ini.h"

#include "core/config/catalog_keys.h"
#include "core/config/ini_file.h"

std::optional<std::string> CCatalogIni::Find(std::string_view section, std::string_view key) const {
    if (HasLanguage()) {
        std::optional<std::string> translated = language.Find(section, key);
        if (translated && !translated->empty()) {
            return translated;
        }
    }
    // Unlike an empty translation, an empty value here is returned as it is.
    return own.Find(section, key);
}

CCatalogIni LoadCatalogIni(const CSearchPath& files, const std::string& name,
                           const std::string& language) {
    CCatalogIni file;
    file.ownPath = files.Find(name);
    file.own = CIniFile::At(file.ownPath).Load();
    if (!language.empty()) {
        const std::optional<std::string> path =
            files.FindAheadOf(CatalogFileNameIn(name, language), name);
        if (path) {
            file.languagePath = *path;
            file.language = CIniFile::At(*path).Load();
        }
    }
    return file;
}

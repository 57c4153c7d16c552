#pragma once
// One file of the catalogue as a language reads it: the language's file
// ("Class1.de.ini") key by key before the file without a language
// ("Class1.ini"), which gives every key the language's file lacks or leaves
// empty, so a translation may be partial and never shows an empty text.
// Without a language, the file alone, exactly as the reader gives it.
#include <optional>
#include <string>
#include <string_view>

#include "core/config/ini_document.h"
#include "core/config/search_path.h"

struct CCatalogIni {
    CIniDocument own;       // the file without a language
    CIniDocument language;  // the language's file; empty without one
    std::string ownPath;
    // Where the language's file lies; empty without a language or without
    // such a file.
    std::string languagePath;

    bool HasLanguage() const { return !languagePath.empty(); }
    // The value a lookup gives: the language's when it has one that is not
    // empty, otherwise the file's own (nullopt when neither holds the key).
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
};

// The file of the name along the path, and its file in the language from a
// directory no later than the one that gives the file itself: a user's own
// "Class1.ini" in front of the installed catalogue is not overridden by the
// installed "Class1.de.ini". An empty language reads the file alone.
CCatalogIni LoadCatalogIni(const CSearchPath& files, const std::string& name,
                           const std::string& language);

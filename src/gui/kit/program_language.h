#pragma once
// The language the desktop program speaks: English, the language its texts
// are written in, unless the user chose another in Options. A language is
// its own translation of the program's texts (translations/quellon_de.qm
// beside the help) and, where Qt's own German lies installed, that of Qt's
// dialogs and boxes; the system's locale never chooses one. The language
// is set once at start, before the window is made, since every widget takes
// its texts when it is made.
#include <QString>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/config/search_path.h"

class QTranslator;

struct CProgramLanguage {
    const char* code;  // as the settings file keeps it, and the catalogue's files name it
    const char* name;  // in its own language, as the menu offers it
};

inline constexpr const char* kEnglish = "en";
inline constexpr const char* kGerman = "de";
// English first: the program's own.
std::span<const CProgramLanguage> ProgramLanguages();
// The code itself where the program speaks it; English for anything else
// (none given, or a language it has no translation of).
std::string KnownLanguage(const std::string& code);

// Where a language's translation lies along the search path.
std::string TranslationFileName(const std::string& code);

// The translators of a language, installed into the application for as long
// as the object lives. English installs none.
class CLanguageTranslators {
  public:
    CLanguageTranslators() = default;
    // Installs the program's translation of the language (looked for along
    // the search path) and Qt's own where it lies installed. The language
    // stays English when the program's translation cannot be loaded.
    CLanguageTranslators(const std::string& code, const CSearchPath& translations);
    ~CLanguageTranslators();
    CLanguageTranslators(const CLanguageTranslators&) = delete;
    CLanguageTranslators& operator=(const CLanguageTranslators&) = delete;

    // The language the texts are in now.
    const std::string& Language() const { return m_language; }

  private:
    std::string m_language = kEnglish;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

// The text in the language's translation alone, whatever language the
// program speaks now (the note that a change waits for the next start is
// given in the language chosen). The text itself where there is none.
QString TextInLanguage(const std::string& code, const CSearchPath& translations,
                       const char* context, const char* text);

#include "gui/kit/program_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <array>

#include "core/config/path.h"
#include "gui/kit/qt_text.h"

namespace {

constexpr auto kLanguages = std::to_array<CProgramLanguage>({
    {kEnglish, "English"},
    {kGerman, "Deutsch"},
});

constexpr const char* kTranslationFolder = "translations";
constexpr const char* kTranslationPrefix = "quellon_";

std::unique_ptr<QTranslator> LoadProgramTranslation(const std::string& code,
                                                    const CSearchPath& translations) {
    const std::string name = TranslationFileName(code);
    if (!translations.Holds(name)) {
        return nullptr;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(PathToQString(translations.Find(name)))) {
        return nullptr;
    }
    return translator;
}

}  // namespace

std::span<const CProgramLanguage> ProgramLanguages() {
    return kLanguages;
}

std::string KnownLanguage(const std::string& code) {
    for (const CProgramLanguage& language : kLanguages) {
        if (code == language.code) {
            return code;
        }
    }
    return kEnglish;
}

std::string TranslationFileName(const std::string& code) {
    return CPath::Append(kTranslationFolder, kTranslationPrefix + code + ".qm");
}

CLanguageTranslators::CLanguageTranslators(const std::string& code,
                                           const CSearchPath& translations) {
    const std::string language = KnownLanguage(code);
    if (language == kEnglish) {
        return;
    }
    std::unique_ptr<QTranslator> program = LoadProgramTranslation(language, translations);
    if (program == nullptr) {
        return;
    }
    QCoreApplication::installTranslator(program.get());
    m_translators.push_back(std::move(program));
    // Qt's own dialogs and boxes (their buttons, the file dialog) where its
    // translations are installed; without them those stay in English.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        m_translators.push_back(std::move(qt));
    }
    m_language = language;
}

CLanguageTranslators::~CLanguageTranslators() {
    for (const std::unique_ptr<QTranslator>& translator : m_translators) {
        QCoreApplication::removeTranslator(translator.get());
    }
}

QString TextInLanguage(const std::string& code, const CSearchPath& translations,
                       const char* context, const char* text) {
    if (KnownLanguage(code) != kEnglish) {
        if (const auto translator = LoadProgramTranslation(code, translations)) {
            if (QString translated = translator->translate(context, text); !translated.isNull()) {
                return translated;
            }
        }
    }
    return QString::fromUtf8(text);
}

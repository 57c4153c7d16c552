// The desktop program's languages: English whatever the system's locale
// until the user chooses another in Options, the choice kept for the next
// start; German texts, catalogue and guide go together; what is written for
// others (the exports, the name Save As proposes) is the same in every
// language.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "core/config/ini_file.h"
#include "core/session/desktop_settings.h"
#include "gui/app/language_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/app/quellon_app.h"
#include "gui/kit/help_viewer.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

namespace fs = std::filesystem;

// The languages' commands in their order: English, then German.
constexpr int kGermanItem = kCmdLanguageFirst + 1;

// The system's locale as a German desktop sets it, for as long as it lives.
class CGermanLocale {
  public:
    CGermanLocale() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(
                name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            ::setenv(name, "de_DE.UTF-8", 1);
        }
    }
    ~CGermanLocale() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

  private:
    static constexpr const char* kNames[] = {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"};
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class LanguageTest : public CGuiTest {
  protected:
    LanguageTest() {
        // The translation where a started program finds it.
        fs::create_directories(fs::path(ProgramDir()) / "translations");
        fs::copy_file(fs::path(QUELLON_TRANSLATIONS_DIR) / "translations/quellon_de.qm",
                      fs::path(ProgramDir()) / "translations/quellon_de.qm");
    }

    // The window as the program starts it: in the language of its settings file.
    std::unique_ptr<CQuellonDlg> StartAsTheProgram(const std::string& commandLine = {}) {
        translators = StartLanguage(CFileLayout::Portable(ProgramDir()));
        language = translators->Language();
        return Start(commandLine);
    }

    static QString ButtonText(const CQuellonDlg& window, int id) {
        return Control<QPushButton>(&window, id)->text();
    }
};

TEST_F(LanguageTest, TheSystemsGermanLocaleLeavesTheWindowInEnglish) {
    const CGermanLocale german;
    const auto window = StartAsTheProgram();
    EXPECT_EQ(translators->Language(), kEnglish);
    EXPECT_EQ(ButtonText(*window, ids::main::kOpenCpu), QStringLiteral("Open &CPU"));
    EXPECT_EQ(window->findChild<QMenuBar*>()->actions().front()->text(), QStringLiteral("&File"));
    // Options -> Language shows English chosen.
    EXPECT_TRUE(Command(window.get(), kGermanItem - 1)->isChecked());
    EXPECT_FALSE(Command(window.get(), kGermanItem)->isChecked());
}

TEST_F(LanguageTest, AChosenLanguageIsKeptAndSpokenFromTheNextStart) {
    {
        const auto window = StartAsTheProgram();
        Command(window.get(), kGermanItem)->trigger();
        // Said in the language chosen; the window keeps its texts until then.
        EXPECT_EQ(window->StatusBar()->currentMessage(),
                  QStringLiteral("Die Sprache wechselt beim nächsten Start"));
        EXPECT_EQ(ButtonText(*window, ids::main::kOpenCpu), QStringLiteral("Open &CPU"));
        window->reject();
    }
    EXPECT_EQ(CIniFile::At(SettingsPath()).Load().Find(kDesktopSection, "Language"), "de");
    {
        SpeakLanguage(kGerman);  // the catalogue's German files beside the others
        translators.reset();
        const CGermanLocale german;
        const auto window = StartAsTheProgram(QUELLON_SAMPLE_FILE);
        EXPECT_EQ(language, kGerman);
        EXPECT_EQ(ButtonText(*window, ids::main::kOpenCpu), QStringLiteral("&CPU öffnen"));
        EXPECT_EQ(window->windowTitle().left(33),
                  QStringLiteral("7316 - RZ5 Ethernet CPU - Orvanel"));
        EXPECT_TRUE(Command(window.get(), kGermanItem)->isChecked());
        // The list's event texts from the catalogue's German files.
        EXPECT_TRUE(ColumnTexts(*window, kColText).front().starts_with("CPU-Temperatur"));
        // Back to English, for the start after.
        Command(window.get(), kGermanItem - 1)->trigger();
        EXPECT_EQ(window->StatusBar()->currentMessage(),
                  QStringLiteral("The language changes at the next start"));
        window->reject();
    }
    EXPECT_EQ(CIniFile::At(SettingsPath()).Load().Find(kDesktopSection, "Language"), "en");
}

TEST_F(LanguageTest, AUserWhoNeverChoseKeepsTheSectionWithoutALanguage) {
    StartAsTheProgram()->reject();
    EXPECT_EQ(CIniFile::At(SettingsPath()).Load().Find(kDesktopSection, "Language"), std::nullopt);
    // A language the program does not speak gives English.
    WriteBytes(SettingsPath(), "[Desktop]\r\nLanguage=fr\r\n");
    const auto window = StartAsTheProgram();
    EXPECT_EQ(language, kEnglish);
    EXPECT_TRUE(Command(window.get(), kGermanItem - 1)->isChecked());
}

TEST_F(LanguageTest, ExportsAndTheProposedNamesAreTheSameInEveryLanguage) {
    const std::string sample = WriteFile("sample.bin", ReadBytes(QUELLON_SAMPLE_FILE));
    struct CMade {
        std::string csv, ascii, firstText;
        std::vector<std::string> proposed;
    };
    const auto make = [&](const std::string& code) {
        CMade made;
        if (code != kEnglish) {
            SpeakLanguage(code);
        }
        const auto window = Start(sample);
        // Every column shown, the widths of the ASCII export's too.
        for (QCheckBox* check : window->findChildren<QCheckBox*>()) {
            if (check->objectName().toInt() >= 1000 && !check->isChecked() &&
                check->objectName() != QString::number(kIdWatchCheck)) {
                Click(check);
            }
        }
        made.firstText = ColumnTexts(*window, kColText).front();
        const std::string csv = Path("export-" + code + ".csv");
        const std::string ascii = Path("export-" + code + ".txt");
        chooser.Answer(csv);
        Command(window.get(), ids::menu::kExportCsv)->trigger();
        chooser.Answer(ascii);
        Command(window.get(), ids::menu::kExportAscii)->trigger();
        chooser.Answer(std::nullopt);
        Command(window.get(), ids::menu::kSaveAs)->trigger();
        for (const CFileDialogRequest& request : chooser.saveRequests) {
            made.proposed.push_back(request.filter + "|" + request.proposedName);
        }
        chooser.saveRequests.clear();
        made.csv = ReadBytes(csv);
        made.ascii = ReadBytes(ascii);
        window->reject();
        return made;
    };
    const CMade english = make(kEnglish);
    const CMade german = make(kGerman);
    EXPECT_TRUE(messages.messages.empty());
    // The list speaks German, the exports do not.
    EXPECT_NE(german.firstText, english.firstText);
    ASSERT_NE(english.csv.find(english.firstText), std::string::npos);
    EXPECT_EQ(german.csv.find(german.firstText), std::string::npos);
    // Byte for byte, but for the load time in the first line: the two
    // windows loaded the file at moments of their own.
    for (const auto& [en, de] :
         {std::pair(english.csv, german.csv), {english.ascii, german.ascii}}) {
        ASSERT_GT(en.size(), 1000u);
        const size_t firstLine = en.find('\n');
        EXPECT_EQ(de.substr(0, 18), en.substr(0, 18));
        EXPECT_EQ(de.substr(de.find('\n')), en.substr(firstLine));
    }
    EXPECT_EQ(german.proposed, english.proposed);
    ASSERT_EQ(english.proposed.size(), 3u);
}

TEST_F(LanguageTest, TheAddressFilterFiltersTheSameInGerman) {
    const std::string tagged = WriteFile("tagged.bin", TaggedEventFile());
    // Each address type, then "<< all >>" or the first item in the combos below it.
    const auto filtered = [&](int type) {
        const auto window = Start(tagged);
        Click(Control<QRadioButton>(window.get(), ids::main::kAddressRadio));
        ChooseItem(Control<QComboBox>(window.get(), ids::main::kAddressType), type);
        auto* module = Control<QComboBox>(window.get(), ids::main::kAddressModule);
        const QString shownItem = module->currentText();
        if (module->isEnabled() && module->count() > 1) {
            ChooseItem(module, module->count() - 1);  // << all >>
        }
        const CFilterState& filter = window->Filter();
        return std::tuple(filter.addressValue, filter.addressFlags, ShownTags(*window), shownItem);
    };
    std::vector<decltype(filtered(0))> english;
    for (int type = 0; type < 5; ++type) {
        english.push_back(filtered(type));
    }
    SpeakLanguage(kGerman);
    const QString germanItems[] = {
        QStringLiteral("Eigene CPU"), QStringLiteral("<< alle >>"), QStringLiteral("<< alle >>"),
        QStringLiteral("<< nicht vorhanden >>"), QStringLiteral("<< nicht vorhanden >>")};
    for (int type = 0; type < 5; ++type) {
        const auto german = filtered(type);
        EXPECT_EQ(std::get<0>(german), std::get<0>(english[type])) << type;
        EXPECT_EQ(std::get<1>(german), std::get<1>(english[type])) << type;
        EXPECT_EQ(std::get<2>(german), std::get<2>(english[type])) << type;
        EXPECT_EQ(std::get<3>(german), germanItems[type]) << type;
    }
}

TEST(UserGuidePath, TheGuideOfTheLanguageWhereThereIsOne) {
    const CTempDir dir;
    fs::create_directories(dir.File("help/de"));
    WriteBytes(dir.File("help/index.html"), "en");
    WriteBytes(dir.File("help/de/index.html"), "de");
    const CSearchPath help(dir.Str());
    const struct {
        const char* language;
        std::string page;
    } cases[] = {
        {"", dir.File("help/index.html")},
        {"en", dir.File("help/index.html")},  // no folder of its own
        {"de", dir.File("help/de/index.html")},
        {"fr", dir.File("help/index.html")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserGuidePath(help, c.language), c.page) << c.language;
    }
    // The bundled guide has its German translation.
    const CSearchPath bundled(fs::path(QUELLON_HELP_SOURCE_DIR).parent_path().string());
    EXPECT_EQ(UserGuidePath(bundled, "de"),
              (fs::path(QUELLON_HELP_SOURCE_DIR) / "de/index.html").string());
}

}  // namespace

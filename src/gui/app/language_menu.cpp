/*
 * Fills the submenu with one checkable item per language and keeps the code of the chosen one. A
 * click goes through Choose(), which reduces the code to a known language, stores it and shows a
 * note; LoadSettings() stores it without a note. Both end in CheckChosen(), which brings the check
 * marks in line with m_chosen.
 */
#include "gui/app/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>

#include "gui/app/main_window_template.h"
#include "gui/kit/program_language.h"

namespace {

constexpr int kNoteMs = 8000;

}  // namespace

CLanguageMenu::CLanguageMenu(QMenu* menu, QStatusBar* statusBar, CSearchPath translations)
    : m_statusBar(statusBar),
      m_translations(std::move(translations)),
      m_items(new QActionGroup(menu)),
      m_chosen(kEnglish) {
    m_items->setExclusive(true);
    // Ids count up in the order of ProgramLanguages(), so reordering that list gives the items
    // other object names.
    int id = kCmdLanguageFirst;
    for (const CProgramLanguage& language : ProgramLanguages()) {
        // Each name in its own language, with its first letter as its key.
        QAction* item = menu->addAction(QLatin1Char('&') + QString::fromUtf8(language.name));
        item->setObjectName(QString::number(id++));
        item->setCheckable(true);
        item->setData(QString::fromLatin1(language.code));
        m_items->addAction(item);
        const std::string code = language.code;
        connect(item, &QAction::triggered, this, [this, code] { Choose(code); });
    }
    CheckChosen();
}

void CLanguageMenu::LoadSettings(const CDesktopSettings& settings) {
    // Taken from the raw text, before KnownLanguage(): changing a stored German back to English
    // must still be written, though English alone would not be.
    m_wasChosen = !settings.language.empty();
    m_chosen = KnownLanguage(settings.language);
    CheckChosen();
}

void CLanguageMenu::SaveSettings(CDesktopSettings& settings) const {
    // A user who never chose keeps a section without the key.
    if (m_wasChosen || m_chosen != kEnglish) {
        settings.language = m_chosen;
    }
}

void CLanguageMenu::Choose(const std::string& code) {
    const std::string language = KnownLanguage(code);
    if (language != m_chosen) {
        m_chosen = language;
        m_statusBar->showMessage(
            TextInLanguage(
                language, m_translations, "CLanguageMenu",
                QT_TRANSLATE_NOOP("CLanguageMenu", "The language changes at the next start")),
            kNoteMs);
    }
    CheckChosen();
}

void CLanguageMenu::CheckChosen() {
    for (QAction* item : m_items->actions()) {
        // setChecked() emits toggled, not triggered, so this never leads back into Choose().
        item->setChecked(item->data().toString().toStdString() == m_chosen);
    }
}

#pragma once
// Options -> Language: English or Deutsch. The choice is kept in the
// settings file's desktop section and takes effect at the next start, since
// every widget takes its texts when it is made; the status bar says so, in
// the language chosen.
#include <string>

#include "core/config/search_path.h"
#include "gui/app/window_feature.h"

class QActionGroup;
class QMenu;
class QStatusBar;

class CLanguageMenu final : public CWindowFeature {
    Q_OBJECT
  public:
    // The submenu gets one item per language; the translations are looked
    // for along the search path (for the note in the language chosen).
    CLanguageMenu(QMenu* menu, QStatusBar* statusBar, CSearchPath translations);

    // The language the next start speaks.
    const std::string& Chosen() const { return m_chosen; }
    void Choose(const std::string& code);

    void LoadSettings(const CDesktopSettings& settings) override;
    void SaveSettings(CDesktopSettings& settings) const override;

  private:
    void CheckChosen();

    QStatusBar* m_statusBar;
    CSearchPath m_translations;
    QActionGroup* m_items;
    std::string m_chosen;
    // What the settings file held: a language chosen once stays written.
    bool m_wasChosen = false;
};

#pragma once
// Help: the Windows help file when one lies along the help's search path
// (opened with the desktop's handler), otherwise the user guide shipped with
// the program in a help window of its own.
#include <QPointer>
#include <string>

#include "gui/kit/ui_seams.h"

class QDialog;

inline constexpr const char* kHelpFileName = "RZ5_Orvanel_e.chm";
inline constexpr const char* kUserGuideDirectory = "help";
inline constexpr const char* kUserGuidePage = "index.html";

class CDesktopHelpViewer final : public IHelpViewer {
  public:
    // The guide in the language the program speaks ("de": help/de).
    void SetLanguage(std::string language) { m_language = std::move(language); }
    void ShowHelp(QWidget* parent, const CSearchPath& help) override;

  private:
    std::string m_language;
    QPointer<QDialog> m_guideWindow;  // one guide window, raised when asked again
};

// The guide's start page along the search path, in the language's folder
// where the guide has one (the English guide otherwise); empty when it is
// missing.
std::string UserGuidePath(const CSearchPath& help, const std::string& language = {});

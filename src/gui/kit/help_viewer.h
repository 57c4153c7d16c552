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
    void ShowHelp(QWidget* parent, const CSearchPath& help) override;

  private:
    QPointer<QDialog> m_guideWindow;  // one guide window, raised when asked again
};

// The guide's start page along the search path; empty when it is missing.
std::string UserGuidePath(const CSearchPath& help);

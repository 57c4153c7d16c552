#pragma once
// The main window's place on the screen: where the user left it (kept in
// the settings file), and always within the screen with its frame. It is
// never smaller than its least size, except where the screen has less room
// than that inside the window's frame: the room is the limit then.
#include <QMargins>
#include <QSize>
#include <optional>

#include "gui/app/window_feature.h"

class QWidget;

class CWindowPlacer final : public CWindowFeature {
    Q_OBJECT
  public:
    // The window's least size is the layout frame's, with the status bar's
    // height below it.
    CWindowPlacer(QWidget* window, const QWidget* layoutFrame, const QWidget* statusBar);

    void ApplyMinimumSize();
    // The frame as the desktop reports it, once the window was shown.
    std::optional<CWindowPlacement> Placement() const;

    void LoadSettings(const CDesktopSettings& settings) override;
    void SaveSettings(CDesktopSettings& settings) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FitToScreen();
    // The window manager's frame around the window (a guess before it is shown).
    QMargins FrameMargins() const;

    QWidget* m_window;
    const QWidget* m_layoutFrame;
    const QWidget* m_statusBar;
    bool m_placedAsSaved = false;
    bool m_wasShown = false;
    // The window was fitted into the screen with its frame as the window manager made it.
    bool m_fittedWithFrame = false;
};

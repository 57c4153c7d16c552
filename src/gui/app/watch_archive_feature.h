#pragma once
// Options -> Watch Archive...: the archive the watch adds every good fetch
// to, kept as WatchArchive in the desktop program's section of the settings
// file. The status bar tells when a fetch could not be archived, or where
// events may be missing before it (the ring turned between two fetches).
#include <string>

#include "core/device/station_watch.h"
#include "core/events/event_history.h"
#include "gui/app/watch_archive.h"
#include "gui/app/window_feature.h"

class QMenuBar;
class QWidget;
class CEventStatusBar;
class IMessageSink;

class CWatchArchiveFeature final : public CWindowFeature {
    Q_OBJECT
  public:
    // The dialog and its message boxes are the window's.
    CWatchArchiveFeature(const QMenuBar& menuBar, const CEventHistory& history,
                         CEventStatusBar* statusBar, IMessageSink& messages, QWidget* window);

    // Adds a good fetch of the watch, once the status bar has told of it.
    void Add(const CFetchOutcome& fetch);

    void LoadSettings(const CDesktopSettings& settings) override;
    void SaveSettings(CDesktopSettings& settings) const override;

  private:
    void OnChoose();

    const CEventHistory& m_history;
    CEventStatusBar* m_statusBar;
    IMessageSink& m_messages;
    QWidget* m_window;
    CWatchArchive m_archive;
    // As the settings file keeps it: chosen once, perhaps as none.
    std::string m_name;
    bool m_chosen = false;
};

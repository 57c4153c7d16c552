#pragma once
// A feature of the main window beside the station tool's commands (the
// watch, the find bar, the comparison, the timeline, ...): a class of its
// own that owns its state, its timers and its connections, and is given what
// it needs of the window through a small interface of its own. The window
// makes its features once, keeps them for its whole life, and tells each of
// them what happens to the history and the list; a feature reacts to what
// it needs and ignores the rest.
#include <QObject>

#include "core/events/refresh.h"
#include "core/session/desktop_settings.h"

// A QObject, so that its connections end with it.
class CWindowFeature : public QObject {
  public:
    using QObject::QObject;

    // What it remembers in the desktop program's section of the settings
    // file: read at start, written at the end.
    virtual void LoadSettings(const CDesktopSettings& /*settings*/) {}
    virtual void SaveSettings(CDesktopSettings& /*settings*/) const {}

    // Open File or Open CPU chose another history; its load follows.
    virtual void OnSourceChosen() {}
    // The history holds the bytes of a new load of its source (an Update,
    // a watch's fetch); they are listed next.
    virtual void OnHistoryLoaded() {}
    // A refresh has made its rows, before the list shows them: a feature
    // whose history it is may tell more of it (the info lines and title of
    // an archive's stations, their counters station by station).
    virtual void OnRefreshMade(CRefreshResult& /*result*/) {}
    // The list shows the rows of a refresh (a load, a re-filter, a watch's fetch).
    virtual void OnRowsListed() {}
    // Close emptied the list and the history.
    virtual void OnHistoryClosed() {}
};

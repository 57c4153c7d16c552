#pragma once
// The watch of a station: while it is on and the source is a CPU, the
// station's file is fetched every interval on a thread of its own, and each
// good fetch is listed as an Update lists it, with the events new since the
// load before marked. The window never waits for the station: a timer starts
// the fetch, another looks whether it has ended. A fetch that fails shows no
// message box (nobody may be at the screen to close it); the status bar says
// since when the station has not answered, and the last good history stays.
// Options -> Watch and the check box below the buttons are one toggle;
// Options -> Watch Interval sets how often it fetches.
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/device/station_watch.h"
#include "core/events/event_history.h"
#include "gui/app/window_feature.h"
#include "gui/view/new_event_marks.h"

class QAction;
class QCheckBox;
class QMenuBar;
class QTimer;
class QWidget;
class CEventStatusBar;
class CListCntrlExt;

// The watch's clock: how long one second of its interval lasts, and how
// often the window looks whether a running fetch has ended.
struct CWatchClock {
    std::chrono::milliseconds second{1000};
    std::chrono::milliseconds poll{100};
};

class CWatchController final : public CWindowFeature {
    Q_OBJECT
  public:
    class IHost {
      public:
        // A fetch of the history's source with the logon of now; its folder is made.
        virtual CFetchRequest FetchRequest() = 0;
        virtual void PrepareFetchDirectory() = 0;
        // A load or a refresh runs: what the list shows must not change under it.
        virtual bool IsBusy() const = 0;
        // Lists the history the watch has just taken in, with these rows
        // marked new, as a refresh nobody asked for: no progress window, the
        // user's place in an open search kept.
        virtual CStatus ListFetched(std::shared_ptr<const CNewEventMarks> marks) = 0;
        // The rows of the list marked new.
        virtual size_t NewRowsListed() const = 0;

      protected:
        ~IHost() = default;
    };

    // The history is the window's, which a good fetch replaces; the
    // interval's dialog is the window's too.
    CWatchController(const QMenuBar& menuBar, QCheckBox* toggle, CListCntrlExt* list,
                     CEventStatusBar* statusBar, CEventHistory& history, QWidget* window,
                     IHost& host, CWatchClock clock);
    ~CWatchController() override;

    // On, and a fetch of it running.
    bool IsWatching() const { return m_watch != nullptr; }
    bool IsFetching() const;
    // Ends the watch, with the note in the status bar; a fetch still
    // running ends on its own thread.
    void Stop(const QString& note = {});
    // The watch goes on from a load made otherwise (Update, Open CPU of the
    // same station and file): a fetch still running is left to itself.
    void Rebase();

    // Told of each good fetch once it is listed (the watch's archive takes it).
    void OnEachFetch(std::function<void(const CFetchOutcome&)> listener) {
        m_onFetched = std::move(listener);
    }

    void LoadSettings(const CDesktopSettings& settings) override;
    void SaveSettings(CDesktopSettings& settings) const override;

  private:
    void OnToggled(bool on);
    void OnInterval();
    void Start();
    void Make();
    QString Tip() const;
    void OnTick();
    void OnPoll();
    bool CanTakeStep() const;
    void TakeStep(CWatchStep step);
    void ShowFailure(const CStatus& status, int64_t when);
    void ShowFetched(int64_t when);
    std::chrono::milliseconds Interval() const;
    void SetChecked(bool on);
    // What the next fetch is compared with: the last load of the source.
    CEventBufferPtr Base() const;

    QAction* m_action;
    QCheckBox* m_toggle;
    CListCntrlExt* m_list;
    CEventStatusBar* m_statusBar;
    CEventHistory& m_history;
    QWidget* m_window;
    IHost& m_host;
    CWatchClock m_clock;
    // From the start of one fetch of the watched station to the next.
    int m_seconds = kDefaultWatchSeconds;
    QTimer* m_timer;
    QTimer* m_poll;
    // The watch, while it is on.
    std::unique_ptr<CStationWatch> m_watch;
    // When the fetches began to fail (calendar time); none while they succeed.
    std::optional<int64_t> m_failingSince;
    CStatus m_failure;
    std::function<void(const CFetchOutcome&)> m_onFetched;
};

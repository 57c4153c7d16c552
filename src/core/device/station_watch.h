#pragma once
// A station watched: its file fetched again and again, each good fetch
// compared with the last good one, so that what arrived in between can be
// shown however the ring moved. A failed fetch changes nothing: the last
// good fetch stays what the next one is compared with.
//
// The fetches run on a thread of their own (CBackgroundFetch): a desktop
// program's timer starts one and later takes it, and RunStationWatch is the
// loop of quellon-cli watch around the same steps.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "core/device/background_fetch.h"
#include "core/device/fetch_event_file.h"
#include "core/events/event_buffer.h"
#include "core/events/history_comparison.h"

struct CWatchStep {
    int number = 0;  // 1 for the first fetch of the watch
    CFetchOutcome fetch;
    // A good fetch against the last good one before it (for the first,
    // everything is new); empty after a failure.
    CHistoryComparison comparison;
    bool firstGood = false;  // no good fetch came before it
};

class CStationWatch {
  public:
    explicit CStationWatch(CFetchRequest request) : m_request(std::move(request)) {}

    // Starts the next fetch unless one is running; false when one is.
    bool StartFetch();
    bool IsFetching() const { return m_fetch.IsRunning(); }
    // Waits at most the timeout for the running fetch; true once it has ended.
    bool WaitFor(std::chrono::milliseconds timeout) const { return m_fetch.WaitFor(timeout); }
    std::string CurrentStep() const { return m_fetch.CurrentStep(); }
    // The fetch that has ended, compared with the last good one, which it
    // replaces when it is good; nothing while it runs (never waits).
    std::optional<CWatchStep> TakeFinished();

    // What the next fetch is compared with, when the history was loaded
    // otherwise in between (the desktop program's own Update, or the load
    // the watch begins on).
    void SetLastGood(CEventBufferPtr bytes) { m_lastGood = std::move(bytes); }
    const CFetchRequest& Request() const { return m_request; }

  private:
    CFetchRequest m_request;
    CBackgroundFetch m_fetch;
    CEventBufferPtr m_lastGood;
    int m_started = 0;
};

struct CWatchSchedule {
    // From the start of one fetch to the start of the next; an interval that
    // passed while a fetch ran is skipped, not made up.
    std::chrono::milliseconds interval{30000};
    int count = 0;  // fetches before the watch ends; 0: until stopped
    // How often a wait looks at the stop request.
    std::chrono::milliseconds pollStep{50};
};

enum class EWatchEnd {
    kCountDone,          // the last of count fetches has been handed over
    kStopped,            // stopped between fetches
    kStoppedDuringFetch  // stopped while a fetch ran: it ends on its own thread
};

using CWatchObserver = std::function<void(CWatchStep& step)>;
using CStopRequest = std::function<bool()>;

// Fetches at every interval and hands each ended fetch to the observer,
// until count fetches are done or the stop request says so; a stop ends the
// watch within one poll step, also while the station is being asked.
EWatchEnd RunStationWatch(CStationWatch& watch, const CWatchSchedule& schedule,
                          const CWatchObserver& observe, const CStopRequest& stop);

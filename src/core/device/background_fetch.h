#pragma once
// One load of a station's file on a thread of its own: the FTP session into
// a copy of this process's own, then the copy read into a fresh buffer. For
// a front end that must not wait for the station (the desktop program's
// watch runs it from a timer, quellon-cli watch beside Ctrl+C): it starts
// the load, goes on, and takes the outcome once IsFinished says so. Every
// wait of the session is bounded by the request's timeout, so the thread
// always ends.
//
// The object never waits for its thread: destroyed while the station is
// still answering, it lets the thread finish on its own, and the copy that
// thread made is removed, as every copy that is never committed.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/device/fetch_event_file.h"
#include "core/device/fetched_file.h"
#include "core/events/event_buffer.h"
#include "core/events/event_history.h"
#include "core/events/history_comparison.h"
#include "core/text/status.h"

struct CFetchOutcome {
    int64_t loadTime = 0;  // calendar time at the start, as a load takes it
    std::chrono::steady_clock::duration took{};
    // The failure with the message of the session or of the read (as for
    // an Update from the station).
    CStatus status;
    // On success: the bytes, the station file fetched and the copy (Commit
    // makes it "diag.tmp"; removed when dropped).
    CEventBufferPtr buffer;
    std::string remotePath;
    std::optional<CFetchedFile> file;
    // On success, when asked for: the bytes against an earlier load.
    std::optional<CHistoryComparison> comparison;
};

class CBackgroundFetch {
  public:
    CBackgroundFetch() = default;
    ~CBackgroundFetch() = default;
    CBackgroundFetch(CBackgroundFetch&&) noexcept = default;
    CBackgroundFetch& operator=(CBackgroundFetch&&) noexcept = default;
    CBackgroundFetch(const CBackgroundFetch&) = delete;
    CBackgroundFetch& operator=(const CBackgroundFetch&) = delete;

    // Starts the load of the station file the request names (its logon, file
    // code, timeout and the directory of the copy). With earlier bytes, a
    // good load is compared with them on the same thread. A load still
    // running is left to finish on its own.
    void Start(const CFetchRequest& request, CEventBufferPtr compareWith = nullptr);

    // Started and not yet taken.
    bool IsRunning() const { return m_shared != nullptr; }
    bool IsFinished() const;
    // Waits at most the timeout; true once finished.
    bool WaitFor(std::chrono::milliseconds timeout) const;
    // The step the session is at ("login on RZ5 cpu", "transfer diag
    // information", ...), for a status bar; empty when none is running.
    std::string CurrentStep() const;
    // The outcome; waits for the end of the load when it has not finished.
    // Afterwards nothing is running.
    CFetchOutcome Take();

  private:
    struct CShared;
    std::shared_ptr<CShared> m_shared;
};

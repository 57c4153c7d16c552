/*
 * Runs fetches one after another and keeps the last good buffer as the base of the next
 * comparison. StartFetch passes that base to the background fetch, and TakeFinished collects the
 * outcome and moves the base forward only on success. RunStationWatch drives the two on a
 * schedule, polling for the end of the fetch and for a stop request.
 */
#include "core/device/station_watch.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

bool CStationWatch::StartFetch() {
    if (m_fetch.IsRunning()) {
        return false;
    }
    // The first good fetch is compared with nothing: all of it is new.
    const CEventBufferPtr compareWith =
        m_lastGood ? m_lastGood : std::make_shared<const CEventBuffer>();
    m_fetch.Start(m_request, compareWith);
    ++m_started;
    return true;
}

std::optional<CWatchStep> CStationWatch::TakeFinished() {
    if (!m_fetch.IsFinished()) {
        return std::nullopt;
    }
    CWatchStep step;
    step.number = m_started;
    step.fetch = m_fetch.Take();
    if (step.fetch.status && step.fetch.buffer) {
        // Must be read before m_lastGood is replaced below, or no step would ever count as the
        // first good one.
        step.firstGood = m_lastGood == nullptr;
        if (step.fetch.comparison) {
            step.comparison = std::move(*step.fetch.comparison);
            step.fetch.comparison.reset();
        }
        m_lastGood = step.fetch.buffer;
    }
    return step;
}

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the time or the stop request, whichever comes first; true
// when stopped.
bool WaitUntil(Clock::time_point until, const CWatchSchedule& schedule, const CStopRequest& stop) {
    for (;;) {
        if (stop && stop()) {
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (now >= until) {
            return false;
        }
        // The sleep is cut to the time left, so the last one doesn't overshoot the due time by a
        // whole poll step.
        std::this_thread::sleep_for(std::min<Clock::duration>(until - now, schedule.pollStep));
    }
}

}  // namespace

EWatchEnd RunStationWatch(CStationWatch& watch, const CWatchSchedule& schedule,
                          const CWatchObserver& observe, const CStopRequest& stop) {
    // With an interval of zero, the loop that moves next past the present would never end, so it
    // is raised to at least one poll step.
    const auto interval = std::max<Clock::duration>(schedule.interval, schedule.pollStep);
    Clock::time_point next = Clock::now();
    for (int done = 0; schedule.count == 0 || done < schedule.count; ++done) {
        if (done > 0 && WaitUntil(next, schedule, stop)) {
            return EWatchEnd::kStopped;
        }
        const Clock::time_point started = Clock::now();
        watch.StartFetch();
        std::optional<CWatchStep> step;
        // The outcome is looked for before the stop request, so a fetch that has already ended
        // still reaches the observer.
        while (!(step = watch.TakeFinished())) {
            if (stop && stop()) {
                return EWatchEnd::kStoppedDuringFetch;
            }
            watch.WaitFor(schedule.pollStep);
        }
        if (observe) {
            observe(*step);
        }
        // With an interval of 30 s and a fetch that took 70 s, next moves from 30 to 60 to 90 s
        // after the start, which keeps the rhythm.
        next = started + interval;
        while (next <= Clock::now()) {
            next += interval;
        }
    }
    return EWatchEnd::kCountDone;
}

/*
 * Fetches and reads one event file on a detached thread while the owner polls or waits. Start
 * makes a fresh CShared for each run; the thread puts its current step there and, at the end, the
 * outcome. IsFinished, WaitFor and CurrentStep look at that state without changing it, while Take
 * blocks until the end and gives the state up, so another Start must come before the next result.
 */
#include "core/device/background_fetch.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "core/events/event_messages.h"
#include "core/events/file_codes.h"
#include "core/events/progress.h"
#include "core/text/time_text.h"

// The thread and the owner each hold this through a shared_ptr, so the thread can finish its work
// after the owner is gone. The step, the outcome and the done flag are touched only with the mutex
// locked.
struct CBackgroundFetch::CShared {
    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    bool done = false;
    std::string step;
    CFetchOutcome outcome;
};

namespace {

// The session's steps, kept for whoever asks from another thread.
class CStepRecorder final : public IProgressSink {
  public:
    // Keeps references into CShared, so it must not outlive the thread's own hold on that state.
    CStepRecorder(std::mutex& mutex, std::string& step) : m_mutex(mutex), m_step(step) {}
    void SetAccessText(const std::string& text) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_step = text;
    }
    void SetDbSize(const std::string&) override {}
    void SetRecordCount(const std::string&) override {}
    void StartProgress(int64_t) override {}
    void StepProgress() override {}

  private:
    std::mutex& m_mutex;
    std::string& m_step;
};

// The source the messages of a read speak of: this station and its file.
CEventSource SourceOf(const CFetchRequest& request) {
    CEventSource source;
    source.sourceFlag = kSourceCpu;
    source.cpuAddress = request.logon.host;
    source.fileCode = request.fileCode;
    source.remotePath = RemoteEventFileName(request.fileCode);
    return source;
}

CFetchOutcome Load(const CFetchRequest& request, IProgressSink& progress) {
    CFetchOutcome outcome;
    outcome.loadTime = CurrentCalendarTime();
    // A steady clock keeps the duration right when the system time is set during the read; failed
    // reads are timed too.
    const auto start = std::chrono::steady_clock::now();
    CResult<CFetchedEventFile> fetched = FetchEventFile(request, progress);
    if (!fetched) {
        outcome.status = fetched.Status();
    } else {
        CResult<CEventBufferPtr> read =
            ReadEventFile(fetched->file.Path(), SourceOf(request), progress);
        if (!read) {
            outcome.status = read.Status();
        } else {
            outcome.buffer = std::move(read).Value();
            outcome.remotePath = fetched->remotePath;
            outcome.file = std::move(fetched->file);
        }
    }
    outcome.took = std::chrono::steady_clock::now() - start;
    return outcome;
}

}  // namespace

void CBackgroundFetch::Start(const CFetchRequest& request, CEventBufferPtr compareWith) {
    auto shared = std::make_shared<CShared>();
    // A second Start lets go of the earlier state: that thread still runs to its end, but its
    // outcome can no longer be taken.
    m_shared = shared;
    std::thread([shared, request, compareWith = std::move(compareWith)] {
        CStepRecorder progress(shared->mutex, shared->step);
        CFetchOutcome outcome;
        try {
            outcome = Load(request, progress);
            // A failed read sets no buffer, so there is nothing to compare. The comparison runs
            // after Load has measured its time and is not part of it.
            if (compareWith && outcome.buffer) {
                outcome.comparison = CompareHistories(*compareWith, *outcome.buffer);
            }
        } catch (const std::exception&) {
            // Out of memory for the buffer, most likely: the file cannot be read.
            outcome.status = EventFileReadError();
        }
        // Outcome and flag change under one lock, so whoever sees done also sees the complete
        // outcome. The step is cleared with them, which leaves CurrentStep empty after the end.
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->outcome = std::move(outcome);
        shared->done = true;
        shared->step.clear();
        shared->finished.notify_all();
    }).detach();
}

bool CBackgroundFetch::IsFinished() const {
    return WaitFor(std::chrono::milliseconds(0));
}

bool CBackgroundFetch::WaitFor(std::chrono::milliseconds timeout) const {
    if (!m_shared) {
        return false;
    }
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    // The flag is tested before any waiting, so a run that ended earlier is noticed at once and a
    // timeout of zero is a plain poll.
    return m_shared->finished.wait_for(lock, timeout, [this] { return m_shared->done; });
}

std::string CBackgroundFetch::CurrentStep() const {
    if (!m_shared) {
        return {};
    }
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->step;
}

CFetchOutcome CBackgroundFetch::Take() {
    if (!m_shared) {
        return {};
    }
    // Emptying m_shared makes later calls answer as they do before Start. The local pointer is
    // declared before the lock, so the mutex is unlocked before the state can be freed.
    std::shared_ptr<CShared> shared = std::move(m_shared);
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->finished.wait(lock, [&shared] { return shared->done; });
    return std::move(shared->outcome);
}

/*
 * Drains one queue into one receiver on a background thread while other threads append and read
 * the counts. Enqueue formats and appends on the caller's thread, then Wake rouses Run, which
 * connects if needed, takes a batch with Front, hands it to Deliver and removes what got through.
 * The mutex guards m_woken and m_finishing; m_cancel, m_delivered and m_reachable are atomics, and
 * the connection and report fields belong to the thread once it runs. Start comes first, and
 * Finish or the destructor joins the thread.
 */
#include "core/forward/delivery_worker.h"

#include <vector>

#include "core/text/time_text.h"

#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#endif

namespace {

// The worker's thread leaves the signals of the user (Ctrl+C, SIGTERM) to
// the main thread, and takes a write to a connection the peer has closed as
// the failure it is, not as a SIGPIPE that would end the program.
void KeepSignalsFromThisThread() {
#if !defined(_WIN32)
    // A blocked SIGPIPE stays pending while the write itself returns EPIPE. The mask belongs to
    // the calling thread, so this has to run on the worker's thread, ahead of Run.
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&signals, signal);
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
#endif
}

std::string Plural(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

CDeliveryWorker::CDeliveryWorker(std::unique_ptr<IReceiver> receiver,
                                 std::unique_ptr<IDeliveryQueue> queue, CWorkerTimings timings,
                                 CReceiverReport report)
    : m_receiver(std::move(receiver)),
      m_queue(std::move(queue)),
      m_timings(timings),
      m_report(std::move(report)) {}

// Without an earlier Finish this cancels at once instead of draining the queue. After Finish, or
// if Start was never called, the thread is not joinable and only the flush remains. The join must
// come before the members are destroyed, since Run uses them.
CDeliveryWorker::~CDeliveryWorker() {
    m_cancel = true;
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    (void)m_queue->Flush();
}

void CDeliveryWorker::Start() {
    // With zero here, the first pass of Run reports what was dropped while the queue was opened.
    // It is written before the thread exists, so it needs no lock.
    m_droppedSaid = 0;
    m_thread = std::thread([this] {
        KeepSignalsFromThisThread();
        Run();
    });
}

CStatus CDeliveryWorker::Enqueue(std::span<const CForwardEvent> events) {
    if (events.empty()) {
        return CStatus::Ok();
    }
    std::vector<std::string> ids;
    ids.reserve(events.size());
    for (const CForwardEvent& event : events) {
        ids.push_back(event.id);
    }
    // ids[i] must belong to messages[i], so both are built in the order of events. The wake
    // follows a failed append too; the thread then just looks at the queue again.
    CStatus appended = m_queue->AppendWithIds(Format(events), ids);
    Wake();
    return appended;
}

// Runs on the caller's thread, possibly while the worker is inside Connect or Deliver, so a
// receiver's Format must not rely on state that those change without a lock.
std::vector<std::string> CDeliveryWorker::Format(std::span<const CForwardEvent> events) const {
    std::vector<std::string> messages;
    messages.reserve(events.size());
    for (const CForwardEvent& event : events) {
        messages.push_back(m_receiver->Format(event));
    }
    return messages;
}

void CDeliveryWorker::Wake() {
    {
        // Set under the mutex so that a wake between WaitFor's test and its sleep is not lost.
        // While the thread is busy delivering the flag stays set, and the next WaitFor returns at
        // once.
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

// Works in two phases: m_finishing lets Run leave by itself once the queue is empty, while the
// loop here polls its length; then m_cancel breaks off what is still under way at the deadline.
// The length is read for the report only after the join, when this worker can remove nothing more.
// That report runs on the caller's thread.
void CDeliveryWorker::Finish(std::chrono::steady_clock::time_point deadline) {
    {
        std::lock_guard lock(m_mutex);
        m_finishing = true;
        m_woken = true;
    }
    m_wake.notify_all();
    while (std::chrono::steady_clock::now() < deadline && m_queue->Length() > 0 &&
           m_thread.joinable()) {
        std::this_thread::sleep_for(std::min(m_timings.pollStep, std::chrono::milliseconds(20)));
    }
    m_cancel = true;
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    (void)m_queue->Flush();
    if (const size_t left = m_queue->Length(); left > 0) {
        m_report(Plural(left, "event", "events") + " left queued for the next run");
    }
}

CReceiverCounts CDeliveryWorker::Counts() const {
    CReceiverCounts counts;
    counts.queued = m_queue->Length();
    counts.queuedBytes = m_queue->Bytes();
    counts.delivered = m_delivered;
    counts.dropped = m_queue->Dropped();
    counts.reachable = m_reachable;
    return counts;
}

bool CDeliveryWorker::WaitFor(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, wait, [this] { return m_woken || m_cancel.load(); });
    m_woken = false;
    return !m_cancel;
}

void CDeliveryWorker::ReportDown(const CStatus& why) {
    m_reachable = false;
    // Broken off because the watch ends: the receiver is not to blame, and
    // what is left is said once, by Finish.
    if (m_down || m_cancel) {
        return;
    }
    m_down = true;
    std::string line = "not reachable since " + FormatLocalTime(CurrentCalendarTime(), "%H:%M:%S") +
                       ", " + std::to_string(m_queue->Length()) + " queued";
    if (!why.Message().text.empty()) {
        line += " (" + why.Message().text + ")";
    }
    m_report(line);
}

void CDeliveryWorker::ReportDropped() {
    const uint64_t dropped = m_queue->Dropped();
    const auto now = std::chrono::steady_clock::now();
    // The first report never waits; later ones keep the interval and name only the new drops. With
    // the default 60 s, 5 drops are told at once, a total of 12 ten seconds later stays silent,
    // and after the interval the line says 7.
    if (dropped == m_droppedSaid ||
        (m_droppedSaid != 0 && now - m_droppedSaidAt < m_timings.dropReportInterval)) {
        return;
    }
    m_report("the queue is full (" + std::to_string(m_queue->Limit() >> 10) + " KiB): " +
             Plural(dropped - m_droppedSaid, "oldest event", "oldest events") + " dropped");
    m_droppedSaid = dropped;
    m_droppedSaidAt = now;
}

bool CDeliveryWorker::Connect() {
    const CStatus connected = m_receiver->Connect(m_cancel);
    if (!connected) {
        ReportDown(connected);
        return false;
    }
    m_connected = true;
    m_reachable = true;
    // Fixes what counts as caught up: with 100 delivered so far and 42 queued, Run says
    // "delivered" once m_delivered reaches 142. A further break before that takes both numbers
    // afresh at the next connect.
    if (m_down) {
        m_owedSince = m_delivered;
        m_owed = m_queue->Length();
    }
    return true;
}

void CDeliveryWorker::Run() {
    std::chrono::milliseconds retry = m_timings.firstRetry;
    while (!m_cancel) {
        ReportDropped();
        if (m_queue->Length() == 0) {
            {
                std::lock_guard lock(m_mutex);
                if (m_finishing) {
                    break;
                }
            }
            if (m_connected) {
                // An idle connection is probed so that a loss shows before the next event. No
                // reconnect follows while the queue is empty, because Connect is reached only with
                // something to send.
                if (const CStatus alive = m_receiver->Idle(); !alive) {
                    m_receiver->Disconnect();
                    m_connected = false;
                    ReportDown(alive);
                }
            }
            WaitFor(m_timings.pollStep);
            continue;
        }
        if (!m_connected && !Connect()) {
            // Woken early by new events it would only fail again: it waits
            // the whole back-off, looking at the end of the watch each step.
            const auto until = std::chrono::steady_clock::now() + retry;
            while (!m_cancel && std::chrono::steady_clock::now() < until) {
                std::unique_lock lock(m_mutex);
                m_wake.wait_for(lock,
                                std::min(m_timings.pollStep,
                                         std::chrono::duration_cast<std::chrono::milliseconds>(
                                             until - std::chrono::steady_clock::now())));
            }
            // With the default timings the waits are 1, 2, 4, 8 and 16 s, then 30 s each; a
            // successful connect starts again at 1 s.
            retry = std::min(retry * 2, m_timings.longestRetry);
            continue;
        }
        retry = m_timings.firstRetry;
        const std::vector<CQueuedMessage> batch =
            m_queue->Front(m_timings.batchCount, m_timings.batchBytes);
        if (batch.empty()) {
            // Counted but not read (a store that failed for a moment): no
            // loop that asks it again at once.
            WaitFor(m_timings.pollStep);
            continue;
        }
        std::vector<std::string> messages;
        messages.reserve(batch.size());
        for (const CQueuedMessage& message : batch) {
            messages.push_back(message.bytes);
        }
        const CDelivered delivered = m_receiver->Deliver(messages, m_cancel);
        // The count is a prefix of the batch: 3 means batch[0] to batch[2] arrived, so all up to
        // batch[2].sequence can go. Removal comes after delivery, so a crash between the two sends
        // messages again rather than losing them. It also comes before ReportDown, whose queued
        // number then leaves them out.
        if (delivered.count > 0) {
            (void)m_queue->Remove(batch[delivered.count - 1].sequence);
            m_delivered += delivered.count;
        }
        if (m_down && m_delivered - m_owedSince >= m_owed && delivered.count > 0) {
            m_down = false;
            m_report("delivered " + std::to_string(m_delivered - m_owedSince));
        }
        if (!delivered.status) {
            m_receiver->Disconnect();
            m_connected = false;
            ReportDown(delivered.status);
        }
    }
    if (m_connected) {
        m_receiver->Disconnect();
        m_connected = false;
    }
}

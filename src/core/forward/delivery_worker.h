#pragma once
// One receiver's delivery on a thread of its own: it takes the oldest
// queued messages, hands them to the receiver, removes what was delivered,
// and when the receiver is down tries again after a wait that doubles up to
// a bound. The watch only appends to the queue and never waits for a
// receiver, so a receiver that is down or never answers holds up nothing
// but its own queue.
//
// What changes is told in one line each: the receiver went down ("not
// reachable since 14:05:09, 42 queued (Connection refused)"), it came back
// and got what had waited ("delivered 42"), the queue was full and dropped
// its oldest messages (at most once per interval), and at the end what is
// left for the next run.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "core/forward/delivery_queue.h"
#include "core/forward/receiver.h"

// The waits of a worker; short ones for tests of back-off and ends.
struct CWorkerTimings {
    std::chrono::milliseconds firstRetry{1000};
    std::chrono::milliseconds longestRetry{30000};
    std::chrono::milliseconds pollStep{100};
    std::chrono::milliseconds dropReportInterval{60000};
    CReceiverTimeouts receiver;
    size_t batchCount = 1000;
    size_t batchBytes = 1u << 20;
};

// Called on the worker's thread with one line for the user (without the
// receiver's name, which the caller puts before it).
using CReceiverReport = std::function<void(const std::string& line)>;

struct CReceiverCounts {
    size_t queued = 0;
    uint64_t queuedBytes = 0;
    uint64_t delivered = 0;  // since the worker started
    uint64_t dropped = 0;    // since the queue was opened
    bool reachable = false;  // the last attempt got through
};

class CDeliveryWorker {
  public:
    CDeliveryWorker(std::unique_ptr<IReceiver> receiver, std::unique_ptr<IDeliveryQueue> queue,
                    CWorkerTimings timings, CReceiverReport report);
    ~CDeliveryWorker();
    CDeliveryWorker(const CDeliveryWorker&) = delete;
    CDeliveryWorker& operator=(const CDeliveryWorker&) = delete;

    // Starts the thread, which at once delivers what an earlier run left.
    void Start();
    // Formats the events for the receiver and appends them; the thread is woken.
    CStatus Enqueue(std::span<const CForwardEvent> events);
    // The messages the receiver is sent for the events, for a queue that is
    // written elsewhere (an archive's add); Wake then tells the thread.
    std::vector<std::string> Format(std::span<const CForwardEvent> events) const;
    void Wake();
    // Goes on delivering until the queue is empty or the deadline has
    // passed, then stops the thread; what is left stays queued.
    void Finish(std::chrono::steady_clock::time_point deadline);

    CReceiverCounts Counts() const;

  private:
    void Run();
    // Waits until woken, stopped or the time has passed; false when stopped.
    bool WaitFor(std::chrono::milliseconds wait);
    bool Connect();
    void ReportDown(const CStatus& why);
    void ReportDropped();

    std::unique_ptr<IReceiver> m_receiver;
    std::unique_ptr<IDeliveryQueue> m_queue;
    CWorkerTimings m_timings;
    CReceiverReport m_report;

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    bool m_finishing = false;  // deliver what is queued, then stop
    std::atomic<bool> m_cancel{false};
    std::atomic<uint64_t> m_delivered{0};
    std::atomic<bool> m_reachable{false};

    // The worker thread's own.
    bool m_connected = false;
    bool m_down = false;       // said "not reachable" and not yet "delivered"
    uint64_t m_owedSince = 0;  // delivered count when it came back
    size_t m_owed = 0;         // queued when it came back
    uint64_t m_droppedSaid = 0;
    std::chrono::steady_clock::time_point m_droppedSaidAt{};
};

#pragma once
// What quellon-cli watch hands on besides printing: the new events of each
// fetch to every receiver of --forward (each through its own queue on disk
// and its own thread, see core/forward), and the state of the watch as a
// metrics file for node_exporter (--metrics). The watch loop only appends
// to the queues and never waits for a receiver.
//
// fetch --hosts forwards nothing yet: it will hand each station's new
// events on from the archive (its outbox per receiver), once the archive is
// there; the queue's seam (core/forward/delivery_queue.h) is where it fits.
#include <CLI/CLI.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/device/station_watch.h"
#include "core/events/event_list.h"
#include "core/events/station_zone.h"
#include "core/forward/delivery_worker.h"
#include "core/forward/metrics_text.h"
#include "core/text/status.h"

struct CForwardOptions {
    std::vector<std::string> receivers;  // --forward, as given
    std::string queueLimit;              // --queue-limit; empty: the default
    std::string caFile;                  // --ca-file
    std::string metricsFile;             // --metrics; empty: none
};

// --forward, --queue-limit, --ca-file and --metrics.
void AddForwardOptions(CLI::App& command, CForwardOptions& options);

// "16MiB", "512KiB", "1GiB", "64k", or bytes; from 4 KiB to 1 GiB.
std::optional<uint64_t> ParseQueueLimit(const std::string& text);

class CWatchForwarding {
  public:
    CWatchForwarding();
    ~CWatchForwarding();

    // Checks the options (a usage error for a wrong one), opens each
    // receiver's queue in the layout's queue directory and starts its
    // worker, which at once goes on with what an earlier run left. After a
    // failure Finish does nothing.
    CStatus Start(const CForwardOptions& options, const std::string& station,
                  const CStationZone* zone);

    // A fetch has ended: its new events that the filters let through
    // (rows, in list order; none after a failed fetch) go into every queue,
    // oldest first, and the metrics file is written anew.
    void OnFetch(const CWatchStep& step, const CEventList* rows);

    // Delivers what it can within the bounded time of an end, and leaves
    // the rest queued for the next run.
    void Finish();

  private:
    struct CReceiverWorker {
        std::string name;
        std::unique_ptr<CDeliveryWorker> worker;
    };
    CStatus StartReceivers(const CForwardOptions& options, const std::string& station,
                           const CStationZone* zone);
    void WriteMetrics();
    void Report(const std::string& receiver, const std::string& line);

    std::vector<CReceiverWorker> m_workers;
    std::string m_station;
    const CStationZone* m_zone = nullptr;
    std::string m_metricsFile;
    CStationMetrics m_stationMetrics;
    std::chrono::milliseconds m_finishWithin{5000};
    bool m_finished = false;
    bool m_metricsFailed = false;
    std::mutex m_reportMutex;
};

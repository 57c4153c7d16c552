#pragma once
// What quellon-cli hands on to a plant's systems besides printing (see
// core/forward): the receivers of --forward, each with its queue on disk
// and a thread of its own that delivers it, so that the loop of a watch or
// a fleet fetch only appends and never waits for a receiver.
//
// The queue is the spool file of each receiver and station, or with
// --archive the archive's outbox of each receiver (outbox_queue.h):
//   watch                      each fetch's new events that the filters let
//                              through, oldest first (CWatchForwarding), and
//                              the watch's state as a metrics file (--metrics)
//   fetch --hosts --archive    each station's events that the archive's add
//                              calls new, queued in that add's transaction
//                              (CFleetForwarding)
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/archive/event_archive.h"
#include "core/device/station_watch.h"
#include "core/events/event_list.h"
#include "core/events/station_zone.h"
#include "core/forward/delivery_worker.h"
#include "core/forward/forward_event.h"
#include "core/forward/metrics_text.h"
#include "core/text/status.h"

struct CForwardOptions {
    std::vector<std::string> receivers;  // --forward, as given
    std::string queueLimit;              // --queue-limit; empty: the default
    std::string caFile;                  // --ca-file
    std::string metricsFile;             // --metrics; empty: none
};

// "16MiB", "512KiB", "1GiB", "64k", or bytes; from 4 KiB to 1 GiB.
std::optional<uint64_t> ParseQueueLimit(const std::string& text);

// The receivers of one run, each with its queue and its worker.
class CForwardReceivers {
  public:
    CForwardReceivers() = default;
    ~CForwardReceivers();
    CForwardReceivers(const CForwardReceivers&) = delete;
    CForwardReceivers& operator=(const CForwardReceivers&) = delete;

    // Checks the options (a usage error for a wrong one), opens each
    // receiver's queue for the stations and starts its worker, which at once
    // goes on with what an earlier run left. archive: the archive whose
    // outboxes are the queues; empty: the spool file in the layout's queue
    // directory (of one station).
    CStatus Start(const CForwardOptions& options, const std::vector<std::string>& stations,
                  const std::string& archive);
    bool Empty() const { return m_workers.empty(); }

    // The events of the (first) station into every receiver's queue.
    void Enqueue(std::span<const CForwardEvent> events);
    // The events of the station into every receiver's outbox, in the
    // transaction of an archive's add; Wake after its commit.
    CStatus QueueWithin(IOutboxTransaction& transaction, const std::string& station,
                        std::span<const CForwardEvent> events);
    void Wake();
    // Delivers what it can within the bounded time of an end, and leaves
    // the rest queued for the next run.
    void Finish();

    std::vector<CReceiverMetrics> Metrics(const std::string& station) const;

  private:
    struct CReceiverWorker {
        std::string name;
        std::unique_ptr<CDeliveryWorker> worker;
    };
    void Report(const std::string& receiver, const std::string& line);

    std::vector<CReceiverWorker> m_workers;
    uint64_t m_limit = 0;
    std::chrono::milliseconds m_finishWithin{5000};
    bool m_finished = false;
    std::mutex m_reportMutex;
};

class CWatchForwarding {
  public:
    CWatchForwarding() = default;
    ~CWatchForwarding() { Finish(); }

    // As CForwardReceivers::Start, for the station of a watch, and the
    // metrics file checked.
    CStatus Start(const CForwardOptions& options, const std::string& station,
                  const CStationZone* zone, const std::string& archive);
    // The station's zone as its archive keeps it, for a watch given none.
    void UseZone(const CStationZone* zone) { m_zone = zone; }

    // A fetch has ended: its new events that the filters let through
    // (rows, in list order; none after a failed fetch) go into every queue,
    // oldest first, and the metrics file is written anew.
    void OnFetch(const CWatchStep& step, const CEventList* rows);
    void Finish();

  private:
    void WriteMetrics();

    CForwardReceivers m_receivers;
    std::string m_station;
    const CStationZone* m_zone = nullptr;
    std::string m_metricsFile;
    CStationMetrics m_stationMetrics;
    bool m_finished = false;
    bool m_metricsFailed = false;
};

// The forwarding of fetch --hosts --archive: each station's new events as
// its add finds them, in the add's transaction, so that they are queued
// exactly when they are archived; at the end what is left stays queued.
class CFleetForwarding {
  public:
    // zone: --zone, for every station; none: each station's as the archive
    // keeps it.
    CStatus Start(const CForwardOptions& options, const std::vector<std::string>& stations,
                  const std::string& archive, const CStationZone* zone,
                  const CEventTextCatalog& catalog);
    bool Empty() const { return m_receivers.Empty(); }
    // What the add of the station's load writes beside its events.
    CWithinAdd WithinAdd(const std::string& station, const CEventBufferPtr& load);
    // An add has been committed: the workers are told.
    void Added() { m_receivers.Wake(); }
    void Finish() { m_receivers.Finish(); }

  private:
    const CStationZone* ZoneOf(const std::string& station, const CAddOutcome& outcome);

    CForwardReceivers m_receivers;
    const CStationZone* m_zone = nullptr;
    const CEventTextCatalog* m_catalog = nullptr;
    // The archive's zones as read, by their texts; nothing for a text this
    // machine's database does not know (said once).
    std::map<std::string, std::optional<CStationZone>> m_archivedZones;
};

// The new events of a load as forwarded, oldest first: those of the rows
// (in list order) whose record slots isNew says.
std::vector<CForwardEvent> ForwardEventsOf(const CEventList& rows, const CEventBuffer& load,
                                           const std::function<bool(uint32_t slot)>& isNew,
                                           const std::string& station, const CStationZone* zone);

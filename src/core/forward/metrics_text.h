#pragma once
// The state of a watch in the Prometheus text format, for node_exporter's
// textfile collector (a file rewritten whole after every fetch):
//
//   quellon_station_last_fetch_timestamp_seconds{station}  when the station was last asked
//   quellon_station_reachable{station}                     1 when that fetch succeeded
//   quellon_station_events_total{station,priority}         new events seen by priority
//   quellon_forward_queue_length{receiver,station}         messages waiting
//   quellon_forward_queue_bytes{receiver,station}          their bytes
//   quellon_forward_delivered_total{receiver,station}      messages delivered by this run
//   quellon_forward_dropped_total{receiver,station}        dropped from a full queue
//   quellon_forward_receiver_up{receiver,station}          1 when the receiver was last reached
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/events/priority.h"

struct CStationMetrics {
    std::string station;
    int64_t lastFetch = 0;  // seconds since 1970 UTC; 0: not yet
    bool reachable = false;
    std::array<uint64_t, kPriorityLevelCount> events{};  // by EPriorityLevel
};

struct CReceiverMetrics {
    std::string receiver;
    std::string station;
    uint64_t queued = 0;
    uint64_t queuedBytes = 0;
    uint64_t delivered = 0;
    uint64_t dropped = 0;
    bool up = false;
};

std::string MetricsText(const std::vector<CStationMetrics>& stations,
                        const std::vector<CReceiverMetrics>& receivers);

#pragma once
// The load of a CPU source: the FTP session fetches the station file into a
// file of this process's own in the program directory, the loader reads it,
// and only then does it become "diag.tmp". Update runs it again with the
// same logon data for as long as the CPU stays the source.
#include <chrono>
#include <cstdint>
#include <string>

#include "core/device/fetch_event_file.h"
#include "core/events/event_history.h"

// What Open CPU fixes for the Updates that follow: a later change of the
// password in the settings counts from the next Open CPU on.
struct CCpuLogon {
    std::string user;  // empty: "anonymous"
    std::string password;
    uint16_t port = nsFTP::kDefaultPort;
    std::chrono::milliseconds timeout = nsFTP::kDefaultTimeout;
};

// Loads the history's source (a CPU source through the station, a local file
// from disk), as LoadEventFile does.
CStatus LoadHistorySource(CEventHistory& history, const CCpuLogon& logon,
                          const std::string& programDirectory, IProgressSink& progress);

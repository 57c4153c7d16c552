#pragma once
// The same station file from many stations at once: each fetched by its own
// FTP session, a bounded number at the same time, each saved in one
// directory under the name Save As proposes for it. A station that does not
// answer holds up no other: its session ends within its bounded waits, and
// the others go on meanwhile.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/device/ftp_client.h"
#include "core/device/station_list.h"
#include "core/text/status.h"

inline constexpr size_t kDefaultFleetParallel = 8;
// More sessions at once than a plant's network or a PC needs.
inline constexpr size_t kMaxFleetParallel = 32;

struct CFleetRequest {
    std::vector<CStationAddress> stations;
    // The user, password and account of every station; host and port are
    // each station's own.
    nsFTP::CLogonInfo logon;
    int fileCode = 0x10;
    std::chrono::milliseconds timeout = nsFTP::kDefaultTimeout;
    nsFTP::CRateFloor rateFloor;
    std::string outputDirectory;
    size_t parallel = kDefaultFleetParallel;
};

struct CFleetResult {
    size_t index = 0;  // in the request's list
    CStationAddress station;
    // The session's failure (its message, as fetch gives it), or the file's.
    CStatus status;
    int64_t bytes = 0;
    std::chrono::steady_clock::duration took{};
    // The file saved (on success): "<address>_<tag>_<yymmdd_HHMM>.bin" in the
    // output directory, with "-PORT" after the address for another port
    // than 21, and the tag of the file code its header names; "_2", "_3",
    // ... before ".bin" when an earlier run of the same minute took the name.
    std::string savedPath;
};

// Hands over the results in the list's order, each as soon as it and every
// one before it have ended, on the calling thread.
using CFleetObserver = std::function<void(const CFleetResult& result)>;

void FetchFleet(const CFleetRequest& request, const CFleetObserver& observe);

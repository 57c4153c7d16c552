#pragma once
// Where and by whom an add's load was seen, as both programs record it: the
// user of this machine and its name, and the real time (UTC).
#include <cstdint>
#include <string>

#include "core/archive/archive_records.h"

// An event file added from this machine: its absolute path, now.
CAddSource FileAddSource(const std::string& path);
// A fetch of the station ("address[:port]") that brought the station file
// remotePath (UTF-8) at loadTime (seconds since 1970, UTC).
CAddSource FetchAddSource(const std::string& station, const std::string& remotePath,
                          int64_t loadTime);

// The user of this machine, as an add records who saw a load (an
// acknowledgement records who saw an event).
std::string CurrentUserName();

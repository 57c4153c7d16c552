#pragma once
// The info list's summary of a refresh: the load time, the station file the
// header names, the station, version and rollover, and the events shown and
// new. Made from values only; nothing here reads the history.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_file_header.h"
#include "core/events/event_history.h"

// The line "  Events : %i / new: %i".
struct CEventCounts {
    int32_t shown = 0;
    int32_t fresh = 0;  // new since the previous refresh
};

// The shown events against the previous refresh's new-event mark. Fewer
// events than before (a stricter filter, say) means nothing new.
CEventCounts CountEvents(uint32_t nextCounter, int32_t previousMark);

// "IP Adr": the station typed in for a CPU source, the header's address otherwise.
std::string StationAddressText(const CEventSource& loadedSource, const CEventFileHeader& header);

// The lines as far as the refresh got: without a header (nullptr) the read
// error; with a header of another version up to its path; otherwise the
// station, version and rollover, then the events' line (when counts are given).
std::vector<std::string> MakeInfoLines(int64_t loadTime, const CEventFileHeader* header,
                                       const std::string& stationAddress,
                                       const std::optional<CEventCounts>& counts);

#pragma once
// The statistics of the events a query shows, as a text for a terminal
// (code page 1252, lines ending in "\n") and as JSON Lines (one object per
// table row, UTF-8), from counts gathered in the walk.
#include <cstddef>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_stats.h"

// The events one of several histories added to merged statistics.
struct CStationEvents {
    std::string station;
    std::string file;
    uint64_t events = 0;
};

struct CStatsReportInput {
    const CEventStats& stats;
    const CEventTextSnapshot& texts;
    std::string station;   // the station's address, as "IP Adr" shows it
    std::string file;      // the station file the header names
    size_t topCodes = 10;  // how many event codes the top list holds
    // Several histories counted together: the share of each, in their order
    // (a table "By station"); empty for one.
    std::vector<CStationEvents> perStation = {};
};

// The histogram holds at most this many buckets.
inline constexpr size_t kHistogramBuckets = 40;

// The priority codes a table of priorities lists: the five levels by
// severity, then the codes without a level that the events hold.
std::vector<unsigned> PriorityCodesToShow(const CEventStats& stats);
// At most count event codes the events hold, by count, most first; equal
// counts by code.
std::vector<unsigned> TopEventCodes(const CEventStats& stats, size_t count);

std::string StatsText(const CStatsReportInput& input);
std::string StatsJsonLines(const CStatsReportInput& input);

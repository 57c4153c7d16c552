#pragma once
// What the plant overview shows of each archived station, read in one view
// of the archive from its indexes and its small tables, never from a whole
// station's events: the station's record, its Fatal, Error and Warn events
// new since its last acknowledgement (an index range each), its last day in
// hourly buckets by severity (one range of the events' key), the gaps that
// lie in that day, and how the last fleet fetch of it went.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/archive/event_archive.h"
#include "core/events/timeline_counts.h"
#include "core/text/status.h"

inline constexpr int64_t kOverviewBuckets = 24;
inline constexpr int64_t kOverviewBucketMicros = 3'600'000'000;  // an hour

// Where a station's events begin to count as new: after the newest event
// someone acknowledged. The overview asks this of every station; what keeps
// the acknowledgements answers it.
class IAcknowledgedPosition {
  public:
    virtual ~IAcknowledgedPosition() = default;
    // The station's newest acknowledged event; none: every event counts as new.
    virtual CResult<std::optional<CArchivedEventKey>> LastAcknowledged(
        CEventArchive& archive, const CStationRecord& station) = 0;
    // Whether any position can be given at all (the overview says "every
    // event counts as new" otherwise).
    virtual bool KnowsAcknowledgements() const = 0;
};

// Nothing acknowledged: every archived event counts as new.
class CNothingAcknowledged final : public IAcknowledgedPosition {
  public:
    CResult<std::optional<CArchivedEventKey>> LastAcknowledged(CEventArchive&,
                                                               const CStationRecord&) override {
        return std::optional<CArchivedEventKey>();
    }
    bool KnowsAcknowledgements() const override { return false; }
};

// The acknowledgements the archive keeps with the events (the desktop
// program's and every other program's that shares the archive).
class CArchivedAcknowledgements final : public IAcknowledgedPosition {
  public:
    CResult<std::optional<CArchivedEventKey>> LastAcknowledged(
        CEventArchive& archive, const CStationRecord& station) override {
        return archive.LastAcknowledged(station);
    }
    bool KnowsAcknowledgements() const override { return true; }
};

struct CNewSevereCounts {
    int64_t fatal = 0;
    int64_t error = 0;
    int64_t warn = 0;

    int64_t Total() const { return fatal + error + warn; }
    friend bool operator==(const CNewSevereCounts&, const CNewSevereCounts&) = default;
};

struct CStationOverview {
    CStationRecord station;
    // The events after it count as new; none: all of them.
    std::optional<CArchivedEventKey> newAfter;
    CNewSevereCounts fresh;
    // The last day up to the overview's time, hour by hour, oldest first:
    // the events of each severity class (ESeverityClass).
    std::array<CSeverityCounts, kOverviewBuckets> lastDay{};
    // The hours (as indexes of lastDay) in which events may be missing: an
    // open gap's two sides lie in or around them.
    std::vector<int64_t> gapBuckets;
    // Where the station is fetched from ("address[:port]"): its fetch
    // state's address, else its last fetch's; empty when only files came.
    std::string host;
    std::optional<CFetchStateRecord> fetch;
};

struct CPlantOverview {
    std::vector<CStationOverview> stations;  // by name
    // Every fetch state, also of addresses whose station never answered.
    std::vector<CFetchStateRecord> fetches;
};

// The overview of every station of the archive (or of the ids in only),
// with the last day ending at dayEnd (a time key in the stations' clock,
// ArchiveTimeOf).
CResult<CPlantOverview> ReadPlantOverview(CEventArchive& archive,
                                          IAcknowledgedPosition& acknowledged, int64_t dayEnd,
                                          const std::vector<int64_t>* only = nullptr);

// The time key of a calendar time (seconds since 1970, UTC) on this
// computer's clock: a station's clock is set to the plant's local time.
int64_t LocalTimeKeyOf(int64_t calendarTime);

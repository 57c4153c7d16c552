#pragma once
// The times of a report as its reader gets them: the station's own (it has
// no zone), or UTC once the station's zone is known (CReportTimeBasis), for
// every time the page shows and for the timeline's axis alike.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/events/station_time.h"
#include "core/events/station_zone.h"
#include "core/events/timeline_counts.h"
#include "core/report/service_report.h"

class CReportClock {
  public:
    explicit CReportClock(const CReportTimeBasis& basis) : m_basis(&basis) {}

    // "2013/09/17 15:41:57" (with ".880" for withMillis); a stored time that
    // is no instant of the zone keeps the station's form and says so.
    std::string Text(const CStationTime& time, bool withMillis = false) const;
    // The time as the page shows it: the station's, or the UTC fields.
    std::optional<CStationTime> Shown(const CStationTime& time) const;
    const std::string& Name() const { return m_basis->name; }

  private:
    const CReportTimeBasis* m_basis;
};

// The page's times for stations whose clocks are set to these zones (a
// null where none is known), named by stations (UTF-8): in UTC where every
// zone is known and all are the same one; each station's own otherwise,
// since one axis and one list of events cannot hold times of several
// clocks, and the name says why.
CReportTimeBasis TimeBasisOf(const std::vector<const CStationZone*>& zones,
                             const std::vector<std::string>& stations);

// The counts of a timeline moved from the station's seconds to UTC's, each
// run by the zone's offset at its start (to the run's resolution), so that
// the buckets and the axis are UTC's own: whole hours and days of UTC. The
// counts themselves unchanged where the basis has no zone.
CTimelineCounts TimelineInUtc(const CTimelineCounts& counts, const CReportTimeBasis& basis);

// A mark of the timeline's axis: where (seconds of the station's clock, as
// the buckets count them) and its label. The date where it changes (and at
// the first mark), the time of day where the step is shorter than a day.
struct CAxisTick {
    int64_t second = 0;
    std::string label;
};

// Marks at a readable step of whole buckets, at least leastApart of the
// axis's length apart, where the axis is length long for all the buckets.
std::vector<CAxisTick> TimeAxisTicks(const CTimelineBuckets& buckets, double length,
                                     double leastApart, const CReportClock& clock);

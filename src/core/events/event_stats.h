#pragma once
// Counts of the events a walk shows, gathered while it walks (no pass of
// their own): the first and last time stamp, events per priority code, per
// address kind and module, per task and per event code, and the time stamps
// for a histogram over the span.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/events/address_kind.h"
#include "core/events/event_list.h"
#include "core/events/event_record.h"
#include "core/events/station_time.h"

// Modules 1 to 16 of the module and signal kinds; index 0 for the others.
inline constexpr size_t kAddressGroupsPerKind = 17;

// The histogram of the statistics holds at most this many buckets.
inline constexpr size_t kHistogramBuckets = 40;

// Events per second of their time stamps (seconds as MicrosecondsOf counts
// them, the fraction dropped), kept as counts of whole stretches of time
// instead of one number per event: per second while the events span a few
// minutes, per minute, hour, day or year once they span so long that no
// bucket of a histogram of at most kHistogramBuckets buckets could be
// shorter than that stretch or split it. Such a histogram is the one every
// time stamp gives, from a few thousand counts however many events there are.
class CSecondCounts {
  public:
    void Add(int64_t second);
    // Adds the counts of another history.
    void Merge(const CSecondCounts& other);

    bool IsEmpty() const { return !m_low; }
    // The earliest and the latest second counted (IsEmpty: none).
    int64_t Low() const { return *m_low; }
    int64_t High() const { return *m_high; }
    // Seconds per count: every readable bucket span the range allows is a
    // whole multiple of it.
    int64_t Resolution() const { return m_resolution; }
    // Calls visit(start, count) for every stretch with events, its start a
    // multiple of the resolution.
    template <typename Visitor>
    void Visit(Visitor&& visit) const {
        for (size_t i = 0; i < m_counts.size(); ++i) {
            if (m_counts[i] != 0) {
                visit((m_firstStretch + static_cast<int64_t>(i)) * m_resolution, m_counts[i]);
            }
        }
    }

  private:
    void Widen(int64_t low, int64_t high);
    void Count(int64_t second, uint64_t count);

    std::optional<int64_t> m_low;
    std::optional<int64_t> m_high;
    int64_t m_resolution = 1;
    // The range from which on the stretches grow longer.
    int64_t m_coarserFrom = 0;
    int64_t m_firstStretch = 0;  // the stretch of m_counts[0], in resolutions from 0
    std::vector<uint64_t> m_counts;
};

struct CEventStats {
    uint64_t events = 0;
    // The oldest and the newest shown event, in the walk's (time) order.
    std::optional<CStationTime> first;
    std::optional<CStationTime> last;
    std::array<uint64_t, 16> perPriorityCode{};
    // kind * kAddressGroupsPerKind + module (0 where the kind has none).
    std::array<uint64_t, kAddressKindCount * kAddressGroupsPerKind> perAddress{};
    std::array<uint64_t, 256> perTask{};
    std::array<uint64_t, 4096> perEventCode{};
    // The events' time stamps in whole seconds, for the histogram.
    CSecondCounts seconds;
    // Off for a caller that counts the events over time its own way (the
    // service report's timeline): then seconds stays empty, which saves a
    // calendar reckoning per event.
    bool keepSeconds = true;

    // Counts one shown event.
    void Add(const CEventRecord& record);
    // Adds the counts of another history (another station's): the first
    // time stamp is the older of the two, the last the newer.
    void Merge(const CEventStats& other);
    // Adds the counts of the events that follow these in the same walk: the
    // first time stamp stays, the last is theirs.
    void Append(const CEventStats& later);

  private:
    void AddCounts(const CEventStats& other);

    CDayStartCache m_days;
};

// The statistics of a list's rows, counted in blocks of rows on several
// threads and added up in time order: what counting each row in the walk
// (Add, oldest first) gives.
CEventStats StatsOfRows(const CEventList& rows);

// Events per bucket of time: the bucket is the shortest of a list of
// readable spans (1 s, 2 s, 5 s, ... 1 h, ... 1 d, 7 d, 30 d, 365 d and
// multiples) that covers the span in at most maxBuckets buckets; buckets
// begin at whole multiples of their span (whole hours, midnights, ...).
struct CHistogram {
    int64_t bucketSeconds = 0;
    int64_t firstBucket = 0;  // start of the first bucket, seconds as in CEventStats
    std::vector<uint64_t> counts;
};
// maxBuckets at most kHistogramBuckets: the counts are kept for no more.
CHistogram MakeHistogram(const CSecondCounts& seconds, size_t maxBuckets);
CHistogram MakeHistogram(const std::vector<int64_t>& seconds, size_t maxBuckets);

// The readable span of those buckets for the seconds low to high: the
// shortest that is a whole multiple of base and covers the span in at most
// maxBuckets buckets (maxBuckets at least 1).
int64_t ChooseBucketSpan(int64_t low, int64_t high, size_t maxBuckets, int64_t base = 1);
// The start of the bucket of that span that holds the second.
int64_t BucketStart(int64_t second, int64_t span);

// A bucket's span as a word: "1 s", "10 min", "1 h", "7 d".
std::string BucketSpanText(int64_t seconds);

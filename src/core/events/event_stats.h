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
#include "core/events/event_record.h"
#include "core/events/station_time.h"

// Modules 1 to 16 of the module and signal kinds; index 0 for the others.
inline constexpr size_t kAddressGroupsPerKind = 17;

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
    // Per event its time stamp in whole seconds (see MicrosecondsOf), for the histogram.
    std::vector<int64_t> seconds;
    // Off for a caller that counts the events over time its own way (the
    // service report's timeline): then seconds stays empty, which saves a
    // calendar reckoning and eight bytes per event.
    bool keepSeconds = true;

    // Counts one shown event.
    void Add(const CEventRecord& record);
    // Adds the counts of another history (another station's): the first
    // time stamp is the older of the two, the last the newer.
    void Merge(const CEventStats& other);
};

// Events per bucket of time: the bucket is the shortest of a list of
// readable spans (1 s, 2 s, 5 s, ... 1 h, ... 1 d, 7 d, 30 d, 365 d and
// multiples) that covers the span in at most maxBuckets buckets; buckets
// begin at whole multiples of their span (whole hours, midnights, ...).
struct CHistogram {
    int64_t bucketSeconds = 0;
    int64_t firstBucket = 0;  // start of the first bucket, seconds as in CEventStats
    std::vector<uint64_t> counts;
};
CHistogram MakeHistogram(const std::vector<int64_t>& seconds, size_t maxBuckets);

// The readable span of those buckets for the seconds low to high: the
// shortest that is a whole multiple of base and covers the span in at most
// maxBuckets buckets (maxBuckets at least 1).
int64_t ChooseBucketSpan(int64_t low, int64_t high, size_t maxBuckets, int64_t base = 1);
// The start of the bucket of that span that holds the second.
int64_t BucketStart(int64_t second, int64_t span);

// A bucket's span as a word: "1 s", "10 min", "1 h", "7 d".
std::string BucketSpanText(int64_t seconds);

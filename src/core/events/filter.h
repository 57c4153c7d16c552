#pragma once
// Which events become rows: one filter mode at a time.
#include <cstddef>
#include <cstdint>

#include "core/events/event_record.h"
#include "core/events/priority.h"

enum EFilterMode : int32_t {
    kFilterNone = 0,
    kFilterAddress = 1,
    kFilterEventCode = 2,
    kFilterPriority = 3,
    kFilterTaskId = 4,
};
inline constexpr size_t kFilterModeCount = 5;

// Address "any" flags of the address filter.
inline constexpr int32_t kAnyCpuOrModule = 0x80;
inline constexpr int32_t kAnySignal = 0x40;
inline constexpr int32_t kAnySubSignal = 0x20;

// The mode and the value of every criterion, kept while another mode is
// chosen. A criterion is written here alone: the query's criteria taken
// together are states of this kind too (CCombinedFilter).
struct CFilterState {
    int32_t mode = kFilterNone;
    // Laid out like an address word; -1: no address type chosen.
    int32_t addressValue = -1;
    int32_t addressFlags = 0;
    int32_t eventCode = 0;
    int32_t taskId = 0;
    CPriorityFlags priorityFlags = DefaultPriorityFlags();
};

// 1 when the record is to be shown.
int IsEventVisible(const CFilterState& filter, const CEventRecord& record);
// For a filter without a mode or in priority mode, which asks the priority
// alone: whether it shows the priority code.
bool PriorityFilterShows(const CFilterState& filter, unsigned priorityCode);

/*
 * Decides per record whether it becomes a row, by the one criterion the filter's mode selects.
 * IsEventVisible dispatches on the mode and hands addresses to AddressMatches and priorities to
 * PriorityFilterShows. Settings that belong to the other modes have no influence.
 */
#include "core/events/filter.h"

namespace {

bool AddressMatches(const CFilterState& filter, uint16_t address) {
    const int32_t chosen = filter.addressValue;
    const int32_t flags = filter.addressFlags;
    const int32_t a = address;
    // The top four bits tell the address type, which decides how the remaining bits are compared.
    const int32_t chosenType = chosen & 0xF000;
    const int32_t recordType = a & 0xF000;
    // Compared as whole 32-bit values, so the value -1 matches no address.
    const bool exact = a == chosen;
    const bool anyFirst = (flags & kAnyCpuOrModule) != 0;
    const bool anySignal = (flags & kAnySignal) != 0;
    auto sameBits = [&](int32_t mask) { return (a & mask) == (chosen & mask); };

    switch (chosenType) {
        case 0x0000:
            return recordType == 0x0000 && (anyFirst || exact);
        case 0x1000:
            // A chosen module also shows its signals: 0x1300 accepts 0x2345, as both carry 3 in
            // bits 8 to 11.
            if (recordType == 0x1000) {
                return anyFirst || exact;
            }
            // A signal of the chosen module.
            return recordType == 0x2000 && (anyFirst || sameBits(0x0F00));
        case 0x2000:
            if (recordType != 0x2000) {
                return false;
            }
            if (anyFirst && anySignal) {
                return true;
            }
            if (anyFirst) {
                return sameBits(0x00F0);
            }
            if (anySignal) {
                return sameBits(0x0F00);
            }
            // The lowest four bits are left out of every signal comparison: 0x2310 matches 0x2315
            // but not 0x2325.
            return sameBits(0x0FF0);
        default:
            return exact;
    }
}

}  // namespace

// Every mode other than kFilterNone reads the priority flags here, so callers should ask only in
// the two modes that depend on priority.
bool PriorityFilterShows(const CFilterState& filter, unsigned priorityCode) {
    // Debug events stay hidden while no filter is chosen.
    return filter.mode == kFilterNone
               ? priorityCode != 2
               : filter.priorityFlags[PriorityLevelOfCode(priorityCode)] != 0;
}

int IsEventVisible(const CFilterState& filter, const CEventRecord& record) {
    const unsigned priority = record.PriorityCode();
    switch (filter.mode) {
        case kFilterNone:
            return PriorityFilterShows(filter, priority) ? 1 : 0;
        case kFilterAddress:
            return AddressMatches(filter, record.Address()) ? 1 : 0;
        case kFilterEventCode:
            return static_cast<int32_t>(record.EventCode()) == filter.eventCode ? 1 : 0;
        case kFilterPriority:
            return PriorityFilterShows(filter, priority) ? 1 : 0;
        case kFilterTaskId:
            return static_cast<int32_t>(record.TaskId()) == filter.taskId ? 1 : 0;
        default:
            // An unknown mode hides every event.
            return 0;
    }
}

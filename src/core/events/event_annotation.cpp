/*
 * Keeps a listing's annotations by slot, holding none that is empty, and makes and prints their
 * UTC times.
 */
#include "core/events/event_annotation.h"

#include <algorithm>
#include <chrono>

#include "core/events/priority.h"
#include "core/text/time_text.h"

bool IsAcknowledgeable(int priorityCode) {
    const EPriorityLevel level = PriorityLevelOfCode(static_cast<unsigned>(priorityCode));
    return level == kPrioFatal || level == kPrioError;
}

void CSlotAnnotations::Set(uint32_t slot, const CEventAnnotation& annotation) {
    if (annotation.IsEmpty()) {
        // Otherwise Find would give a non-null annotation with nothing set.
        m_bySlot.erase(slot);
    } else {
        m_bySlot[slot] = annotation;
    }
}

std::vector<uint32_t> CSlotAnnotations::Slots() const {
    std::vector<uint32_t> slots;
    slots.reserve(m_bySlot.size());
    for (const auto& [slot, annotation] : m_bySlot) {
        slots.push_back(slot);
    }
    // The hash map gives no order.
    std::sort(slots.begin(), slots.end());
    return slots;
}

int64_t AnnotationTimeNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string AnnotationUtcText(int64_t micros) {
    // Division rounds towards zero, so times before 1970 need one less: -1 gives second -1, which
    // is 23:59:59, not 0.
    const int64_t seconds = micros / 1'000'000 - (micros % 1'000'000 < 0 ? 1 : 0);
    return FormatUtcTime(seconds, "%Y-%m-%dT%H:%M:%SZ");
}

#include "core/events/event_annotation.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "core/events/priority.h"

bool IsAcknowledgeable(int priorityCode) {
    const EPriorityLevel level = PriorityLevelOfCode(static_cast<unsigned>(priorityCode));
    return level == kPrioFatal || level == kPrioError;
}

void CSlotAnnotations::Set(uint32_t slot, const CEventAnnotation& annotation) {
    if (annotation.IsEmpty()) {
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
    std::sort(slots.begin(), slots.end());
    return slots;
}

int64_t AnnotationTimeNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string AnnotationUtcText(int64_t micros) {
    const auto seconds = static_cast<std::time_t>(micros / 1'000'000 - (micros % 1'000'000 < 0));
    std::tm parts{};
#if defined(_WIN32)
    if (gmtime_s(&parts, &seconds) != 0) {
        return {};
    }
#else
    if (gmtime_r(&seconds, &parts) == nullptr) {
        return {};
    }
#endif
    char text[32];
    return std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) > 0 ? text : "";
}

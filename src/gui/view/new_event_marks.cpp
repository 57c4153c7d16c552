/*
 * Between compares two loads and hands the result to Of, which takes over any finished comparison
 * unchanged.
 */
#include "gui/view/new_event_marks.h"

#include <utility>

CNewEventMarks CNewEventMarks::Between(const CEventBuffer& previous, const CEventBuffer& current) {
    return Of(NewSincePreviousLoad(previous, current));
}

CNewEventMarks CNewEventMarks::Of(CHistoryComparison comparison) {
    CNewEventMarks marks;
    marks.m_comparison = std::move(comparison);
    return marks;
}

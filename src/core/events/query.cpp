/*
 * Prepares a query once, then judges each record against the result. The constructor gathers the
 * filters, resolves the time bounds and works out a table of shown priority codes; the methods
 * below combine filters, slots and time range for records that the table alone cannot decide.
 */
#include "core/events/query.h"

CQueryMatcher::CQueryMatcher(const CQuery& query, const std::optional<CStationTime>& newest) {
    if (query.combined.IsEmpty()) {
        m_filters[m_filterCount++] = query.panel;
    }
    for (const std::optional<CFilterState>& criterion : query.combined.ByMode()) {
        if (criterion) {
            m_filters[m_filterCount++] = *criterion;
        }
    }
    // This flag also keeps m_byPriorityOnly false, so the inline shortcut cannot show a record.
    if (query.NeedsNewestTime() && !newest) {
        m_showsNothing = true;
    }
    const CStationTime reference = newest.value_or(CStationTime{});
    if (query.since) {
        m_from = query.since->Resolve(reference);
    }
    if (query.until) {
        m_to = query.until->Resolve(reference);
    }
    if (query.search) {
        // The search and the slots are borrowed, so the query must outlive the matcher.
        m_search = &*query.search;
    }
    m_slots = query.slots.get();
    m_filtersByPriority = true;
    for (size_t i = 0; i < m_filterCount; ++i) {
        m_filtersByPriority = m_filtersByPriority && (m_filters[i].mode == kFilterNone ||
                                                      m_filters[i].mode == kFilterPriority);
    }
    m_byPriorityOnly =
        m_filtersByPriority && !m_showsNothing && !m_from && !m_to && m_slots == nullptr;
    // A code is shown only if every filter shows it; the table is read only when all filters
    // depend on priority alone.
    for (unsigned code = 0; code < m_shownPriorities.size(); ++code) {
        m_shownPriorities[code] = true;
        for (size_t i = 0; i < m_filterCount; ++i) {
            m_shownPriorities[code] =
                m_shownPriorities[code] && PriorityFilterShows(m_filters[i], code);
        }
    }
}

bool CQueryMatcher::PassesFilters(const CEventRecord& record) const {
    if (m_filtersByPriority) {
        return m_shownPriorities[record.PriorityCode()];
    }
    for (size_t i = 0; i < m_filterCount; ++i) {
        if (IsEventVisible(m_filters[i], record) != 1) {
            return false;
        }
    }
    return true;
}

bool CQueryMatcher::AtChosenSlot(const CEventRecord& record) const {
    if (m_slots == nullptr) {
        return true;
    }
    // The position lies directly behind the record slot.
    const uint64_t slot = record.GetPosition() / kSlotSize - 1;
    // Position 3 * kSlotSize gives slot 2. A position below kSlotSize wraps to a huge number,
    // which the size check rejects, as it does slots past the end.
    return slot < m_slots->size() && (*m_slots)[slot];
}

bool CQueryMatcher::InTimeRange(const CEventRecord& record) const {
    if (!m_from && !m_to) {
        return true;
    }
    const CStationTime time = StationTimeOf(record);
    // Both bounds are inclusive, and an unset one leaves its side open.
    return !(m_from && time < *m_from) && !(m_to && *m_to < time);
}

bool CQueryMatcher::MatchesEveryField(const CEventRecord& record) const {
    return !m_showsNothing && PassesFilters(record) && AtChosenSlot(record) && InTimeRange(record);
}

// The time range is asked last, so a record that a filter also hides counts as kHidden, not
// kOutsideTimeRange.
EQueryMatch CQueryMatcher::ClassifyEveryField(const CEventRecord& record) const {
    if (m_showsNothing || !PassesFilters(record) || !AtChosenSlot(record)) {
        return EQueryMatch::kHidden;
    }
    return InTimeRange(record) ? EQueryMatch::kShown : EQueryMatch::kOutsideTimeRange;
}

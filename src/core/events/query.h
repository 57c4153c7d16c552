#pragma once
// What to show of an event file: the filter panel's choice, or several of its
// criteria at once, a time range and a text search. Evaluated in the walk,
// entry by entry, so it costs no pass of its own; the counters, the events'
// line and the info lines then count what the query shows.
//
// Without any of the additions a query is the filter panel's state and shows
// exactly the panel's rows.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_record.h"
#include "core/events/filter.h"
#include "core/events/priority.h"
#include "core/events/station_time.h"
#include "core/events/text_search.h"

// Criteria of the filter panel taken together: an event is shown when each
// criterion given shows it on its own, as the panel's mode for it would. One
// criterion alone gives exactly the panel's rows for it. Each criterion is
// the panel's state with its mode chosen, so a new criterion is a new mode
// of CFilterState and nothing here.
class CCombinedFilter {
  public:
    // Gives the criterion of the state's mode, in place of one given before.
    void Add(const CFilterState& criterion) {
        assert(criterion.mode >= 0 && static_cast<size_t>(criterion.mode) < kFilterModeCount);
        m_byMode[static_cast<size_t>(criterion.mode)] = criterion;
    }
    bool IsEmpty() const {
        return std::none_of(
            m_byMode.begin(), m_byMode.end(),
            [](const std::optional<CFilterState>& given) { return given.has_value(); });
    }
    // The criteria given, by their modes.
    const std::array<std::optional<CFilterState>, kFilterModeCount>& ByMode() const {
        return m_byMode;
    }

  private:
    std::array<std::optional<CFilterState>, kFilterModeCount> m_byMode{};
};

struct CQuery {
    // The filter panel's state; its mode applies while no combined criterion
    // is given (then mode 0, "Disable Filter", hides Debug events as it does).
    CFilterState panel;
    CCombinedFilter combined;
    // Inclusive bounds on the record's own time stamp.
    std::optional<CTimeBound> since;
    std::optional<CTimeBound> until;
    std::optional<CTextSearch> search;
    // Only the entries at these record slots (true at the slot's index),
    // where set: the events a user bookmarked, or one station's events
    // among several listed together.
    std::shared_ptr<const std::vector<bool>> slots;

    // A bound counts back from the newest event of the file.
    bool NeedsNewestTime() const {
        return (since && since->backMicros) || (until && until->backMicros);
    }
};

// What a query makes of one entry. An entry that only the time range hides
// is told apart, for views that show the time range against the rest.
enum class EQueryMatch { kShown, kOutsideTimeRange, kHidden };

// The query made ready for one walk: its filters as panel states, its time
// bounds resolved. Only read while the walk runs, so blocks of one walk can
// share it.
class CQueryMatcher {
  public:
    // newest: the time stamp of the newest event of the file, for bounds
    // that count back from it; without one they show nothing.
    CQueryMatcher(const CQuery& query, const std::optional<CStationTime>& newest);

    // True when the record is to be shown. Its position must lie directly
    // behind its record slot, and is left there.
    bool Matches(const CEventRecord& record, const CEventTextSnapshot& texts) const {
        return MatchesFields(record) && MatchesSearch(record, texts);
    }
    // The criteria that need no texts: the filters and the time range.
    // Inline for the usual filters, which ask the priority alone: the walk
    // asks it for every entry of files of sixteen million slots.
    bool MatchesFields(const CEventRecord& record) const {
        return m_byPriorityOnly ? m_shownPriorities[record.PriorityCode()]
                                : MatchesEveryField(record);
    }
    // The text search alone: true without one. It costs the most, so a walk
    // asks it last, and may ask it for many records at once on several threads.
    bool MatchesSearch(const CEventRecord& record, const CEventTextSnapshot& texts) const {
        return m_search == nullptr || m_search->Matches(record, texts);
    }
    bool Searches() const { return m_search != nullptr; }
    // The text search, null without one.
    const CTextSearch* Search() const { return m_search; }

    // What the criteria that need no texts make of the entry; the text search
    // may hide it still.
    EQueryMatch ClassifyFields(const CEventRecord& record) const {
        if (m_byPriorityOnly) {
            return m_shownPriorities[record.PriorityCode()] ? EQueryMatch::kShown
                                                            : EQueryMatch::kHidden;
        }
        return ClassifyEveryField(record);
    }

  private:
    bool MatchesEveryField(const CEventRecord& record) const;
    EQueryMatch ClassifyEveryField(const CEventRecord& record) const;
    bool PassesFilters(const CEventRecord& record) const;
    bool AtChosenSlot(const CEventRecord& record) const;
    bool InTimeRange(const CEventRecord& record) const;

    // Whether the filters ask the priority code alone (no filter, or the
    // priority filter), and which codes they show then; whether that is all
    // there is to ask (no time range either).
    bool m_filtersByPriority = false;
    bool m_byPriorityOnly = false;
    std::array<bool, 16> m_shownPriorities{};
    std::array<CFilterState, kFilterModeCount> m_filters{};
    size_t m_filterCount = 0;
    std::optional<CStationTime> m_from;
    std::optional<CStationTime> m_to;
    bool m_showsNothing = false;
    const CTextSearch* m_search = nullptr;
    const std::vector<bool>* m_slots = nullptr;
};

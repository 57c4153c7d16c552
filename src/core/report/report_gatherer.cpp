/*
 * Gathers the counts of a service report while a history is walked once, and answers questions
 * about them afterwards. The walk drives it through the callbacks of Observers(): AddEntry sees
 * the file's entries and AddShown the shown events, and both only update counts, small tables and
 * a few kept records. The tables keep list counters instead of times, so Unit and CodeTimes need
 * the same event list the walk filled to turn a counter back into a time. In those tables a
 * counter of 0 means that nothing has been seen yet.
 */
#include "core/report/report_gatherer.h"

#include <algorithm>
#include <numeric>

#include "core/events/priority.h"

namespace {

// The time of the shown event with that counter: the list holds the rows
// newest first, so counter k is k rows from its end.
CStationTime TimeOfCounter(const CEventList& rows, uint32_t counter) {
    // With 10 rows, counter 10 is row 0 and counter 1 is row 9. Counter 0 would give a row past
    // the end, so callers test for 0 first.
    return StationTimeOf(rows.RecordAt(rows.RowCount() - counter));
}

}  // namespace

int PriorityRank(unsigned priorityCode) {
    switch (PriorityLevelOfCode(priorityCode)) {
        case kPrioFatal:
            return 5;
        case kPrioError:
            return 4;
        case kPrioWarn:
            return 3;
        case kPrioInfo:
            return 2;
        case kPrioDebug:
            return 1;
        default:
            return 0;
    }
}

// The tables are sized once and start at 0, the mark for no event yet, which AddShown, Unit and
// CodeTimes test for.
CReportGatherer::CReportGatherer()
    : m_unitEvents(kReportUnitCount),
      m_unitFatal(kReportUnitCount),
      m_unitError(kReportUnitCount),
      m_unitLastSevere(kReportUnitCount),
      m_codeFirst(kEventTextCodeCount),
      m_codeLast(kEventTextCodeCount),
      m_codeWorst(kEventTextCodeCount) {
    m_stats.keepSeconds = false;
}

CWalkObservers CReportGatherer::Observers() {
    CWalkObservers observers;
    observers.entries = [this](const CEventRecord& record, EQueryMatch) { AddEntry(record); };
    observers.records = [this](const CEventRecord& record, uint32_t counter) {
        AddShown(record, counter);
    };
    observers.measureWidths = false;
    return observers;
}

void CReportGatherer::AddEntry(const CEventRecord& record) {
    // The mask keeps the index within the 16 counts.
    ++m_entriesPerPriority[record.PriorityCode() & 0xFu];
    // The first entry met is kept as the oldest and each later one replaces the newest, so the
    // entries must come oldest first.
    if (!m_oldestEntry) {
        m_oldestEntry = record;
    }
    m_newestEntry = record;
}

void CReportGatherer::AddShown(const CEventRecord& record, uint32_t counter) {
    m_stats.Add(record);
    m_timeline.Add(record, EQueryMatch::kShown);
    if (record.RepeatCounter() != 0) {
        ++m_repeatedEvents;
        m_repetitions += record.RepeatCounter();
    }
    const unsigned priority = record.PriorityCode();
    const unsigned code = record.EventCode();
    if (m_codeFirst[code] == 0) {
        m_codeFirst[code] = counter;
        m_codeWorst[code] = static_cast<uint8_t>(priority);
    } else if (PriorityRank(priority) > PriorityRank(m_codeWorst[code])) {
        m_codeWorst[code] = static_cast<uint8_t>(priority);
    }
    m_codeLast[code] = counter;

    const size_t unit = ReportUnitOf(record.Address());
    ++m_unitEvents[unit];
    const ESeverityClass severity = SeverityClassOfCode(priority);
    // Events below Error end here: the counts per task, the newest severe counter and the ring
    // below hold Fatal and Error events only.
    if (severity != kSeverityFatal && severity != kSeverityError) {
        return;
    }
    CReportTaskCounts& task = m_tasks[record.TaskId()];
    if (severity == kSeverityFatal) {
        ++m_unitFatal[unit];
        ++task.fatal;
    } else {
        ++m_unitError[unit];
        ++task.error;
    }
    m_unitLastSevere[unit] = counter;
    // The slot is taken before the count grows: the first event goes to slot 0, and the 33rd to
    // slot 0 again, over the oldest one kept.
    m_recent[m_severeEvents % kMostRecentKept] = counter;
    ++m_severeEvents;
}

uint64_t CReportGatherer::Entries() const {
    return std::accumulate(m_entriesPerPriority.begin(), m_entriesPerPriority.end(), uint64_t{0});
}

std::optional<CStationTime> CReportGatherer::OldestEntry() const {
    return m_oldestEntry ? std::optional(StationTimeOf(*m_oldestEntry)) : std::nullopt;
}

std::optional<CStationTime> CReportGatherer::NewestEntry() const {
    return m_newestEntry ? std::optional(StationTimeOf(*m_newestEntry)) : std::nullopt;
}

CReportUnitCounts CReportGatherer::Unit(size_t unit, const CEventList& rows) const {
    CReportUnitCounts counts;
    counts.events = m_unitEvents[unit];
    counts.fatal = m_unitFatal[unit];
    counts.error = m_unitError[unit];
    if (m_unitLastSevere[unit] != 0) {
        counts.lastSevere = TimeOfCounter(rows, m_unitLastSevere[unit]);
    }
    return counts;
}

CReportCodeTimes CReportGatherer::CodeTimes(unsigned code, const CEventList& rows) const {
    // The code is cut to 12 bits before it serves as an index. A code that was never shown gets
    // the default times and priority 0.
    code &= 0xFFFu;
    CReportCodeTimes times;
    if (m_codeFirst[code] != 0) {
        times.first = TimeOfCounter(rows, m_codeFirst[code]);
        times.last = TimeOfCounter(rows, m_codeLast[code]);
        times.worstPriority = m_codeWorst[code];
    }
    return times;
}

std::vector<size_t> CReportGatherer::SevereUnits() const {
    std::vector<size_t> units;
    for (size_t unit = 0; unit < kReportUnitCount; ++unit) {
        if (m_unitFatal[unit] + m_unitError[unit] != 0) {
            units.push_back(unit);
        }
    }
    return units;
}

std::vector<uint32_t> CReportGatherer::MostRecentSevere() const {
    std::vector<uint32_t> counters;
    const uint64_t kept = std::min<uint64_t>(m_severeEvents, kMostRecentKept);
    // Steps back from the slot written last. After 40 events 32 are kept, read from slot 39 % 32 =
    // 7 down to 0, then from 31 down to 8.
    for (uint64_t i = 1; i <= kept; ++i) {
        counters.push_back(m_recent[(m_severeEvents - i) % kMostRecentKept]);
    }
    return counters;
}

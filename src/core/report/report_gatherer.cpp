#include "core/report/report_gatherer.h"

#include <algorithm>

#include "core/events/priority.h"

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

CReportGatherer::CReportGatherer()
    : m_units(kReportUnitCount), m_codeTimes(4096), m_codeSeen(4096, false) {}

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
    ++m_entries;
    ++m_entriesPerPriority[record.PriorityCode() & 0xFu];
    const CStationTime time = StationTimeOf(record);
    if (!m_oldestEntry) {
        m_oldestEntry = time;
    }
    m_newestEntry = time;
}

void CReportGatherer::AddShown(const CEventRecord& record, uint32_t counter) {
    m_stats.Add(record);
    m_timeline.Add(record, EQueryMatch::kShown);
    const CStationTime time = *m_stats.last;
    const ESeverityClass severity = SeverityClassOfCode(record.PriorityCode());

    if (record.RepeatCounter() != 0) {
        ++m_repeatedEvents;
        m_repetitions += record.RepeatCounter();
    }
    const unsigned code = record.EventCode();
    CReportCodeTimes& times = m_codeTimes[code];
    if (!m_codeSeen[code]) {
        m_codeSeen[code] = true;
        times.first = time;
        times.worstPriority = record.PriorityCode();
    }
    times.last = time;
    if (PriorityRank(record.PriorityCode()) > PriorityRank(times.worstPriority)) {
        times.worstPriority = record.PriorityCode();
    }

    CReportUnitCounts& unit = m_units[ReportUnitOf(record.Address())];
    ++unit.events;
    if (severity != kSeverityFatal && severity != kSeverityError) {
        return;
    }
    CReportTaskCounts& task = m_tasks[record.TaskId()];
    if (severity == kSeverityFatal) {
        ++unit.fatal;
        ++task.fatal;
    } else {
        ++unit.error;
        ++task.error;
    }
    unit.lastSevere = time;
    m_recent[m_severeEvents % kMostRecentKept] = counter;
    ++m_severeEvents;
}

std::vector<uint32_t> CReportGatherer::MostRecentSevere() const {
    std::vector<uint32_t> counters;
    const uint64_t kept = std::min<uint64_t>(m_severeEvents, kMostRecentKept);
    for (uint64_t i = 1; i <= kept; ++i) {
        counters.push_back(m_recent[(m_severeEvents - i) % kMostRecentKept]);
    }
    return counters;
}

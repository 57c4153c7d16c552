#pragma once
// What the service report tells of one history, counted in the refresh's own
// walk: the statistics stats prints, the timeline's counts by severity, and
// beside them what a report asks besides (each event code's first and last
// time, the Fatal and Error events per module and signal and per task, the
// repeats, the newest Fatal and Error events, every entry's priority). Only
// the record fields are read, and per event only small tables are touched:
// times are kept as the list's counters and read back from the rows for the
// few codes and addresses the page lists. No text is made for any event.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/event_record.h"
#include "core/events/event_stats.h"
#include "core/events/query.h"
#include "core/events/ring_walk.h"
#include "core/events/station_time.h"
#include "core/events/timeline_counts.h"

// An address as the report groups it: a signal (the sub-signal bits
// dropped, as the list's text drops them), a module, the CPU's own or other,
// the Ethernet interface, the system.
inline constexpr size_t kReportUnitCount = 4096;
constexpr size_t ReportUnitOf(uint16_t address) {
    switch (address >> 12) {
        case 2:  // a signal: module and signal
            return (address & 0xFFF0u) >> 4;
        case 0:  // the CPU: its selector
        case 1:  // a module
            return (address & 0xFF00u) >> 4;
        default:
            return (address & 0xF000u) >> 4;
    }
}
// The address word the unit's text is made from.
constexpr uint16_t ReportUnitAddress(size_t unit) {
    return static_cast<uint16_t>(unit << 4);
}

// The newest Fatal and Error events the gatherer keeps, newest first.
inline constexpr size_t kMostRecentKept = 32;

struct CReportUnitCounts {
    uint64_t events = 0;
    uint64_t fatal = 0;
    uint64_t error = 0;
    std::optional<CStationTime> lastSevere;  // the newest Fatal or Error event
};

struct CReportCodeTimes {
    CStationTime first;
    CStationTime last;
    // The most severe priority code the event code came with (Fatal before
    // Error, Warn, Info, Debug and the codes without a level).
    unsigned worstPriority = 0;
};

struct CReportTaskCounts {
    uint64_t fatal = 0;
    uint64_t error = 0;
};

// The order of severity of a priority code: higher is more severe.
int PriorityRank(unsigned priorityCode);

class CReportGatherer {
  public:
    CReportGatherer();

    // The walk's observers: every entry (its priority counted in the file's
    // totals) and every shown row. Makes no texts (no widths measured), so
    // the walk makes none either. The gatherer must outlive the walk.
    CWalkObservers Observers();

    // Counts one entry of the file, shown or not.
    void AddEntry(const CEventRecord& record);
    // Counts one shown event, with its counter in the list.
    void AddShown(const CEventRecord& record, uint32_t counter);

    // The shown events, as stats counts them (without their time stamps:
    // the timeline holds the events over time).
    const CEventStats& Stats() const { return m_stats; }
    // The shown events over time, by severity; their span is the shown one.
    const CTimelineCounts& Timeline() const { return m_timeline.Counts(); }
    // The two handed on whole, once the rest has been read.
    CEventStats TakeStats() { return std::move(m_stats); }
    CTimelineCounts TakeTimeline() { return m_timeline.Take(); }

    // Every entry of the file, shown or not: per priority code, and the
    // oldest and the newest one the walk met (read while its bytes live).
    uint64_t Entries() const;
    const std::array<uint64_t, 16>& EntriesPerPriorityCode() const { return m_entriesPerPriority; }
    std::optional<CStationTime> OldestEntry() const;
    std::optional<CStationTime> NewestEntry() const;

    // Shown events with a repeat counter above 0, and those counters summed.
    uint64_t RepeatedEvents() const { return m_repeatedEvents; }
    uint64_t Repetitions() const { return m_repetitions; }

    // The counts of one address unit and one event code (whose shown count
    // is not 0), their times read from the rows the walk listed.
    CReportUnitCounts Unit(size_t unit, const CEventList& rows) const;
    CReportCodeTimes CodeTimes(unsigned code, const CEventList& rows) const;
    // The units with Fatal or Error events.
    std::vector<size_t> SevereUnits() const;
    const std::array<CReportTaskCounts, 256>& Tasks() const { return m_tasks; }
    // The counters of the newest shown Fatal and Error events, newest first
    // (at most kMostRecentKept), and how many there were in all.
    std::vector<uint32_t> MostRecentSevere() const;
    uint64_t SevereEvents() const { return m_severeEvents; }

  private:
    CEventStats m_stats;
    CTimelineCounter m_timeline;
    std::array<uint64_t, 16> m_entriesPerPriority{};
    std::optional<CEventRecord> m_oldestEntry;
    std::optional<CEventRecord> m_newestEntry;
    uint64_t m_repeatedEvents = 0;
    uint64_t m_repetitions = 0;
    // Per unit: events, Fatal and Error events, the newest severe one's counter.
    std::vector<uint32_t> m_unitEvents;
    std::vector<uint32_t> m_unitFatal;
    std::vector<uint32_t> m_unitError;
    std::vector<uint32_t> m_unitLastSevere;
    // Per event code: the first and the last shown event's counter, the most
    // severe priority code.
    std::vector<uint32_t> m_codeFirst;
    std::vector<uint32_t> m_codeLast;
    std::vector<uint8_t> m_codeWorst;
    std::array<CReportTaskCounts, 256> m_tasks{};
    // A ring of the newest severe events' counters.
    std::array<uint32_t, kMostRecentKept> m_recent{};
    uint64_t m_severeEvents = 0;
};

/*
 * Condenses gathered counts and listed rows into report models that the page is written from.
 * MakeStationReport fills one station's report: its helpers collect candidates, put them in order
 * and cut them to a limit. MakePlantSummary then works from finished station reports, merging
 * their statistics and combining their code times, units and recent events. The stations' lists
 * therefore come first, with limits no smaller than the plant's, or the plant can lack an entry
 * that a station's list dropped. StationSectionLimits and StationsWithSections settle how much
 * room stations get when several share a page.
 */
#include "core/report/service_report.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/view/stats_report.h"

namespace {

// A lookup, when set, replaces the snapshot's cause and remedy altogether: if it returns empty
// texts, they stay empty and the snapshot is not asked.
CReportCode CodeOf(unsigned code, uint64_t count, const CReportCodeTimes& times,
                   const CEventTextSnapshot& texts, const CAdviceLookup& advice) {
    return {code, count, times, texts.GetEventText(code),
            advice ? advice(code) : CCodeAdvice{texts.GetCause(code), texts.GetRemedy(code)}};
}

std::string UnitText(size_t unit) {
    std::string text;
    AppendAddressWordText(text, ReportUnitAddress(unit));
    return text;
}

// Fatal first, then Error, then the newer; equal ones by address.
bool MoreSevere(const CReportUnitCounts& a, uint16_t addressA, const CReportUnitCounts& b,
                uint16_t addressB) {
    // Each later field counts only when the earlier ones are equal: 2 Fatal and no Error come
    // before 1 Fatal and 50 Error. Two equal units compare false both ways, as the sort functions
    // require.
    if (a.fatal != b.fatal) {
        return a.fatal > b.fatal;
    }
    if (a.error != b.error) {
        return a.error > b.error;
    }
    if (a.lastSevere != b.lastSevere) {
        return a.lastSevere > b.lastSevere;
    }
    return addressA < addressB;
}

std::vector<CReportUnit> SevereUnits(const CReportGatherer& gathered, const CEventList& rows,
                                     size_t limit, size_t& leftOut) {
    std::vector<CReportUnit> units;
    for (const size_t unit : gathered.SevereUnits()) {
        units.push_back({ReportUnitAddress(unit), UnitText(unit), gathered.Unit(unit, rows)});
    }
    std::sort(units.begin(), units.end(), [](const CReportUnit& a, const CReportUnit& b) {
        return MoreSevere(a.counts, a.address, b.counts, b.address);
    });
    // Counted before the cut: 13 units with a limit of 10 leave out 3. Taking the smaller size
    // below keeps resize from adding empty units to a short list.
    leftOut = units.size() > limit ? units.size() - limit : 0;
    units.resize(std::min(units.size(), limit));
    return units;
}

// Tasks are collected in the order of their ids and sorted stably, so tasks with equally many
// events stay in that order. Tasks without events are neither listed nor counted in leftOut.
std::vector<CReportTask> BusiestTasks(const CReportGatherer& gathered,
                                      const CEventTextSnapshot& texts, size_t limit,
                                      size_t& leftOut) {
    std::vector<CReportTask> tasks;
    const CEventStats& stats = gathered.Stats();
    for (size_t id = 0; id < stats.perTask.size(); ++id) {
        if (stats.perTask[id] != 0) {
            const auto task = static_cast<uint8_t>(id);
            tasks.push_back(
                {task, texts.GetTaskName(task), stats.perTask[id], gathered.Tasks()[id]});
        }
    }
    std::stable_sort(tasks.begin(), tasks.end(), [](const CReportTask& a, const CReportTask& b) {
        return a.events > b.events;
    });
    leftOut = tasks.size() > limit ? tasks.size() - limit : 0;
    tasks.resize(std::min(tasks.size(), limit));
    return tasks;
}

// The gatherer's counters must belong to these very rows, since each is turned into a row index.
// The order of the result is the one MostRecentSevere gives.
std::vector<CReportEvent> RecentSevere(const CReportGatherer& gathered, const CEventList& rows,
                                       size_t limit) {
    std::vector<CReportEvent> events;
    for (const uint32_t counter : gathered.MostRecentSevere()) {
        if (events.size() == limit) {
            break;
        }
        // The list holds the rows newest first: counter k is k rows from its end.
        if (counter == 0 || counter > rows.RowCount()) {
            continue;
        }
        // With 500 rows, counter 500 is row 0, the newest, and counter 1 is row 499, the oldest.
        const size_t row = rows.RowCount() - counter;
        const CEventRecord record = rows.RecordAt(row);
        events.push_back({SeverityClassOfCode(record.PriorityCode()), StationTimeOf(record),
                          record.EventCode(), record.Address(),
                          rows.Texts().GetEventText(record.EventCode()), record.InfoIsHex(),
                          MakeEventDetails(rows, row)});
    }
    return events;
}

// The shown rows whose events users marked, newest first.
std::vector<CReportAnnotated> AnnotatedEvents(const CEventList& rows,
                                              const CSlotAnnotations& annotations, size_t limit,
                                              size_t& leftOut) {
    std::vector<CReportAnnotated> events;
    leftOut = 0;
    // Annotations are found by the entry's slot, not by its row, as the query decides which rows
    // are listed. Without annotations the loop ends before its first row.
    for (size_t row = 0; row < rows.RowCount() && !annotations.IsEmpty(); ++row) {
        const CEventAnnotation* annotation = annotations.Find(rows.Row(row).slot);
        if (annotation == nullptr) {
            continue;
        }
        // The walk goes on past the limit so that leftOut counts every further annotated row.
        if (events.size() == limit) {
            ++leftOut;
            continue;
        }
        const CEventRecord record = rows.RecordAt(row);
        events.push_back({SeverityClassOfCode(record.PriorityCode()), StationTimeOf(record),
                          record.EventCode(), rows.Texts().GetEventText(record.EventCode()),
                          *annotation});
    }
    return events;
}

}  // namespace

CReportLimits StationSectionLimits(const CReportLimits& limits, size_t count) {
    if (count <= 1) {
        return limits;
    }
    // Beside a plant summary each station's lists are the few that matter.
    const auto shorter = [count](size_t value) {
        // The default 10 becomes 5 for two or three stations and 3 for more. The floor of 3 also
        // lifts a smaller limit: 1 becomes 3.
        return std::max<size_t>(3, count <= 3 ? value / 2 : value / 3);
    };
    CReportLimits section = limits;
    section.topCodes = shorter(limits.topCodes);
    section.units = shorter(limits.units);
    section.tasks = shorter(limits.tasks);
    section.recentEvents = shorter(limits.recentEvents);
    // The default 96 buckets become 48 for up to 8 stations and 24 beyond that. annotatedEvents
    // and stationSections keep their values.
    section.timelineBuckets = std::max<size_t>(24, limits.timelineBuckets / (count <= 8 ? 2 : 4));
    return section;
}

std::vector<size_t> StationsWithSections(const std::vector<CStationReport>& stations,
                                         const CReportLimits& limits) {
    std::vector<size_t> chosen(stations.size());
    for (size_t i = 0; i < chosen.size(); ++i) {
        chosen[i] = i;
    }
    if (chosen.size() <= limits.stationSections) {
        return chosen;
    }
    // Tuples compare from left to right, so (2, 0, 5) outweighs (1, 900, 4000).
    const auto weight = [&stations](size_t i) {
        const CEventStats& stats = stations[i].stats;
        return std::make_tuple(stats.perPriorityCode[14], stats.perPriorityCode[11], stats.events);
    };
    // Being stable, the sort lets the earlier station win a tie for the last place.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&weight](size_t a, size_t b) { return weight(a) > weight(b); });
    chosen.resize(limits.stationSections);
    // The weight only decides who is chosen; the indices go back to the stations' own order.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// The gatherer is used up by this call, and rows must be the list it was filled from. baseline and
// archived stay unset here.
CStationReport MakeStationReport(CReportGatherer&& gathered, const CEventList& rows,
                                 CStationReportInput input) {
    CStationReport report;
    report.station = std::move(input.station);
    report.name = std::move(input.name);
    report.stationFile = std::move(input.stationFile);
    report.source = std::move(input.source);
    report.entries = gathered.Entries();
    report.entriesPerPriorityCode = gathered.EntriesPerPriorityCode();
    report.oldestEntry = gathered.OldestEntry();
    report.newestEntry = gathered.NewestEntry();
    report.repeatedEvents = gathered.RepeatedEvents();
    report.repetitions = gathered.Repetitions();
    report.severeEvents = gathered.SevereEvents();

    const CEventTextSnapshot& texts = rows.Texts();
    const CReportLimits& limits = input.limits;
    // Every code's times, from the rows: a few thousand records at most.
    report.codeTimes.resize(kEventTextCodeCount);
    for (unsigned code = 0; code < kEventTextCodeCount; ++code) {
        if (gathered.Stats().perEventCode[code] != 0) {
            report.codeTimes[code] = gathered.CodeTimes(code, rows);
        }
    }
    // Reads codeTimes, so it has to follow the loop above.
    for (const unsigned code : TopEventCodes(gathered.Stats(), limits.topCodes)) {
        report.topCodes.push_back(CodeOf(code, gathered.Stats().perEventCode[code],
                                         report.codeTimes[code], texts, input.advice));
    }
    report.units = SevereUnits(gathered, rows, limits.units, report.unitsLeftOut);
    report.tasks = BusiestTasks(gathered, texts, limits.tasks, report.tasksLeftOut);
    report.recent = RecentSevere(gathered, rows, limits.recentEvents);
    if (input.annotations != nullptr) {
        report.annotated = AnnotatedEvents(rows, *input.annotations, limits.annotatedEvents,
                                           report.annotatedLeftOut);
    }
    // These two hand over the gatherer's own data and so come last: the lists above still read its
    // statistics.
    report.timeline = gathered.TakeTimeline();
    report.stats = gathered.TakeStats();
    return report;
}

CEventStats PlantStats(const std::vector<CStationReport>& stations) {
    CEventStats plant;
    for (const CStationReport& station : stations) {
        plant.Merge(station.stats);
    }
    return plant;
}

CPlantSummary MakePlantSummary(const std::vector<CStationReport>& stations,
                               const CEventTextSnapshot& texts, const CAdviceLookup& advice,
                               const CReportLimits& limits) {
    CPlantSummary plant;
    plant.stats = PlantStats(stations);
    // Ranked by the merged counts, not by the stations' own top lists: a code with 40 events at
    // each of five stations has 200 and goes ahead of one with 150 at a single station, even if no
    // station lists it.
    for (const unsigned code : TopEventCodes(plant.stats, limits.topCodes)) {
        std::optional<CReportCodeTimes> times;
        for (const CStationReport& station : stations) {
            // Default times of a station without the code would distort the earliest and latest
            // time. The size check covers a report whose codeTimes was not filled.
            if (station.stats.perEventCode[code] == 0 || station.codeTimes.size() <= code) {
                continue;
            }
            const CReportCodeTimes& own = station.codeTimes[code];
            if (!times) {
                times = own;
                continue;
            }
            // Widens the span: 08:00 to 09:00 at one station and 07:30 to 08:40 at another give
            // 07:30 to 09:00.
            times->first = std::min(times->first, own.first);
            times->last = std::max(times->last, own.last);
            // Priorities are compared by rank, not by the raw code.
            if (PriorityRank(own.worstPriority) > PriorityRank(times->worstPriority)) {
                times->worstPriority = own.worstPriority;
            }
        }
        plant.topCodes.push_back(CodeOf(code, plant.stats.perEventCode[code],
                                        times.value_or(CReportCodeTimes{}), texts, advice));
    }
    // i is kept as the index into stations, so the summary is valid only beside this vector in
    // this order. The same address at two stations stays two units.
    for (size_t i = 0; i < stations.size(); ++i) {
        for (const CReportUnit& unit : stations[i].units) {
            plant.units.push_back({i, unit});
        }
        for (const CReportEvent& event : stations[i].recent) {
            plant.recent.push_back({i, event});
        }
    }
    // Units of different stations can tie even on the address; the stable sort then keeps the
    // stations' order.
    std::stable_sort(
        plant.units.begin(), plant.units.end(), [](const CPlantUnit& a, const CPlantUnit& b) {
            return MoreSevere(a.unit.counts, a.unit.address, b.unit.counts, b.unit.address);
        });
    plant.units.resize(std::min(plant.units.size(), limits.units));
    // Newest first; of the same time the station named first.
    std::stable_sort(
        plant.recent.begin(), plant.recent.end(),
        [](const CPlantEvent& a, const CPlantEvent& b) { return b.event.time < a.event.time; });
    plant.recent.resize(std::min(plant.recent.size(), limits.recentEvents));
    return plant;
}

// The report's model from the walk: the counts beside the statistics, the
// bounded lists, the newest Fatal and Error events in full, a plant of
// several stations, and what is new since an earlier file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/report/report_baseline.h"
#include "core/report/report_gatherer.h"
#include "core/report/service_report.h"
#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

// The top four bits of an event word are its priority and the low twelve its code: 0xE000 >> 12 is
// 14, the index the tests use for Fatal in perPriorityCode, and 0xB000 gives 11 for Error. A word
// is built by OR, so a code must stay below 0x1000.
constexpr uint16_t kFatal = 0xE000, kError = 0xB000, kWarn = 0x8000, kInfo = 0x5000,
                   kDebug = 0x2000;

// Each record gets the same day, so hour and minute alone order the records and are enough to tell
// them apart in the checks.
CRecordSpec At(uint8_t hour, uint8_t minute, uint16_t word, uint16_t address = 0x0000,
               uint8_t task = 0) {
    CRecordSpec fields;
    fields.year = 13;
    fields.month = 9;
    fields.day = 17;
    fields.hour = hour;
    fields.minute = minute;
    fields.eventWord = word;
    fields.address = address;
    fields.taskId = task;
    return fields;
}

// One history walked under the default query with a gatherer's observers.
struct CGatheredHistory {
    CHistoryFixture fixture;
    CReportGatherer gatherer;
    CRefreshResult result;

    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor. A failed open is reported, and the walk below still runs.
    explicit CGatheredHistory(const std::string& bytes, const CQuery& query = {}) {
        EXPECT_TRUE(fixture.Open(bytes).IsOk());
        CNoProgress progress;
        result = RefreshEventList(fixture.history, query, fixture.catalog, progress,
                                  gatherer.Observers());
    }

    // Hands the gatherer over by move, so call it once and read whatever is needed from the
    // gatherer before. The rows are passed as they are and stay usable afterwards.
    CStationReport Report(const CReportLimits& limits = {}) {
        CStationReportInput input;
        input.station = fixture.history.stationAddress;
        input.limits = limits;
        return MakeStationReport(std::move(gatherer), result.rows, input);
    }
};

TEST(ReportGatherer, CountsEveryEntryAndWhatTheQueryShowsInOneWalk) {
    CEventFileBuilder file;
    // 0x2253 and the 0x2250 below differ in the last hex digit alone, which ReportUnitOf is
    // expected to drop.
    CRecordSpec repeated = At(8, 0, kError | 0x805, 0x2253, 1);
    repeated.repeat = 4;
    file.Record(At(7, 0, kDebug | 0x001))
        .Record(repeated)
        // The same signal with another sub-signal: one address for the report.
        .Record(At(8, 30, kFatal | 0x805, 0x2250, 1))
        .Record(At(9, 0, kWarn | 0x805, 0x2250, 2))
        .Record(At(9, 15, kInfo | 0x407, 0x1600))
        .Record(At(10, 0, kError | 0xC05, 0x3000, 2))
        .Empty();
    CGatheredHistory history(file.Bytes());
    const CReportGatherer& gathered = history.gatherer;

    // Debug stays hidden (no filter), yet the file's totals hold it.
    EXPECT_EQ(gathered.Entries(), 6u);
    // Index 2 is Debug, 0x2000 >> 12. The walk counts the entry here, while the statistics of what
    // the query shows leave it at 0 below.
    EXPECT_EQ(gathered.EntriesPerPriorityCode()[2], 1u);
    EXPECT_EQ(gathered.Stats().events, 5u);
    EXPECT_EQ(gathered.Stats().perPriorityCode[2], 0u);
    EXPECT_EQ(gathered.Timeline().ShownTotal(), 5u);
    // Both starts agree although the 7:00 Debug entry is hidden, whereas OldestEntry still answers
    // with that entry.
    EXPECT_EQ(*gathered.Timeline().firstSecond, *gathered.Timeline().shownFirstSecond);
    EXPECT_EQ(gathered.OldestEntry()->hour, 7);
    EXPECT_EQ(gathered.NewestEntry()->hour, 10);

    // One record repeats, with a count of 4: the first figure counts such events, the second adds
    // up their repetitions.
    EXPECT_EQ(gathered.RepeatedEvents(), 1u);
    EXPECT_EQ(gathered.Repetitions(), 4u);

    const CEventList& rows = history.result.rows;
    // The unit joins the Error at 8:00, the Fatal at 8:30 and the Warning at 9:00. The repeated
    // Error counts as one event, not as four.
    const CReportUnitCounts signal = gathered.Unit(ReportUnitOf(0x2250), rows);
    EXPECT_EQ(ReportUnitOf(0x2253), ReportUnitOf(0x2250));
    EXPECT_EQ(signal.events, 3u);
    EXPECT_EQ(signal.fatal, 1u);
    EXPECT_EQ(signal.error, 1u);
    // Minute 30 can only be the Fatal event: the Warning at 9:00 is later but not severe, and the
    // Error was at 8:00.
    EXPECT_EQ(signal.lastSevere->minute, 30);
    EXPECT_EQ(gathered.Unit(ReportUnitOf(0x1600), rows).events, 1u);
    EXPECT_FALSE(gathered.Unit(ReportUnitOf(0x1600), rows).lastSevere);

    // Times are kept per code whatever the priority: 0x805 came as Error, Fatal and Warning. The
    // worst is the Fatal in the middle, which is neither the first nor the last occurrence.
    const CReportCodeTimes wireBreak = gathered.CodeTimes(0x805, rows);
    EXPECT_EQ(wireBreak.first.hour, 8);
    EXPECT_EQ(wireBreak.last.hour, 9);
    EXPECT_EQ(wireBreak.worstPriority, 14u);
    EXPECT_EQ(gathered.CodeTimes(0x407, rows).worstPriority, 5u);
    // Tasks are indexed by task number. Task 1 has the repeated Error and the Fatal event, task 2
    // a Warning and the Error at 10:00.
    EXPECT_EQ(gathered.Tasks()[1].fatal, 1u);
    EXPECT_EQ(gathered.Tasks()[1].error, 1u);
    EXPECT_EQ(gathered.Tasks()[2].error, 1u);

    // Counters of the list: the newest Fatal or Error first.
    EXPECT_EQ(gathered.SevereEvents(), 3u);
    // The numbers count from 0 over the whole file, the hidden Debug entry included. Counted over
    // the shown rows they would be 4, 1 and 0.
    EXPECT_EQ(gathered.MostRecentSevere(), (std::vector<uint32_t>{5, 2, 1}));
}

TEST(StationReport, ListsStayBoundedAndTheNewestSevereEventsComeInFull) {
    CEventFileBuilder file;
    // 40 Error events on 20 modules and signals, 14 tasks, then one Fatal
    // with its additional information.
    for (int i = 0; i < 40; ++i) {
        // Times rise by two minutes, from 0:00 to 1:18 for i = 39, so the order in the file is the
        // order in time. The addresses run from 0x2000 to 0x2130 with a last digit of 0, which
        // makes 20 separate units, and the codes repeat after 12.
        CRecordSpec fields =
            At(static_cast<uint8_t>(i / 30), static_cast<uint8_t>(i % 30 * 2),
               static_cast<uint16_t>(kError | (0x400 + i % 12)),
               static_cast<uint16_t>(0x2000 | (i % 20) << 4), static_cast<uint8_t>(i % 14));
        file.Record(fields);
    }
    CRecordSpec fatal = At(5, 0, kFatal | 0x001, 0x0100, 3);
    fatal.info = "wd <reset>";
    file.Record(fatal).Empty();
    CGatheredHistory history(file.Bytes());
    CReportLimits limits;
    limits.topCodes = 5;
    const CStationReport report = history.Report(limits);

    EXPECT_EQ(report.topCodes.size(), 5u);
    EXPECT_EQ(report.units.size(), limits.units);
    // 20 units of the Errors and one of the Fatal event make 21, and those beyond the limit are
    // counted instead of dropped silently.
    EXPECT_EQ(report.unitsLeftOut, 21u - limits.units);
    // The Fatal event's address leads, then the most Errors.
    EXPECT_EQ(report.units.front().address, 0x0100);
    EXPECT_EQ(report.units.front().text, "Cpu other");
    EXPECT_EQ(report.tasks.size(), limits.tasks);
    // The Fatal event runs in task 3, which the Errors already use, so the number of tasks stays
    // at 14.
    EXPECT_EQ(report.tasksLeftOut, 14u - limits.tasks);
    ASSERT_EQ(report.recent.size(), limits.recentEvents);
    // 40 Errors and one Fatal: the total is not cut to the length of the recent list.
    EXPECT_EQ(report.severeEvents, 41u);
    const CReportEvent& newest = report.recent.front();
    EXPECT_EQ(newest.severity, kSeverityFatal);
    EXPECT_EQ(newest.text, "Cpu started");
    EXPECT_EQ(newest.details.addInfo, "wd <reset>");
    // The Fatal event is the 41st record written and the Error before it the 40th, so this field
    // shows that the details belong to the right entry.
    EXPECT_EQ(newest.details.fields[0].value, "41");
    EXPECT_EQ(report.recent[1].details.fields[0].value, "40");
    // The statistics hand their time stamps on to nobody: the timeline has them.
    EXPECT_TRUE(report.stats.seconds.IsEmpty());
    EXPECT_EQ(report.timeline.ShownTotal(), 41u);
}

TEST(StationReport, SeveralStationsShareAPageWithShorterSections) {
    const CReportLimits limits;
    // A station alone on the page keeps the full limits; they shrink as stations are added, but
    // nine stations still leave at least three units each.
    EXPECT_EQ(StationSectionLimits(limits, 1).recentEvents, limits.recentEvents);
    const CReportLimits two = StationSectionLimits(limits, 2);
    const CReportLimits nine = StationSectionLimits(limits, 9);
    EXPECT_LT(two.recentEvents, limits.recentEvents);
    EXPECT_LT(nine.topCodes, two.topCodes);
    EXPECT_GE(nine.units, 3u);
    EXPECT_LT(two.timelineBuckets, limits.timelineBuckets);
}

TEST(StationReport, OfManyStationsTheMostSevereGetSections) {
    CReportLimits limits;
    limits.stationSections = 3;
    // Fatal, Error and shown events of each station.
    const std::vector<std::array<uint64_t, 3>> counts = {{0, 5, 90},  {2, 0, 10}, {0, 5, 95},
                                                         {0, 0, 500}, {1, 9, 20}, {0, 5, 95}};
    std::vector<CStationReport> stations(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        // The reports are filled by hand, with no file behind them: index 14 is Fatal and 11 is
        // Error.
        stations[i].stats.perPriorityCode[14] = counts[i][0];
        stations[i].stats.perPriorityCode[11] = counts[i][1];
        stations[i].stats.events = counts[i][2];
    }
    // Fatal first, then Error, then the events; of equals the one named first.
    EXPECT_EQ(StationsWithSections(stations, limits), (std::vector<size_t>{1, 2, 4}));
    stations.resize(3);
    // With no more stations than sections each one gets its own, whatever its counts.
    EXPECT_EQ(StationsWithSections(stations, limits), (std::vector<size_t>{0, 1, 2}));
}

TEST(PlantSummary, ListsHoldWhatOneListOverEveryStationWould) {
    CEventFileBuilder first;
    first.Record(At(8, 0, kError | 0x805, 0x2250)).Record(At(12, 0, kError | 0x805, 0x2250));
    first.Empty();
    // A different IP address makes this the file of a second station.
    CEventFileBuilder second(2, 0, {10, 0, 0, 2}, 0x10);
    second.Record(At(6, 0, kError | 0x805, 0x1000))
        .Record(At(9, 0, kFatal | 0x001, 0x1000))
        .Record(At(13, 0, kInfo | 0x407))
        .Empty();
    std::vector<CStationReport> stations;
    CGatheredHistory a(first.Bytes());
    stations.push_back(a.Report());
    CGatheredHistory b(second.Bytes());
    stations.push_back(b.Report());
    // The texts come from the first station's rows, which are still there after Report has taken
    // the gatherer.
    const CPlantSummary plant =
        MakePlantSummary(stations, a.result.rows.Texts(), {}, CReportLimits{});

    EXPECT_EQ(plant.stats.events, 5u);
    ASSERT_FALSE(plant.topCodes.empty());
    const CReportCode& wireBreak = plant.topCodes.front();
    EXPECT_EQ(wireBreak.code, 0x805u);
    // Two occurrences at the first station and one at the second. The earliest, 6:00, comes from
    // the second and the latest, 12:00, from the first, so the times must be merged as well as the
    // counts.
    EXPECT_EQ(wireBreak.count, 3u);
    EXPECT_EQ(wireBreak.text, "Wire break");
    EXPECT_EQ(wireBreak.times.first.hour, 6);
    EXPECT_EQ(wireBreak.times.last.hour, 12);
    // The second station's module has the Fatal event: it leads.
    ASSERT_EQ(plant.units.size(), 2u);
    // The station is its index in the list passed in. One Fatal and one Error here outrank the two
    // Errors of station 0. The Info event with address 0 adds no unit.
    EXPECT_EQ(plant.units[0].station, 1u);
    EXPECT_EQ(plant.units[1].station, 0u);
    // Newest first across the stations.
    std::vector<int> hours;
    for (const CPlantEvent& event : plant.recent) {
        hours.push_back(event.event.time.hour);
    }
    // The Info event at 13:00 is the newest of the plant but not severe, so it is missing here.
    EXPECT_EQ(hours, (std::vector<int>{12, 9, 8, 6}));
}

struct CBaselineCase {
    const char* name;
    std::vector<CRecordSpec> earlier;
    bool earlierWrapped;
    std::vector<CRecordSpec> current;
    bool currentWrapped;
    // New events are those of the current file that the earlier one lacks, newShown the part of
    // them the query shows, and vanished those the current file no longer holds.
    uint64_t newEvents, newShown, vanished;
    std::optional<EReportGap> gap;
    // Last and with a default, so that a case names it only for another station; it matches the
    // default address in FileOf.
    std::array<uint8_t, 4> earlierIp = {192, 168, 0, 10};
};

std::string FileOf(const std::vector<CRecordSpec>& records, bool wrapped,
                   std::array<uint8_t, 4> ip = {192, 168, 0, 10}) {
    CEventFileBuilder file(2, wrapped ? 1 : 0, ip, 0x10);
    if (wrapped) {
        // The newest part at slot 1 would follow the gap; one part will do.
        file.Empty();
    }
    for (const CRecordSpec& record : records) {
        file.Record(record);
    }
    if (!wrapped) {
        file.Empty();
    }
    return file.Bytes();
}

TEST(ReportBaseline, NewEventsAndAGapAsTheArchiveTellsThem) {
    // The four are an hour apart, a the oldest. c is Debug and thus hidden, which is why cases
    // with c and d new expect two new events but one shown.
    const CRecordSpec a = At(8, 0, kError | 0x805), b = At(9, 0, kInfo | 0x407),
                      c = At(10, 0, kDebug | 0x001), d = At(11, 0, kError | 0xC05);
    // A gap needs two files without a common event: with b in both, d is new and a has vanished,
    // yet nothing is missing between them. The two gap cases hold the same events and differ only
    // in whether the current file has wrapped, which decides the kind.
    const std::vector<CBaselineCase> cases = {
        {"the same file", {a, b}, false, {a, b}, false, 0, 0, 0, std::nullopt},
        {"two arrived, one hidden", {a, b}, false, {a, b, c, d}, false, 2, 1, 0, std::nullopt},
        {"the ring turned over the oldest", {a, b}, false, {b, d}, true, 1, 1, 1, std::nullopt},
        {"no event in common, ring turned",
         {a, b},
         false,
         {c, d},
         true,
         2,
         1,
         2,
         EReportGap::kRingTurned},
        {"no event in common, station cleared",
         {a, b},
         false,
         {c, d},
         false,
         2,
         1,
         2,
         EReportGap::kStationCleared},
        // An earlier file that is in fact newer: nothing can have been lost before it.
        {"the earlier file is the newer", {c, d}, false, {a, b}, false, 2, 2, 2, std::nullopt},
        {"another station", {a}, false, {a, b}, false, 1, 1, 0, std::nullopt, {10, 0, 0, 9}},
    };
    for (const CBaselineCase& test : cases) {
        SCOPED_TRACE(test.name);
        CHistoryFixture earlier;
        ASSERT_TRUE(earlier.Open(FileOf(test.earlier, test.earlierWrapped, test.earlierIp)).IsOk());
        CGatheredHistory current(FileOf(test.current, test.currentWrapped));
        // The oldest entry comes from the gatherer and not from the rows, since it may be hidden:
        // in the gap cases it is c, a Debug event. The gatherer must still be whole here, so
        // Report is not called before.
        const CReportBaseline baseline =
            CompareWithEarlier(*earlier.history.buffer, *current.fixture.history.buffer,
                               current.result.rows, current.gatherer.OldestEntry(), "old.bin");
        EXPECT_EQ(baseline.against, "old.bin");
        EXPECT_EQ(baseline.newEvents, test.newEvents);
        EXPECT_EQ(baseline.newShown, test.newShown);
        EXPECT_EQ(baseline.vanished, test.vanished);
        // ASSERT, because gaps[0] is read next; a failure ends the whole test, not just this case.
        ASSERT_EQ(baseline.gaps.size(), test.gap ? 1u : 0u);
        if (test.gap) {
            EXPECT_EQ(baseline.gaps[0].kind, *test.gap);
            // The gap reaches from the newest event of the earlier file, b at 9:00, to the oldest
            // of the current one, c at 10:00.
            EXPECT_EQ(baseline.gaps[0].from->hour, 9);
            EXPECT_EQ(baseline.gaps[0].to->hour, 10);
            EXPECT_EQ(baseline.gaps[0].seenAt, "");
        }
        // The first byte of the address is enough to tell the one case with another station, 10,
        // from the rest, 192.
        EXPECT_EQ(baseline.otherStation.empty(), test.earlierIp[0] == 192);
    }
}

}  // namespace

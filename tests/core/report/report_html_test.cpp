// The report's page in pieces: texts from outside escaped and their control
// characters shown, the timeline's drawing, its axis in station time or in
// UTC once the stations' zone is known (and which zones make a page UTC's),
// and the query told in the header. The whole page
// is parsed back and rendered by tests/cli/service_report_test.py.
#include "core/report/report_html.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/priority.h"
#include "core/events/station_zone.h"
#include "core/report/html_text.h"
#include "core/report/report_clock.h"
#include "core/report/report_query_text.h"
#include "core/report/report_style.h"
#include "core/report/report_timeline_svg.h"
#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

struct CEscapeCase {
    const char* name;
    std::string text;
    std::string content;  // EHtmlPlace::kContent
    std::string plain;    // EHtmlPlace::kPlain
};

TEST(HtmlText, MarkupBecomesTextAndControlCharactersShow) {
    const std::string bell = "<span class=\"ctl\">\\x07</span>";
    const std::vector<CEscapeCase> cp1252 = {
        {"plain", "Wire break", "Wire break", "Wire break"},
        {"markup", "<script>alert(\"x\")</script>",
         "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;",
         "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
        {"quotes and ampersand", "a'b&c", "a&#39;b&amp;c", "a&#39;b&amp;c"},
        {"control bytes", std::string("a\x07z\tq", 5),
         "a" + bell + "z<span class=\"ctl\">\\x09</span>q", "a\\x07z\\x09q"},
        {"a zero byte", std::string("a\0b", 3), "a<span class=\"ctl\">\\x00</span>b", "a\\x00b"},
        // The micro sign and the euro sign of the code page; 0x81 has no character.
        {"code page 1252", "\xB5s \x80 \x81",
         "\xC2\xB5s \xE2\x82\xAC <span class=\"ctl\">\\x81</span>", "\xC2\xB5s \xE2\x82\xAC \\x81"},
        {"delete", "\x7F", "<span class=\"ctl\">\\x7F</span>", "\\x7F"},
    };
    for (const CEscapeCase& test : cp1252) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(HtmlCp1252(test.text), test.content);
        EXPECT_EQ(HtmlCp1252(test.text, EHtmlPlace::kPlain), test.plain);
    }
    const std::vector<CEscapeCase> utf8 = {
        {"a path", "/home/ü/x <1>.bin", "/home/ü/x &lt;1&gt;.bin", "/home/ü/x &lt;1&gt;.bin"},
        {"a byte that begins no character", "a\xFFz", "a<span class=\"ctl\">\\xFF</span>z",
         "a\\xFFz"},
        {"a character cut short", "a\xE2\x82",
         "a<span class=\"ctl\">\\xE2</span><span "
         "class=\"ctl\">\\x82</span>",
         "a\\xE2\\x82"},
        {"an overlong form of '<'", "\xC0\xBC",
         "<span class=\"ctl\">\\xC0</span><span "
         "class=\"ctl\">\\xBC</span>",
         "\\xC0\\xBC"},
        {"a C1 control", "\xC2\x85", "<span class=\"ctl\">\\u0085</span>", "\\u0085"},
        {"a noncharacter", "\xEF\xBF\xBE", "<span class=\"ctl\">\\uFFFE</span>", "\\uFFFE"},
        {"a surrogate", "\xED\xA0\x80",
         "<span class=\"ctl\">\\xED</span><span "
         "class=\"ctl\">\\xA0</span><span class=\"ctl\">\\x80</span>",
         "\\xED\\xA0\\x80"},
        {"a line end", "a\nb", "a<span class=\"ctl\">\\x0A</span>b", "a\\x0Ab"},
    };
    for (const CEscapeCase& test : utf8) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(HtmlUtf8(test.text), test.content);
        EXPECT_EQ(HtmlUtf8(test.text, EHtmlPlace::kPlain), test.plain);
    }
}

CTimelineCounts CountsOf(const std::vector<std::pair<int64_t, unsigned>>& events) {
    CHistoryFixture fixture;
    CEventFileBuilder file;
    for (const auto& [second, priority] : events) {
        const CStationTime time = StationTimeAt(second * 1'000'000);
        CRecordSpec fields;
        fields.year = static_cast<uint8_t>(time.year - 2000);
        fields.month = time.month;
        fields.day = time.day;
        fields.hour = time.hour;
        fields.minute = time.minute;
        fields.second = time.second;
        fields.eventWord = static_cast<uint16_t>(priority << 12 | 0x805);
        file.Record(fields);
    }
    file.Empty();
    EXPECT_TRUE(fixture.Open(file.Bytes()).IsOk());
    CTimelineCounter counter;
    CWalkObservers observers;
    observers.entries = counter.Observer();
    CNoProgress progress;
    CQuery query;
    RefreshEventList(fixture.history, query, fixture.catalog, progress, observers);
    return counter.Take();
}

int64_t Seconds(const char* text) {
    return MicrosecondsOf(ParseTimeBound(text, EBoundSide::kFrom)->at) / 1'000'000;
}

TEST(ReportTimeline, SeveralStationsShareOneAxisOfWholeBuckets) {
    const CTimelineCounts first = CountsOf({{Seconds("2013-09-17 08:10"), 14}});
    const CTimelineCounts second =
        CountsOf({{Seconds("2013-09-17 09:59"), 11}, {Seconds("2013-09-17 10:00"), 8}});
    const std::vector<const CTimelineCounts*> both = {&first, &second};
    const CTimelineBuckets buckets = MergedBuckets(both, 4);
    EXPECT_EQ(buckets.bucketSeconds, 3600);
    EXPECT_EQ(buckets.firstBucket, Seconds("2013-09-17 08:00"));
    ASSERT_EQ(buckets.counts.size(), 3u);
    EXPECT_EQ(buckets.counts[0], (CSeverityCounts{1, 0, 0, 0}));
    EXPECT_EQ(buckets.counts[1], (CSeverityCounts{0, 1, 0, 0}));
    EXPECT_EQ(buckets.counts[2], (CSeverityCounts{0, 0, 1, 0}));
    // One history alone: the buckets the desktop program's timeline makes.
    const CTimelineBuckets alone = MergedBuckets({both.data() + 1, 1}, 40);
    const CTimelineBuckets own = second.Buckets(40);
    EXPECT_EQ(alone.bucketSeconds, own.bucketSeconds);
    EXPECT_EQ(alone.firstBucket, own.firstBucket);
    EXPECT_EQ(alone.counts, own.counts);
    EXPECT_TRUE(MergedBuckets({}, 40).counts.empty());
}

TEST(ReportTimeline, StacksInTheDesktopColoursWithAPatternAndNameEach) {
    const CTimelineCounts counts = CountsOf({{Seconds("2013-09-17 08:10"), 14},
                                             {Seconds("2013-09-17 08:11"), 11},
                                             {Seconds("2013-09-17 08:12"), 11},
                                             {Seconds("2013-09-17 09:40"), 5}});
    const CReportTimeBasis basis;
    const CReportClock clock(basis);
    const std::string svg = TimelineSvg(counts.Buckets(96), clock, "t1");
    for (size_t i = 0; i < kSeverityClassCount; ++i) {
        SCOPED_TRACE(kReportSeverityNames[i]);
        EXPECT_NE(svg.find("<pattern id=\"t1-" + std::string(kReportSeverityClasses[i]) + "\""),
                  std::string::npos);
        EXPECT_NE(svg.find(std::string("fill=\"") + kReportSeverityFills[i] + "\""),
                  std::string::npos);
    }
    EXPECT_NE(svg.find(">Fatal 1<"), std::string::npos);
    EXPECT_NE(svg.find(">Error 2<"), std::string::npos);
    EXPECT_NE(svg.find(">Other 1<"), std::string::npos);
    EXPECT_NE(svg.find("fill=\"url(#t1-error)\""), std::string::npos);
    // Inline it names no namespace: nothing on the page refers outside.
    EXPECT_EQ(svg.find("http"), std::string::npos);
    // A drawing of its own for a renderer without patterns: the marks drawn out.
    const std::string standalone =
        TimelineSvg(counts.Buckets(96), clock, "t1", ESvgUse::kStandalone);
    EXPECT_NE(standalone.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_EQ(standalone.find("<pattern"), std::string::npos);
    EXPECT_EQ(standalone.find("url("), std::string::npos);
    EXPECT_NE(standalone.find("fill=\"none\" stroke=\"#fff\""), std::string::npos);
    EXPECT_NE(
        standalone.find(std::string("fill=\"") + kReportSeverityFills[kSeverityError] + "\" d=\"M"),
        std::string::npos);
    EXPECT_NE(TimelineSvg({}, clock, "t2").find(">No events<"), std::string::npos);
}

TEST(ReportClock, TimesAndTheAxisInUtcOnceTheZoneIsKnown) {
    const CTimelineCounts counts =
        CountsOf({{Seconds("2013-09-17 22:00"), 11}, {Seconds("2013-09-18 02:00"), 11}});
    const CTimelineBuckets buckets = counts.Buckets(48);
    const CReportTimeBasis station;
    // A zone two hours ahead of UTC; a day 0 is no time of any zone.
    CReportTimeBasis utc;
    utc.name = "UTC";
    utc.toUtc = [](const CStationTime& time) -> std::optional<int64_t> {
        if (time.day == 0) {
            return std::nullopt;
        }
        return MicrosecondsOf(time) - 2 * 3600 * int64_t{1'000'000};
    };
    const CStationTime time = StationTimeAt(Seconds("2013-09-17 22:00") * 1'000'000 + 880'000);
    EXPECT_EQ(CReportClock(station).Text(time, true), "2013/09/17 22:00:00.880");
    EXPECT_EQ(CReportClock(utc).Text(time, true), "2013/09/17 20:00:00.880");
    CStationTime never = time;
    never.day = 0;
    EXPECT_EQ(CReportClock(utc).Text(never), "2013/09/00 22:00:00 (station time)");

    const std::vector<CAxisTick> stationTicks =
        TimeAxisTicks(buckets, 700, 90, CReportClock(station));
    const std::vector<CAxisTick> utcTicks = TimeAxisTicks(buckets, 700, 90, CReportClock(utc));
    ASSERT_FALSE(stationTicks.empty());
    ASSERT_EQ(stationTicks.size(), utcTicks.size());
    // The same marks, their labels two hours earlier; the first names its date.
    EXPECT_EQ(stationTicks.front().second, utcTicks.front().second);
    EXPECT_EQ(stationTicks.front().label, "09/17 22:00");
    EXPECT_EQ(utcTicks.front().label, "09/17 20:00");
    bool newDay = false;
    for (const CAxisTick& tick : stationTicks) {
        newDay = newDay || tick.label == "09/18 00:00";
    }
    EXPECT_TRUE(newDay);
}

CStationZone ZoneOf(const char* name) {
    return CStationZone::Parse(name).Value();
}

TEST(ReportClock, UtcWhereEveryStationsZoneIsKnownAndTheSame) {
    if (!nsZoneDatabase::Available()) {
        GTEST_SKIP() << "this build has no time-zone database";
    }
    const CStationZone berlin = ZoneOf("Europe/Berlin");
    const CStationZone alsoBerlin = ZoneOf("Europe/Berlin");
    const CStationZone london = ZoneOf("Europe/London");
    const struct {
        const char* name;
        std::vector<const CStationZone*> zones;
        std::string basis;
        bool utc;
    } cases[] = {
        {"one station without",
         {nullptr},
         "station time (the station's clock has no time zone)",
         false},
        {"none known",
         {nullptr, nullptr},
         "station time (the stations' clocks have no time zone)",
         false},
        {"one station", {&berlin}, "UTC (the station's clock set to Europe/Berlin)", true},
        {"the same zone",
         {&berlin, &alsoBerlin},
         "UTC (the stations' clocks set to Europe/Berlin)",
         true},
        {"one not known",
         {&berlin, nullptr, nullptr},
         "station time (no time zone is known for b <2>, c)",
         false},
        {"different zones",
         {&berlin, &london, &berlin},
         "station time (the stations' clocks are set to different time zones: Europe/Berlin, "
         "Europe/London)",
         false},
    };
    const std::vector<std::string> stations = {"a", "b <2>", "c"};
    // Summer time in Berlin: two hours ahead of UTC.
    const CStationTime time = StationTimeAt(Seconds("2013-09-17 22:00") * 1'000'000);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const CReportTimeBasis basis = TimeBasisOf(test.zones, stations);
        EXPECT_EQ(basis.name, test.basis);
        ASSERT_EQ(static_cast<bool>(basis.toUtc), test.utc);
        EXPECT_EQ(CReportClock(basis).Text(time),
                  test.utc ? "2013/09/17 20:00:00" : "2013/09/17 22:00:00");
    }
}

// The axis's marks as the labels of the timeline's drawing show them.
std::vector<std::string> AxisLabels(const CTimelineCounts& counts, size_t buckets) {
    const CReportTimeBasis plain;
    std::vector<std::string> labels;
    for (const CAxisTick& tick :
         TimeAxisTicks(counts.Buckets(buckets), 700, 90, CReportClock(plain))) {
        labels.push_back(tick.label);
    }
    return labels;
}

TEST(ReportClock, TheTimelineLiesOnUtcsHoursAndDays) {
    // Two days of the station's clock at +02:00: in UTC the first event
    // falls on the day before, and the days' marks name UTC's dates.
    const CTimelineCounts days = CountsOf({{Seconds("2013-09-17 00:10"), 14},
                                           {Seconds("2013-09-17 23:50"), 11},
                                           {Seconds("2013-09-18 12:00"), 8}});
    const CStationZone plus2Zone = ZoneOf("+02:00");
    const CReportTimeBasis plus2 = TimeBasisOf({&plus2Zone}, {"a"});
    const CTimelineCounts inUtc = TimelineInUtc(days, plus2);
    const CTimelineBuckets stationDays = days.Buckets(3);
    const CTimelineBuckets utcDays = inUtc.Buckets(3);
    ASSERT_EQ(stationDays.bucketSeconds, 86400);
    ASSERT_EQ(utcDays.bucketSeconds, 86400);
    EXPECT_EQ(stationDays.firstBucket, Seconds("2013-09-17 00:00"));
    EXPECT_EQ(utcDays.firstBucket, Seconds("2013-09-16 00:00"));
    EXPECT_EQ(stationDays.counts, (std::vector<CSeverityCounts>{{1, 1, 0, 0}, {0, 0, 1, 0}}));
    EXPECT_EQ(utcDays.counts,
              (std::vector<CSeverityCounts>{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}));
    EXPECT_EQ(AxisLabels(inUtc, 3).front(), "2013/09/16");
    EXPECT_EQ(inUtc.entries, days.entries);
    EXPECT_EQ(inUtc.shown, days.shown);

    // A zone half an hour off the hour: the marks at UTC's whole hours.
    const CTimelineCounts hours =
        CountsOf({{Seconds("2013-09-17 10:00"), 11}, {Seconds("2013-09-17 16:00"), 11}});
    const CStationZone kolkata = ZoneOf("+05:30");
    const CTimelineCounts india = TimelineInUtc(hours, TimeBasisOf({&kolkata}, {"a"}));
    EXPECT_EQ(*india.firstSecond, Seconds("2013-09-17 04:30"));
    EXPECT_EQ(*india.lastSecond, Seconds("2013-09-17 10:30"));
    const std::vector<std::string> labels = AxisLabels(india, 48);
    ASSERT_FALSE(labels.empty());
    for (const std::string& label : labels) {
        SCOPED_TRACE(label);
        EXPECT_EQ(label.substr(label.size() - 3), ":00");
    }
    // Without a zone the counts stay as they are.
    const CTimelineCounts same = TimelineInUtc(hours, CReportTimeBasis{});
    EXPECT_EQ(same.firstSecond, hours.firstSecond);
    EXPECT_EQ(same.runs.size(), hours.runs.size());
}

TEST(ReportQueryText, EachCriterionOnALineOfItsOwn) {
    CHistoryFixture fixture;
    const CEventTextSnapshot texts = fixture.catalog.TakeSnapshot();
    const CStationTime newest = ParseTimeBound("2013-09-17 17:10:45", EBoundSide::kFrom)->at;
    struct CCase {
        const char* name;
        CQuery query;
        std::vector<std::string> lines;
    };
    std::vector<CCase> cases;
    cases.push_back({"no filter", {}, {}});
    CQuery priority;
    priority.panel.mode = kFilterPriority;
    priority.panel.priorityFlags = {0, 0, 0, 1, 1, 1};
    cases.push_back({"the panel's priorities", priority, {"Priority: Fatal, Error, Unknown"}});
    CQuery combined;
    combined.combined.Add(
        {.mode = kFilterAddress, .addressValue = 0x2250, .addressFlags = kAnySignal});
    combined.combined.Add({.mode = kFilterEventCode, .eventCode = 0x805});
    combined.combined.Add({.mode = kFilterTaskId, .taskId = 1});
    combined.since = ParseTimeBound("-12h", EBoundSide::kFrom);
    combined.until = ParseTimeBound("2013-09-17 14:05", EBoundSide::kTo);
    // A substring: the Windows build has no regular expressions.
    CColumnFlags searched{};
    searched[kColAdr] = searched[kColText] = 1;
    combined.search =
        CTextSearch::Make("wire <b>", ESearchKind::kSubstring, true, searched).Value();
    cases.push_back(
        {"several criteria",
         combined,
         {"Address: every signal of Mod 03", "Event code: 0x0805 Wire break", "Task: 0x01 IoScan",
          "From: 12 h before the newest event (2013/09/17 05:10:45)", "Until: 2013/09/17 14:05:59",
          "Text: 'wire <b>' (match case) in Adr, Text"}});
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(DescribeQuery(test.query, texts, newest), test.lines);
    }
    // Several stations, each its own newest event: the bound stays counted back.
    EXPECT_EQ(DescribeQuery(combined, texts, std::nullopt)[3],
              "From: 12 h before the newest event");
}

TEST(ReportPage, AHostileCatalogueTextIsTextOnThePage) {
    CHistoryFixture fixture;
    WriteBytes(fixture.dir.File("Class2.ini"),
               "[EventClass2]\r\nmsg5=<script>alert('x')</script>\x07\"\r\n");
    CEventFileBuilder file;
    CRecordSpec fields;
    fields.eventWord = 0xB805;
    fields.info = "<img src=x onerror=alert(1)>";
    file.Record(fields).Empty();
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    CReportGatherer gatherer;
    CNoProgress progress;
    const CRefreshResult result = RefreshEventList(fixture.history, CQuery{}, fixture.catalog,
                                                   progress, gatherer.Observers());
    // The catalogue's cause and remedy of a code, where it gives them, from outside too.
    CStationReportInput input;
    input.advice = [](unsigned code) {
        return code == 0x805 ? CCodeAdvice{"Cable cut <b>", "Check \x01 wiring"} : CCodeAdvice{};
    };
    CServiceReport report;
    report.stations.push_back(MakeStationReport(std::move(gatherer), result.rows, input));
    const std::string html = ServiceReportHtml(report);
    EXPECT_NE(
        html.find("<tr class=\"advice\"><td></td><td colspan=\"5\"><b>Cause:</b> Cable "
                  "cut &lt;b&gt; <b>Remedy:</b> Check <span class=\"ctl\">\\x01</span> wiring"),
        std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;<span class=\"ctl\">"
                        "\\x07</span>&quot;"),
              std::string::npos);
    EXPECT_NE(html.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
}

}  // namespace

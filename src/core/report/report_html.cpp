#include "core/report/report_html.h"

#include <algorithm>

#include "core/events/priority.h"
#include "core/report/html_text.h"
#include "core/report/report_clock.h"
#include "core/report/report_html_parts.h"
#include "core/report/report_style.h"
#include "core/report/report_timeline_svg.h"

namespace {

class CPageWriter {
  public:
    CPageWriter(const CServiceReport& report, EReportPageKind kind)
        : m_report(report), m_clock(report.header.timeBasis), m_kind(kind) {
        m_parts.SetRichText(kind == EReportPageKind::kRichText);
    }

    CReportPage Write();

  private:
    void Head();
    void Masthead();
    void PlantSummary(const CPlantSummary& plant);
    void StationsTable();
    void StationSection(size_t index, const CReportLimits& limits, bool ownSection);
    void Timeline(const CTimelineBuckets& buckets);
    void Footer();

    const CServiceReport& m_report;
    CReportClock m_clock;
    EReportPageKind m_kind;
    CReportPage m_page;
    CHtmlParts m_parts{m_clock};
};

const CStationReport& Only(const CServiceReport& report) {
    return report.stations.front();
}

std::string StationLabel(const CStationReport& station) {
    std::string label = HtmlCp1252(station.station);
    if (!station.name.empty() && station.name != station.station) {
        label = HtmlUtf8(station.name) + " (" + label + ")";
    }
    return label;
}

void CPageWriter::Head() {
    std::string& out = m_page.html;
    std::string title = "Service report";
    if (m_report.stations.size() == 1) {
        title += " " + HtmlCp1252(Only(m_report).station, EHtmlPlace::kPlain);
    } else {
        title += " of " + std::to_string(m_report.stations.size()) + " stations";
    }
    out +=
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"generator\" content=\"" +
        HtmlUtf8(m_report.header.program, EHtmlPlace::kPlain) + "\">\n<title>" + title +
        "</title>\n<style>" +
        (m_kind == EReportPageKind::kBrowser ? ReportStyleSheet() : ReportRichTextStyleSheet()) +
        "</style>\n</head>\n<body>\n<main>\n";
}

void CPageWriter::Masthead() {
    std::string& out = m_page.html;
    const CReportHeader& header = m_report.header;
    const bool several = m_report.stations.size() != 1;
    out +=
        "<header class=\"masthead\">\n<p class=\"kicker\">RZ5 Ethernet CPU (7316) &#183; "
        "Service report</p>\n";
    if (several) {
        out += "<h1>Plant of " + std::to_string(m_report.stations.size()) + " stations</h1>\n";
    } else {
        out += "<h1>Station " + StationLabel(Only(m_report)) + "</h1>\n";
    }
    const CEventStats plantStats = several && m_report.plant   ? m_report.plant->stats
                                   : m_report.stations.empty() ? CEventStats{}
                                                               : Only(m_report).stats;
    out += "<p class=\"lead\">" + m_parts.PeriodText(plantStats) + "</p>\n";
    out += "<table class=\"facts\">\n";
    if (several) {
        std::string stations;
        for (const CStationReport& station : m_report.stations) {
            stations += (stations.empty() ? "" : ", ") + StationLabel(station);
        }
        m_parts.FactRow(out, "Stations", stations);
    } else {
        const CStationReport& station = Only(m_report);
        m_parts.FactRow(out, "Station file", HtmlCp1252(station.stationFile));
        m_parts.FactRow(out, "Source", m_parts.SourceText(station.source));
        m_parts.FactRow(out, "History", m_parts.HistoryText(station));
    }
    std::string filter;
    for (const std::string& line : header.filter) {
        filter += (filter.empty() ? "" : "<br>") + HtmlCp1252(line);
    }
    m_parts.FactRow(
        out, "Filter",
        filter.empty() ? "none (every event but Debug, as the list shows them)" : filter);
    m_parts.FactRow(out, "Times", HtmlUtf8(m_clock.Name()));
    m_parts.FactRow(out, "Made", HtmlUtf8(header.madeAt) + " by " + HtmlUtf8(header.program));
    m_parts.FactRow(out, "Catalogue", HtmlUtf8(header.catalogue));
    out += "</table>\n</header>\n";
}

void CPageWriter::StationsTable() {
    std::string& out = m_page.html;
    m_parts.Heading(out, "Stations");
    out +=
        "<table class=\"data stations\">\n<thead><tr><th>Station</th>"
        "<th>File</th><th class=\"num\">Shown</th><th class=\"num\">Fatal</th>"
        "<th class=\"num\">Error</th><th class=\"num\">Warn</th><th>First</th><th>Last</th>"
        "<th>Since the earlier history</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < m_report.stations.size(); ++i) {
        const CStationReport& station = m_report.stations[i];
        const CEventStats& stats = station.stats;
        out += "<tr data-station=\"" + std::to_string(i + 1) + "\"><td><a href=\"#station-" +
               std::to_string(i + 1) + "\">" + StationLabel(station) + "</a></td><td>" +
               HtmlCp1252(station.stationFile) + "</td>";
        m_parts.NumberCell(out, stats.events);
        for (const unsigned code : {14u, 11u, 8u}) {
            m_parts.NumberCell(out, stats.perPriorityCode[code]);
        }
        out += "<td class=\"time\">" + (stats.first ? m_clock.Text(*stats.first) : "") +
               "</td><td class=\"time\">" + (stats.last ? m_clock.Text(*stats.last) : "") +
               "</td><td>" + m_parts.BaselineCell(station.baseline) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
}

void CPageWriter::Timeline(const CTimelineBuckets& buckets) {
    std::string& out = m_page.html;
    const std::string prefix = "t" + std::to_string(m_page.timelines.size() + 1);
    // A division, not a figure: rich text takes a figure for a line of text.
    out += "<div class=\"timeline\">";
    if (m_kind == EReportPageKind::kBrowser) {
        out += TimelineSvg(buckets, m_clock, prefix, ESvgUse::kInline);
        m_page.timelines.emplace_back();
    } else {
        out += "<img src=\"" + TimelineImageName(m_page.timelines.size()) +
               "\" width=\"760\" height=\"190\" alt=\"Timeline\">";
        m_page.timelines.push_back(TimelineSvg(buckets, m_clock, prefix, ESvgUse::kStandalone));
    }
    out += "</div>\n";
}

void CPageWriter::PlantSummary(const CPlantSummary& plant) {
    std::string& out = m_page.html;
    out += "<section class=\"plant\" id=\"plant\">\n<h2>Plant summary</h2>\n";
    std::array<uint64_t, 16> entries{};
    uint64_t allEntries = 0;
    for (const CStationReport& station : m_report.stations) {
        for (size_t code = 0; code < entries.size(); ++code) {
            entries[code] += station.entriesPerPriorityCode[code];
        }
        allEntries += station.entries;
    }
    m_parts.Cards(out, plant.stats, entries, "in the files");
    m_parts.KeyFacts(out, plant.stats, allEntries, nullptr);
    StationsTable();
    m_parts.Heading(out, "Events over time");
    std::vector<const CTimelineCounts*> timelines;
    for (const CStationReport& station : m_report.stations) {
        timelines.push_back(&station.timeline);
    }
    Timeline(MergedBuckets(timelines, m_report.limits.timelineBuckets));
    m_parts.TopCodes(out, plant.topCodes, m_report.limits.topCodes);
    std::vector<const CReportUnit*> units;
    std::vector<std::string> unitStations;
    for (const CPlantUnit& unit : plant.units) {
        units.push_back(&unit.unit);
        unitStations.push_back(HtmlCp1252(m_report.stations[unit.station].station));
    }
    m_parts.Units(out, units, unitStations, 0);
    std::vector<const CReportEvent*> events;
    std::vector<std::string> eventStations;
    uint64_t severe = 0;
    for (const CStationReport& station : m_report.stations) {
        severe += station.severeEvents;
    }
    for (const CPlantEvent& event : plant.recent) {
        events.push_back(&event.event);
        eventStations.push_back(HtmlCp1252(m_report.stations[event.station].station));
    }
    m_parts.RecentEvents(out, events, eventStations, severe);
    out += "</section>\n";
}

void CPageWriter::StationSection(size_t index, const CReportLimits& limits, bool ownSection) {
    std::string& out = m_page.html;
    const CStationReport& station = m_report.stations[index];
    const std::string id = std::to_string(index + 1);
    out += "<section class=\"" + std::string(ownSection ? "station" : "only") + "\" id=\"station-" +
           id + "\">\n";
    if (ownSection) {
        out += "<h2 class=\"station-title\">Station " + StationLabel(station) +
               "<span class=\"file\">" + HtmlCp1252(station.stationFile) + "</span></h2>\n";
        out += "<table class=\"facts\">\n";
        m_parts.FactRow(out, "Source", m_parts.SourceText(station.source));
        m_parts.FactRow(out, "History", m_parts.HistoryText(station));
        out += "</table>\n";
    }
    m_parts.SetHeading(ownSection ? "h3" : "h2");
    m_parts.Heading(out, "Summary");
    m_parts.Cards(out, station.stats, station.entriesPerPriorityCode, "in the file");
    m_parts.KeyFacts(out, station.stats, station.entries, &station);
    m_parts.Heading(out, "Events over time");
    const CTimelineCounts* const timeline = &station.timeline;
    Timeline(MergedBuckets({&timeline, 1}, limits.timelineBuckets));
    m_parts.TopCodes(out, station.topCodes, limits.topCodes);
    out += "<div class=\"grid2\">\n<div>\n";
    std::vector<const CReportUnit*> units;
    for (const CReportUnit& unit : station.units) {
        units.push_back(&unit);
    }
    const size_t shownUnits = std::min(units.size(), limits.units);
    const size_t unitsLeftOut = station.unitsLeftOut + (units.size() - shownUnits);
    units.resize(shownUnits);
    m_parts.Units(out, units, {}, unitsLeftOut);
    out += "</div>\n<div>\n";
    m_parts.Tasks(out, station.tasks, limits.tasks, station.tasksLeftOut);
    out += "</div>\n</div>\n";
    std::vector<const CReportEvent*> events;
    for (const CReportEvent& event : station.recent) {
        if (events.size() < limits.recentEvents) {
            events.push_back(&event);
        }
    }
    m_parts.RecentEvents(out, events, {}, station.severeEvents);
    m_parts.AnnotatedEvents(out, station.annotated, station.annotatedLeftOut);
    out += "</section>\n";
}

void CPageWriter::Footer() {
    m_page.html += "<footer>Made by " + HtmlUtf8(m_report.header.program) + " on " +
                   HtmlUtf8(m_report.header.madeAt) +
                   ". The page summarises what the event files show under the filter; the "
                   "events themselves are in the files.</footer>\n</main>\n</body>\n</html>\n";
}

CReportPage CPageWriter::Write() {
    Head();
    Masthead();
    const size_t count = m_report.stations.size();
    if (count > 1 && m_report.plant) {
        PlantSummary(*m_report.plant);
    }
    const CReportLimits limits = StationSectionLimits(m_report.limits, count);
    for (size_t i = 0; i < count; ++i) {
        StationSection(i, limits, count > 1);
    }
    Footer();
    return std::move(m_page);
}

}  // namespace

std::string TimelineImageName(size_t index) {
    return "timeline-" + std::to_string(index) + ".svg";
}

CReportPage WriteReportPage(const CServiceReport& report, EReportPageKind kind) {
    return CPageWriter(report, kind).Write();
}

std::string ServiceReportHtml(const CServiceReport& report) {
    return WriteReportPage(report).html;
}

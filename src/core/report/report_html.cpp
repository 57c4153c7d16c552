/*
 * Writes a finished service report as one HTML string, from the doctype to the closing tag.
 * CPageWriter::Write fixes the order: head, masthead, a plant summary where there are several
 * stations, a section for each chosen station, and the footer. The methods append to the same
 * m_page.html, so the order of the calls is the order of the page, and a tag opened in one method
 * may be closed in another. Tables, cards and lists come from CHtmlParts, while this code decides
 * which data goes into them and draws the timelines.
 */
#include "core/report/report_html.h"

#include <algorithm>

#include "core/events/priority.h"
#include "core/report/html_text.h"
#include "core/report/report_clock.h"
#include "core/report/report_html_parts.h"
#include "core/report/report_style.h"
#include "core/report/report_timeline_svg.h"

namespace {

// Holds the state of one page while it is written. It keeps a reference to the report and a clock
// pointing at the time basis in the report's header, so the report must outlive the writer. Write
// moves the page out, so a writer serves for one page only.
class CPageWriter {
  public:
    CPageWriter(const CServiceReport& report, EReportPageKind kind)
        : m_report(report),
          m_clock(report.header.timeBasis),
          m_axisClock(m_axisBasis),
          m_kind(kind) {
        // The parts need to know the kind too, since they give tables their widths and spacing as
        // attributes for rich text.
        m_parts.SetRichText(kind == EReportPageKind::kRichText);
    }

    CReportPage Write();

  private:
    void Head();
    void Masthead();
    void PlantSummary(const CPlantSummary& plant);
    void StationsTable();
    void StationSection(size_t index, const CReportLimits& limits, bool ownSection);
    // The timelines of those stations (UTC's where the zone is known) on one axis.
    void Timeline(const std::vector<const CStationReport*>& stations, size_t bucketCount);
    void Footer();
    bool FromArchive() const;

    const CServiceReport& m_report;
    CReportClock m_clock;
    // The timelines come in the page's time already: their axis converts nothing.
    CReportTimeBasis m_axisBasis;
    CReportClock m_axisClock;
    EReportPageKind m_kind;
    CReportPage m_page;
    CHtmlParts m_parts{m_clock};
    // The stations with a section of their own, in their order.
    std::vector<size_t> m_sections;
};

// Needs at least one station, as front() of an empty list is undefined. Callers check the count
// first.
const CStationReport& Only(const CServiceReport& report) {
    return report.stations.front();
}

// A name equal to the station's own text counts as none, so that a label does not say the same
// thing twice.
bool NamedOtherwise(const CStationReport& station) {
    return !station.name.empty() && station.name != station.station;
}

// The station's text is escaped from code page 1252 and the name from UTF-8, so each has its own
// function. A station PLC1 named North becomes "North (PLC1)"; without a name of its own it stays
// "PLC1". The result is HTML already and must not be escaped again.
std::string StationLabel(const CStationReport& station, EHtmlPlace place = EHtmlPlace::kContent) {
    std::string label = HtmlCp1252(station.station, place);
    if (NamedOtherwise(station)) {
        label = HtmlUtf8(station.name, place) + " (" + label + ")";
    }
    return label;
}

// How a station is named in a list of the plant's: by its name where it
// has one of its own.
std::string StationName(const CStationReport& station) {
    return NamedOtherwise(station) ? HtmlUtf8(station.name) : HtmlCp1252(station.station);
}

// The first station's source speaks for the whole report; a report without stations counts as not
// from an archive.
bool CPageWriter::FromArchive() const {
    return !m_report.stations.empty() &&
           m_report.stations.front().source.kind == EReportSourceKind::kArchive;
}

void CPageWriter::Head() {
    std::string& out = m_page.html;
    std::string title = "Service report";
    if (m_report.stations.size() == 1) {
        // The title and the generator attribute take the plain form of the escaped text, where the
        // body's headings use the content form.
        title += " " + StationLabel(Only(m_report), EHtmlPlace::kPlain);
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
    // A report with no stations counts as several too, which keeps it away from the branches that
    // call Only on an empty list.
    const bool several = m_report.stations.size() != 1;
    out +=
        "<header class=\"masthead\">\n<p class=\"kicker\">RZ5 Ethernet CPU (7316) &#183; "
        "Service report</p>\n";
    if (several) {
        out += "<h1>Plant of " + std::to_string(m_report.stations.size()) + " stations</h1>\n";
    } else {
        out += "<h1>Station " + StationLabel(Only(m_report)) + "</h1>\n";
    }
    // The period under the title comes from the plant's statistics where there are several
    // stations and a plant, and from the one station's in a single report. A report without
    // stations gets empty statistics, for which PeriodText says that no events are shown.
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
        // The stations of one archive share their source.
        if (FromArchive()) {
            m_parts.FactRow(out, "Source", m_parts.SourceText(Only(m_report).source));
        }
    } else {
        const CStationReport& station = Only(m_report);
        m_parts.FactRow(out, "Station file", HtmlCp1252(station.stationFile));
        m_parts.FactRow(out, "Source", m_parts.SourceText(station.source));
        m_parts.FactRow(out, "History", m_parts.HistoryText(station));
    }
    std::string filter;
    // Each line is escaped by itself and the line breaks are added between them afterwards;
    // escaping the joined text would show the breaks as text.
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

// One row for each station, whether or not it has a section of its own. It reads m_sections, so
// Write must have filled that before.
void CPageWriter::StationsTable() {
    std::string& out = m_page.html;
    m_parts.Heading(out, "Stations");
    out +=
        "<table class=\"data stations\">\n<thead><tr><th>Station</th>"
        "<th>File</th><th class=\"num\">Shown</th><th class=\"num\">Fatal</th>"
        "<th class=\"num\">Error</th><th class=\"num\">Warn</th><th>First</th><th>Last</th>"
        "<th>" +
        std::string(FromArchive() ? "Since the previous add" : "Since the earlier history") +
        "</th></tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < m_report.stations.size(); ++i) {
        const CStationReport& station = m_report.stations[i];
        const CEventStats& stats = station.stats;
        // Ids count from 1, as StationSection numbers its sections, so that the link in the row
        // finds its target.
        const std::string id = std::to_string(i + 1);
        // The binary search needs m_sections in ascending order. Only a station with a section
        // gets a link, since for the others there is nothing to jump to.
        const bool ownSection = std::binary_search(m_sections.begin(), m_sections.end(), i);
        out += "<tr data-station=\"" + id + "\"><td>" +
               (ownSection ? "<a href=\"#station-" + id + "\">" + StationLabel(station) + "</a>"
                           : StationLabel(station)) +
               "</td><td>" + HtmlCp1252(station.stationFile) + "</td>";
        m_parts.NumberCell(out, stats.events);
        // The codes of Fatal, Error and Warn, the same numbers as in the table of the cards, in
        // the order of the column headers.
        for (const unsigned code : {14u, 11u, 8u}) {
            m_parts.NumberCell(out, stats.perPriorityCode[code]);
        }
        // A station with no shown events has no first or last time; its cells stay empty, but are
        // still written to keep the columns in line.
        out += "<td class=\"time\">" + (stats.first ? m_clock.Text(*stats.first) : "") +
               "</td><td class=\"time\">" + (stats.last ? m_clock.Text(*stats.last) : "") +
               "</td><td>" + m_parts.BaselineCell(station.baseline) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
    // With 30 stations and 20 sections the note speaks of 20 stations and says that 10 more are
    // only in the table.
    if (m_sections.size() < m_report.stations.size()) {
        out += "<p class=\"left-out\">A section of their own for the " +
               GroupedNumber(m_sections.size()) +
               " stations with the most Fatal and Error events; " +
               GroupedNumber(m_report.stations.size() - m_sections.size()) +
               " more only in this table.</p>\n";
    }
}

// Draws one or several stations on a common axis. The counts are first moved to the page's time,
// then merged into buckets, and the drawing goes into the page or beside it according to the kind.
void CPageWriter::Timeline(const std::vector<const CStationReport*>& stations, size_t bucketCount) {
    std::vector<CTimelineCounts> inPageTime;
    // The reserve is needed, not just faster: timelines holds pointers to the elements of
    // inPageTime, and a vector growing in the loop would move them and leave the pointers
    // dangling.
    inPageTime.reserve(stations.size());
    std::vector<const CTimelineCounts*> timelines;
    for (const CStationReport* station : stations) {
        inPageTime.push_back(TimelineInUtc(station->timeline, m_report.header.timeBasis));
        timelines.push_back(&inPageTime.back());
    }
    const CTimelineBuckets buckets = MergedBuckets(timelines, bucketCount);
    std::string& out = m_page.html;
    // The prefix comes from the number of timelines so far, t1 for the first and t2 for the
    // second, so each drawing of a page has its own.
    const std::string prefix = "t" + std::to_string(m_page.timelines.size() + 1);
    // A division, not a figure: rich text takes a figure for a line of text.
    out += "<div class=\"timeline\">";
    if (m_kind == EReportPageKind::kBrowser) {
        out += TimelineSvg(buckets, m_axisClock, prefix, ESvgUse::kInline);
        // The entry is empty because the drawing is already in the page, but it must be added: the
        // next prefix is counted from this list.
        m_page.timelines.emplace_back();
    } else {
        // The image's name is made before the drawing is added, so its number is the index the
        // drawing gets in the list. Were the two swapped, the page would ask for the next drawing.
        out += "<img src=\"" + TimelineImageName(m_page.timelines.size()) +
               "\" width=\"760\" height=\"190\" alt=\"Timeline\">";
        m_page.timelines.push_back(TimelineSvg(buckets, m_axisClock, prefix, ESvgUse::kStandalone));
    }
    out += "</div>\n";
}

// The part of the page about all stations together. Its headings have the level the parts start
// with, since no section has set another one yet.
void CPageWriter::PlantSummary(const CPlantSummary& plant) {
    std::string& out = m_page.html;
    out += "<section class=\"plant\" id=\"plant\">\n<h2>Plant summary</h2>\n";
    std::array<uint64_t, 16> entries{};
    uint64_t allEntries = 0;
    // The totals come from every station, including those without a section of their own, because
    // the cards set the plant's shown events against them.
    for (const CStationReport& station : m_report.stations) {
        for (size_t code = 0; code < entries.size(); ++code) {
            entries[code] += station.entriesPerPriorityCode[code];
        }
        allEntries += station.entries;
    }
    bool readWhole = true;
    // One archived station of which only a part was read is enough to change the wording for all:
    // the total is then what was read, not what is archived. Stations without archive facts do not
    // count against it.
    for (const CStationReport& station : m_report.stations) {
        readWhole = readWhole && (!station.archived || station.archived->events == station.entries);
    }
    m_parts.Cards(out, plant.stats, entries,
                  !FromArchive() ? "in the files"
                  : readWhole    ? "archived"
                                 : "read");
    // No station is passed, so the repeats and the comparison with an earlier history, which
    // belong to one station, are left out.
    m_parts.KeyFacts(out, plant.stats, allEntries, nullptr);
    StationsTable();
    m_parts.Heading(out, "Events over time");
    std::vector<const CStationReport*> stations;
    for (const CStationReport& station : m_report.stations) {
        stations.push_back(&station);
    }
    Timeline(stations, m_report.limits.timelineBuckets);
    m_parts.TopCodes(out, plant.topCodes, m_report.limits.topCodes);
    std::vector<const CReportUnit*> units;
    std::vector<std::string> unitStations;
    // unit.station is an index into the report's stations. The two lists are filled in step, since
    // Units takes the name for row i from entry i. The names are escaped here and written there as
    // they are.
    for (const CPlantUnit& unit : plant.units) {
        units.push_back(&unit.unit);
        unitStations.push_back(StationName(m_report.stations[unit.station]));
    }
    m_parts.Units(out, units, unitStations, 0);
    std::vector<const CReportEvent*> events;
    std::vector<std::string> eventStations;
    uint64_t severe = 0;
    // The sum over all stations, not the length of the list below, so that RecentEvents can say
    // how many events the list leaves out.
    for (const CStationReport& station : m_report.stations) {
        severe += station.severeEvents;
    }
    for (const CPlantEvent& event : plant.recent) {
        events.push_back(&event.event);
        eventStations.push_back(StationName(m_report.stations[event.station]));
    }
    m_parts.RecentEvents(out, events, eventStations, severe);
    out += "</section>\n";
}

// Writes one station, either as a section among several or as the whole content of a page for a
// single one. The caller passes limits already adapted to the number of sections.
void CPageWriter::StationSection(size_t index, const CReportLimits& limits, bool ownSection) {
    std::string& out = m_page.html;
    const CStationReport& station = m_report.stations[index];
    const std::string id = std::to_string(index + 1);
    out += "<section class=\"" + std::string(ownSection ? "station" : "only") + "\" id=\"station-" +
           id + "\">\n";
    // For a single station the masthead has already given the title, source and history, so they
    // are written only where there are several.
    if (ownSection) {
        out += "<h2 class=\"station-title\">Station " + StationLabel(station) +
               "<span class=\"file\">" + HtmlCp1252(station.stationFile) + "</span></h2>\n";
        out += "<table class=\"facts\">\n";
        m_parts.FactRow(out, "Source", m_parts.SourceText(station.source));
        m_parts.FactRow(out, "History", m_parts.HistoryText(station));
        out += "</table>\n";
    }
    // Under a station's own h2 the parts go down to h3. The level stays set in m_parts until the
    // next call, so it must be set before the first heading of each section.
    m_parts.SetHeading(ownSection ? "h3" : "h2");
    m_parts.Heading(out, "Summary");
    m_parts.Cards(out, station.stats, station.entriesPerPriorityCode,
                  !station.archived                             ? "in the file"
                  : station.archived->events == station.entries ? "archived"
                                                                : "read");
    m_parts.KeyFacts(out, station.stats, station.entries, &station);
    m_parts.Heading(out, "Events over time");
    Timeline({&station}, limits.timelineBuckets);
    m_parts.TopCodes(out, station.topCodes, limits.topCodes);
    out += "<div class=\"grid2\">\n<div>\n";
    std::vector<const CReportUnit*> units;
    for (const CReportUnit& unit : station.units) {
        units.push_back(&unit);
    }
    // Two cuts add up: the units the report already left out and those over the limit here. With
    // 15 units in the list, a limit of 10 and 3 left out before, 10 are shown and 8 named as left
    // out.
    const size_t shownUnits = std::min(units.size(), limits.units);
    const size_t unitsLeftOut = station.unitsLeftOut + (units.size() - shownUnits);
    // Must follow the sum above, which still needs the full size.
    units.resize(shownUnits);
    m_parts.Units(out, units, {}, unitsLeftOut);
    out += "</div>\n<div>\n";
    m_parts.Tasks(out, station.tasks, limits.tasks, station.tasksLeftOut);
    out += "</div>\n</div>\n";
    std::vector<const CReportEvent*> events;
    // Takes the first events up to the limit. The full number of severe events goes to
    // RecentEvents beside them, for its note on how many are not listed.
    for (const CReportEvent& event : station.recent) {
        if (events.size() < limits.recentEvents) {
            events.push_back(&event);
        }
    }
    m_parts.RecentEvents(out, events, {}, station.severeEvents);
    m_parts.AnnotatedEvents(out, station.annotated, station.annotatedLeftOut);
    out += "</section>\n";
}

// Also closes main, body and html, which Head opened, so nothing may be appended after it.
void CPageWriter::Footer() {
    m_page.html += "<footer>Made by " + HtmlUtf8(m_report.header.program) + " on " +
                   HtmlUtf8(m_report.header.madeAt) +
                   (FromArchive() ? ". The page summarises what the archive shows under the "
                                    "filter; the events themselves are in the archive."
                                  : ". The page summarises what the event files show under "
                                    "the filter; the events themselves are in the files.") +
                   "</footer>\n</main>\n</body>\n</html>\n";
}

CReportPage CPageWriter::Write() {
    Head();
    Masthead();
    const size_t count = m_report.stations.size();
    // Chosen before the plant summary, because the table of stations in it links to the sections
    // and tells how many stations have none.
    m_sections = StationsWithSections(m_report.stations, m_report.limits);
    if (count > 1 && m_report.plant) {
        PlantSummary(*m_report.plant);
    }
    // The limits depend on how many sections there are, so they are worked out once, after the
    // choice, and hold for each of them.
    const CReportLimits limits = StationSectionLimits(m_report.limits, m_sections.size());
    for (const size_t station : m_sections) {
        StationSection(station, limits, count > 1);
    }
    Footer();
    // A member is not moved by itself on return; without the move the whole page and its drawings
    // would be copied.
    return std::move(m_page);
}

}  // namespace

// Counts from 0, as the list of timelines does. The page's image tags use this name, so whoever
// hands the drawings to the renderer must use it too.
std::string TimelineImageName(size_t index) {
    return "timeline-" + std::to_string(index) + ".svg";
}

CReportPage WriteReportPage(const CServiceReport& report, EReportPageKind kind) {
    return CPageWriter(report, kind).Write();
}

std::string ServiceReportHtml(const CServiceReport& report) {
    return WriteReportPage(report).html;
}

/*
 * Turns the pieces of a report into HTML: headings, tables, cards, facts and notes on what was
 * left out. The table methods append to the string they are given, while the text methods return a
 * fragment for a cell or a line. Each piece of outside text is escaped where it is put in, by the
 * function for its encoding, code page 1252 or UTF-8; values that arrive as finished HTML, such as
 * station names and fact values, are written unchanged. Event times go through m_clock so that
 * they agree across the page, and the heading level and the rich text setting are state the page
 * writer sets beforehand.
 */
#include "core/report/report_html_parts.h"

#include <algorithm>

#include "core/events/event_record.h"
#include "core/events/priority.h"
#include "core/report/html_text.h"
#include "core/report/report_style.h"
#include "core/text/format.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;

// The cards: the five levels, most severe first; the codes without a level
// together after them where there are any.
struct CCardLevel {
    const char* name;
    const char* cssClass;
    int code;  // -1: every code without a level
};
// The order is the order of the cards on the page. The class names are used as CSS classes and the
// names also as data-priority, so a change here must be matched by the style sheet and by whatever
// reads the attributes.
constexpr CCardLevel kCardLevels[] = {{"Fatal", "fatal", 14}, {"Error", "error", 11},
                                      {"Warn", "warn", 8},    {"Info", "info", 5},
                                      {"Debug", "debug", 2},  {"Unknown", "unknown", -1}};

// A level with a code takes that one count. For -1 the counts of all codes without a level are
// added up, so that events with such codes still show on the page.
uint64_t CountOfLevel(const std::array<uint64_t, 16>& perCode, int code) {
    if (code >= 0) {
        return perCode[static_cast<size_t>(code)];
    }
    uint64_t count = 0;
    for (unsigned c = 0; c < perCode.size(); ++c) {
        count += PriorityLevelOfCode(c) == kPrioUnknown ? perCode[c] : 0;
    }
    return count;
}

// Plain digits, for the data attributes that are to be read as numbers; text for the reader uses
// GroupedNumber.
std::string Count(uint64_t value) {
    return StrFormat("%llu", static_cast<unsigned long long>(value));
}

// Only a count of exactly 1 takes the singular: "1 event", but "0 events" and "1,200 events".
std::string Plural(uint64_t count, const char* one, const char* many) {
    return GroupedNumber(count) + " " + (count == 1 ? one : many);
}

// The text names the priority code itself, while the colour class comes from its severity class.
std::string Badge(unsigned priorityCode) {
    std::string name;
    AppendPriorityCodeText(name, priorityCode);
    return "<span class=\"badge " +
           std::string(kReportSeverityClasses[SeverityClassOfCode(priorityCode)]) + "\">" +
           HtmlCp1252(name) + "</span>";
}

std::string SeverityBadge(ESeverityClass severity) {
    return "<span class=\"badge " + std::string(kReportSeverityClasses[severity]) + "\">" +
           kReportSeverityNames[severity] + "</span>";
}

std::string CodeCell(unsigned code) {
    // At least four digits, filled with zeros: code 26 shows as 0x001A.
    return StrFormat("<span class=\"code\">0x%4.4X</span>", code);
}

std::string AddressText(uint16_t address) {
    std::string text;
    AppendAddressWordText(text, address);
    return text;
}

// A header row and the body's opening; the first column the station's where given.
void OpenTable(std::string& out, const char* cssClass, const std::string& attributes,
               bool withStation, std::initializer_list<const char*> headers) {
    // The class names, headers and attributes are written unescaped, so they must be fixed texts
    // of the program. The attributes must begin with a space, as those of TableAttributes do.
    // CloseTable ends what is opened here.
    out += "<table class=\"data " + std::string(cssClass) + "\"" + attributes + ">\n<thead><tr>";
    if (withStation) {
        out += "<th>Station</th>";
    }
    for (const char* header : headers) {
        // A header that begins with '#' is a column of numbers.
        if (header[0] == '#') {
            // The mark itself is skipped: "#Count" becomes a column headed Count, aligned like the
            // cells of NumberCell.
            out += "<th class=\"num\">" + std::string(header + 1) + "</th>";
        } else {
            out += "<th>" + std::string(header) + "</th>";
        }
    }
    out += "</tr></thead>\n<tbody>\n";
}

void CloseTable(std::string& out) {
    out += "</tbody>\n</table>\n";
}

void LeftOut(std::string& out, size_t count, const char* one, const char* many) {
    // Nothing is written for 0, so callers can pass their count without testing it.
    if (count > 0) {
        out += "<p class=\"left-out\">" + Plural(count, one, many) + " more, left out</p>\n";
    }
}

}  // namespace

std::string GroupedNumber(uint64_t value) {
    std::string digits = Count(value);
    // Works from the right, so an inserted comma never shifts a place still to come. 1234567 first
    // becomes 1234,567 and then 1,234,567; a number of up to three digits stays as it is.
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

std::string DurationText(int64_t micros) {
    // Under a minute the fraction matters, so 1,500,000 microseconds give "1.500 s". From a minute
    // on it is dropped by the whole division below.
    if (micros < 60 * kMicrosPerSecond) {
        return StrFormat("%.3f s", static_cast<double>(micros) / kMicrosPerSecond);
    }
    const int64_t seconds = micros / kMicrosPerSecond;
    const struct {
        int64_t size;
        const char* unit;
    } units[] = {{86400, "d"}, {3600, "h"}, {60, "min"}, {1, "s"}};
    std::string text;
    int parts = 0;
    int64_t rest = seconds;
    for (const auto& unit : units) {
        const int64_t count = rest / unit.size;
        rest %= unit.size;
        // The two largest parts say enough.
        if (parts == 2 || (count == 0 && parts == 0)) {
            continue;
        }
        // A 0 after the first part is not written but still takes its place below. 86,460 seconds
        // are 1 d, 0 h and 1 min, shown as "1 d" and not as "1 d 1 min".
        if (count != 0) {
            text += (text.empty() ? "" : " ") +
                    StrFormat("%lld %s", static_cast<long long>(count), unit.unit);
        }
        ++parts;
    }
    return text;
}

// Both ends are needed; without them there is no period to show. The result holds character
// references, so it is finished HTML and must not be escaped again.
std::string CHtmlParts::PeriodText(const CEventStats& stats) const {
    if (!stats.first || !stats.last) {
        return "No events shown";
    }
    return m_clock->Text(*stats.first) + " &#8211; " + m_clock->Text(*stats.last) + " &#183; " +
           Plural(stats.events, "event", "events");
}

std::string CHtmlParts::SourceText(const CReportSource& source) const {
    std::string text;
    switch (source.kind) {
        case EReportSourceKind::kFile:
            text = "file <span class=\"mono\">" + HtmlUtf8(source.where) + "</span>";
            break;
        case EReportSourceKind::kFetch:
            text = "fetched by FTP from " + HtmlUtf8(source.where);
            break;
        case EReportSourceKind::kArchive:
            text = "archive " + HtmlUtf8(source.where);
            break;
    }
    // The time of reading is added only where it is known.
    if (!source.loadedAt.empty()) {
        text += ", read " + HtmlUtf8(source.loadedAt);
    }
    return text;
}

// Says how much history stands behind the page. For a file this is the number of entries; for an
// archive it is the number of archived events, with the entries read beside it where the two
// differ, as in "1,200 events archived (300 read for the time range)".
std::string CHtmlParts::HistoryText(const CStationReport& station) const {
    std::string text = Plural(station.entries, "entry", "entries");
    if (station.archived) {
        const CArchivedStationFacts& archived = *station.archived;
        text = Plural(archived.events, "event", "events") + " archived";
        if (archived.events != station.entries) {
            text += " (" + GroupedNumber(station.entries) + " read for the time range)";
        }
    }
    // The span is that of all the entries read, not of the shown events, and is left out if either
    // end is missing.
    if (station.oldestEntry && station.newestEntry) {
        text += ", " + m_clock->Text(*station.oldestEntry) + " &#8211; " +
                m_clock->Text(*station.newestEntry);
    }
    if (station.archived) {
        text += "; " + Plural(station.archived->adds, "add", "adds") + ", " +
                Plural(station.archived->gaps, "gap", "gaps") + " open";
    }
    return text;
}

// The short form for the table of stations: without a baseline the cell is empty, and gaps only
// raise a warning here. Their details are in the station's own section, through GapAlerts.
std::string CHtmlParts::BaselineCell(const std::optional<CReportBaseline>& baseline) const {
    if (!baseline) {
        return "";
    }
    std::string text = GroupedNumber(baseline->newEvents) + " new";
    if (!baseline->gaps.empty()) {
        text += ", <strong>events may be lost</strong>";
    }
    return text;
}

// The level is the one last set with SetHeading. The text is not escaped, so it must be a fixed
// one.
void CHtmlParts::Heading(std::string& out, const char* text) const {
    out += "<" + m_heading + ">" + text + "</" + m_heading + ">\n";
}

// A browser takes widths and spacing from the style sheet and gets nothing here. The leading space
// separates the attributes from the class before them.
std::string CHtmlParts::TableAttributes() const {
    return m_richText ? " width=\"100%\" cellspacing=\"0\" cellpadding=\"3\"" : "";
}

// The value goes in as HTML, because some facts hold markup such as line breaks. The caller must
// have escaped the outside text in it.
void CHtmlParts::FactRow(std::string& out, const char* label, const std::string& value) const {
    out += "<tr><th>" + std::string(label) + "</th><td>" + value + "</td></tr>\n";
}

void CHtmlParts::NumberCell(std::string& out, uint64_t value) const {
    out += "<td class=\"num\">" + GroupedNumber(value) + "</td>";
}

// One card for each level, with the shown events against all entries of that level. ofWhat ends
// the small line below the number, as in "of 1,234 in the file", or "all archived" where every
// entry is shown.
void CHtmlParts::Cards(std::string& out, const CEventStats& stats,
                       const std::array<uint64_t, 16>& entriesPerCode, const char* ofWhat) const {
    out += "<table class=\"cards\"" +
           std::string(m_richText ? " width=\"100%\" cellspacing=\"5\" cellpadding=\"5\"" : "") +
           "><tr>\n";
    for (const CCardLevel& level : kCardLevels) {
        const uint64_t shown = CountOfLevel(stats.perPriorityCode, level.code);
        const uint64_t total = CountOfLevel(entriesPerCode, level.code);
        // The five levels keep their cards even at 0, so the row looks the same in every report.
        // The card of the unknown codes appears only if there are such entries, shown or not.
        if (level.code < 0 && shown == 0 && total == 0) {
            continue;
        }
        out += "<td class=\"card " + std::string(level.cssClass) + (shown == 0 ? " zero" : "") +
               "\" data-priority=\"" + level.name + "\" data-count=\"" + Count(shown) +
               "\" data-total=\"" + Count(total) + "\"><div class=\"label\">" + level.name +
               "</div><div class=\"n" + (shown == 0 ? " none" : "") + "\">" + GroupedNumber(shown) +
               "</div><div class=\"of\">" +
               (shown == total ? std::string("all ") + ofWhat
                               : "of " + GroupedNumber(total) + " " + ofWhat) +
               "</div></td>\n";
    }
    out += "</tr></table>\n";
}

// The main numbers as a list, each also in data attributes in a form that programs can read.
// station is null for the plant, which then gets only the shown events and the span.
void CHtmlParts::KeyFacts(std::string& out, const CEventStats& stats, uint64_t entries,
                          const CStationReport* station) const {
    out += "<ul class=\"keyfacts\">\n<li data-fact=\"shown\" data-count=\"" + Count(stats.events) +
           "\"><span class=\"k\">Events shown</span> <b>" + GroupedNumber(stats.events) +
           "</b> of " + GroupedNumber(entries) + "</li>\n";
    if (stats.first && stats.last) {
        // These two are made from the stored times directly and not through m_clock, so the
        // attributes keep the station's time even where the page shows UTC.
        std::string first, last;
        AppendIsoTime(first, *stats.first);
        AppendIsoTime(last, *stats.last);
        out += "<li data-fact=\"span\" data-first=\"" + first + "\" data-last=\"" + last +
               "\"><span class=\"k\">Span</span> <b>" +
               DurationText(std::max<int64_t>(
                   0, MicrosecondsOf(*stats.last) - MicrosecondsOf(*stats.first))) +
               "</b></li>\n";
    }
    if (station != nullptr) {
        out += "<li data-fact=\"repeats\" data-count=\"" + Count(station->repeatedEvents) +
               "\"><span class=\"k\">Repeats</span> <b>" + GroupedNumber(station->repeatedEvents) +
               "</b> " + (station->repeatedEvents == 1 ? "event" : "events") + " repeated, " +
               Plural(station->repetitions, "repetition", "repetitions") + "</li>\n";
    }
    // A pointer, so that no station and a station without a baseline are one case for the tests
    // below.
    const CReportBaseline* baseline =
        station != nullptr && station->baseline ? &*station->baseline : nullptr;
    if (baseline != nullptr) {
        out += "<li data-fact=\"new\" data-count=\"" + Count(baseline->newEvents) +
               "\" data-shown=\"" + Count(baseline->newShown) + "\"><span class=\"k\">New since " +
               HtmlUtf8(baseline->against) + "</span> <b>" + GroupedNumber(baseline->newEvents) +
               "</b> (" + GroupedNumber(baseline->newShown) + " shown)";
        // The number is optional: where it is not known nothing is said, which differs from a
        // known 0.
        if (baseline->vanished) {
            out += ", " + GroupedNumber(*baseline->vanished) + " no longer held";
        }
        if (!baseline->brought.empty()) {
            out += ", brought by " + HtmlUtf8(baseline->brought);
        }
        out += "</li>\n";
    }
    out += "</ul>\n";
    // Comes after the list is closed, because the alerts are paragraphs and a paragraph cannot
    // stand directly in a ul.
    if (baseline != nullptr) {
        GapAlerts(out, *baseline);
    }
    if (baseline != nullptr && !baseline->otherStation.empty()) {
        out += "<p class=\"note\">" + HtmlUtf8(baseline->against) +
               " is of another station or station file: " + HtmlCp1252(baseline->otherStation) +
               ".</p>\n";
    }
}

// One warning for each gap, put together from parts: how the gap was found, what happened to the
// station's history, the time that is missing and, for an archive, which add found it.
void CHtmlParts::GapAlerts(std::string& out, const CReportBaseline& baseline) const {
    for (const CReportGap& gap : baseline.gaps) {
        // Any kind other than a turned ring is worded as a history begun anew, so a new kind of
        // gap would need its own text here and in both branches below.
        const bool turned = gap.kind == EReportGap::kRingTurned;
        out += "<p class=\"alert\" data-fact=\"gap\"><strong>Events may be lost.</strong> ";
        // A file compared now, or a gap an add found and the archive kept.
        if (gap.seenAt.empty()) {
            out += "This history shares no event with " + HtmlUtf8(baseline.against) + ": " +
                   (turned ? "the station's ring turned"
                           : "the station's history began anew (cleared)") +
                   " after the earlier history's newest event";
        } else {
            out += std::string("The archive recorded a gap: ") +
                   (turned ? "the station's ring turned"
                           : "the station's history began anew (cleared)") +
                   " between two adds";
        }
        // The missing time is named only if both its ends are known; the warning stands without
        // it.
        if (gap.from && gap.to) {
            out += ", so whatever happened between " + m_clock->Text(*gap.from) + " and " +
                   m_clock->Text(*gap.to) + " is missing";
        }
        if (!gap.seenAt.empty()) {
            out += " (found by the add of " + HtmlUtf8(gap.seenAt) + ")";
        }
        out += ".</p>\n";
    }
    // The gaps are bounded as the other lists are, so the number left out is told along with where
    // to find them all.
    if (baseline.gapsLeftOut > 0) {
        out += "<p class=\"left-out\">" + Plural(baseline.gapsLeftOut, "gap", "gaps") +
               " more in the period, left out (archive gaps lists every one)</p>\n";
    }
}

// Takes the first codes up to the limit, so the list must come sorted with the most frequent
// first. An empty list still gets its heading, with a sentence in place of the table.
void CHtmlParts::TopCodes(std::string& out, const std::vector<CReportCode>& codes,
                          size_t limit) const {
    Heading(out, "Most frequent event codes");
    if (codes.empty()) {
        out += "<p class=\"empty\">No event codes to list.</p>\n";
        return;
    }
    OpenTable(out, "codes", TableAttributes(), false,
              {"Code", "Event", "Priority", "#Count", "First", "Last"});
    for (size_t i = 0; i < codes.size() && i < limit; ++i) {
        const CReportCode& code = codes[i];
        // Either text is enough for the second row. The class on the first row marks that another
        // one belongs to it.
        const bool hasAdvice = !code.advice.cause.empty() || !code.advice.remedy.empty();
        out += "<tr" + std::string(hasAdvice ? " class=\"has-more\"" : "") + " data-code=\"" +
               Count(code.code) + "\" data-count=\"" + Count(code.count) + "\"><td>" +
               CodeCell(code.code) + "</td><td>" + HtmlCp1252(code.text) + "</td><td>" +
               Badge(code.times.worstPriority) + "</td>";
        NumberCell(out, code.count);
        out += "<td class=\"time\">" + m_clock->Text(code.times.first) +
               "</td><td class=\"time\">" + m_clock->Text(code.times.last) + "</td></tr>\n";
        if (hasAdvice) {
            // The empty cell under the code and the five spanned ones make up the table's six
            // columns. A new column must be added to the span too.
            out += "<tr class=\"advice\"><td></td><td colspan=\"5\">";
            if (!code.advice.cause.empty()) {
                out += "<b>Cause:</b> " + HtmlCp1252(code.advice.cause) + " ";
            }
            if (!code.advice.remedy.empty()) {
                out += "<b>Remedy:</b> " + HtmlCp1252(code.advice.remedy);
            }
            out += "</td></tr>\n";
        }
    }
    CloseTable(out);
}

// stations is either empty, which leaves out the station column, or holds one finished HTML name
// for each unit, in the same order. The units are already cut to the limit, and leftOut says how
// many are missing.
void CHtmlParts::Units(std::string& out, const std::vector<const CReportUnit*>& units,
                       const std::vector<std::string>& stations, size_t leftOut) const {
    Heading(out, "Addresses with the most Fatal and Error events");
    if (units.empty()) {
        out += "<p class=\"empty\">No Fatal or Error events.</p>\n";
        return;
    }
    const bool withStation = !stations.empty();
    OpenTable(out, "units", TableAttributes(), withStation,
              {"Address", "#Fatal", "#Error", "#All", "Last"});
    for (size_t i = 0; i < units.size(); ++i) {
        const CReportUnit& unit = *units[i];
        out += StrFormat("<tr data-address=\"0x%4.4X\">", static_cast<unsigned>(unit.address));
        if (withStation) {
            out += "<td>" + stations[i] + "</td>";
        }
        out += "<td>" + HtmlCp1252(unit.text) + "</td>";
        NumberCell(out, unit.counts.fatal);
        NumberCell(out, unit.counts.error);
        NumberCell(out, unit.counts.events);
        // The time is that of the newest Fatal or Error event, not of the newest event at the
        // address, and the cell stays empty where there is none.
        out += "<td class=\"time\">" +
               (unit.counts.lastSevere ? m_clock->Text(*unit.counts.lastSevere) : "") +
               "</td></tr>\n";
    }
    CloseTable(out);
    LeftOut(out, leftOut, "address", "addresses");
}

// Unlike Units, this applies the limit itself.
void CHtmlParts::Tasks(std::string& out, const std::vector<CReportTask>& tasks, size_t limit,
                       size_t leftOut) const {
    Heading(out, "Tasks");
    if (tasks.empty()) {
        out += "<p class=\"empty\">No events shown.</p>\n";
        return;
    }
    OpenTable(out, "tasks", TableAttributes(), false,
              {"Id", "Task", "#Events", "#Fatal", "#Error"});
    const size_t shown = std::min(tasks.size(), limit);
    for (size_t i = 0; i < shown; ++i) {
        const CReportTask& task = tasks[i];
        out += StrFormat("<tr data-task=\"%u\"><td class=\"code\">0x%2.2X</td><td>", task.id,
                         task.id) +
               HtmlCp1252(task.name) + "</td>";
        NumberCell(out, task.events);
        NumberCell(out, task.severe.fatal);
        NumberCell(out, task.severe.error);
        out += "</tr>\n";
    }
    CloseTable(out);
    // What the limit cuts here is added to what the report had left out: 25 tasks with a limit of
    // 20 and 4 left out before give "9 tasks more, left out".
    LeftOut(out, leftOut + (tasks.size() - shown), "task", "tasks");
}

// Each event takes two rows, the first with its columns and the second with the decoded address
// and any additional info. stations works as in Units. severe is the number of all such events,
// listed or not.
void CHtmlParts::RecentEvents(std::string& out, const std::vector<const CReportEvent*>& events,
                              const std::vector<std::string>& stations, uint64_t severe) const {
    Heading(out, "Most recent Fatal and Error events");
    if (events.empty()) {
        out += "<p class=\"empty\">No Fatal or Error events.</p>\n";
        return;
    }
    const bool withStation = !stations.empty();
    // The second row spans the whole table: six columns, or seven with the station's. The number
    // must follow the headers below.
    const int columns = withStation ? 7 : 6;
    OpenTable(out, "recent", TableAttributes(), withStation,
              {"Time", "Priority", "Address", "Event", "Task", "#Rep"});
    for (size_t i = 0; i < events.size(); ++i) {
        const CReportEvent& event = *events[i];
        const CEventDetails& details = event.details;
        // These values are looked up by label, so the labels must be written exactly as the
        // details have them.
        const std::string& task = DetailValue(details, "Task");
        const std::string& repeat = DetailValue(details, "Repeat");
        const std::string& infoKind = DetailValue(details, "Additional info");
        out += "<tr class=\"has-more\">";
        if (withStation) {
            out += "<td>" + stations[i] + "</td>";
        }
        // With milliseconds, unlike the other tables, since severe events often follow each other
        // within one second.
        out += "<td class=\"time\">" + m_clock->Text(event.time, true) + "</td><td>" +
               SeverityBadge(event.severity) + "</td><td>" +
               HtmlCp1252(AddressText(event.address)) + "</td><td>" + CodeCell(event.code) + " " +
               HtmlCp1252(event.text) + "</td><td>" + HtmlCp1252(task) + "</td><td class=\"num\">" +
               HtmlCp1252(repeat) + "</td></tr>\n";
        // This cell is opened for every event and closed after the additional info, whether there
        // is any or not.
        out += "<tr class=\"more\"><td colspan=\"" + std::to_string(columns) + "\">" +
               HtmlCp1252(DecodedAddressText(event.address));
        // The dump decides whether there is additional info at all, even where the text is shown
        // in its place.
        if (!details.hexDump.empty()) {
            out += " &#183; Additional info (" + HtmlCp1252(infoKind) + ")";
            // Bytes read best as the dump; characters as the text they are
            // (a control character among them shown as such).
            if (event.infoIsHex) {
                out += ":<pre class=\"hex\">";
                // The line ends count here: inside pre they keep the rows of the dump apart.
                for (const std::string& line : details.hexDump) {
                    out += HtmlCp1252(line) + "\n";
                }
                out += "</pre>";
            } else {
                out += ": <span class=\"addinfo\">" + HtmlCp1252(details.addInfo) + "</span>";
            }
        }
        out += "</td></tr>\n";
    }
    CloseTable(out);
    // With 32 events listed of 500 the note reads "The newest 32 of 500 Fatal and Error events.";
    // where all are listed it is left out.
    if (severe > events.size()) {
        out += "<p class=\"left-out\">The newest " + GroupedNumber(events.size()) + " of " +
               GroupedNumber(severe) + " Fatal and Error events.</p>\n";
    }
}

// Without marked events the whole part is missing, heading included, since most readers need not
// be told that nothing was marked.
void CHtmlParts::AnnotatedEvents(std::string& out, const std::vector<CReportAnnotated>& events,
                                 size_t leftOut) const {
    if (events.empty()) {
        return;
    }
    Heading(out, "Bookmarks, notes and acknowledgements");
    OpenTable(out, "annotated", TableAttributes(), false,
              {"Time", "Priority", "Event", "Bookmark", "Note", "Acknowledged"});
    for (const CReportAnnotated& event : events) {
        const CEventAnnotation& annotation = event.annotation;
        out += "<tr><td class=\"time\">" + m_clock->Text(event.time, true) + "</td><td>" +
               SeverityBadge(event.severity) + "</td><td>" + CodeCell(event.code) + " " +
               HtmlCp1252(event.text) + "</td><td>" + (annotation.bookmark ? "&#9733;" : "") +
               "</td><td>" + HtmlUtf8(annotation.note);
        // The writer and time are added only to a note that exists and whose writer is known. The
        // time is written in UTC by AnnotationUtcText and does not go through m_clock, as it is
        // not a station's time.
        if (!annotation.note.empty() && !annotation.noteBy.empty()) {
            out += " <span class=\"file\">(" + HtmlUtf8(annotation.noteBy) + ", " +
                   HtmlUtf8(AnnotationUtcText(annotation.noteAt)) + ")</span>";
        }
        out += "</td><td>";
        // The cell stays empty for an event nobody has acknowledged.
        if (annotation.acknowledged) {
            out += HtmlUtf8(annotation.acknowledged->by) + ", " +
                   HtmlUtf8(AnnotationUtcText(annotation.acknowledged->at));
        }
        out += "</td></tr>\n";
    }
    CloseTable(out);
    LeftOut(out, leftOut, "marked event", "marked events");
}

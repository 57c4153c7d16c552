#pragma once
// The pieces of the report's page that a station's section and the plant
// summary share: the facts of the masthead, the cards of the priorities, the
// key facts, and the compact tables. Each writes valid markup whole (every
// element it opens it closes), every text escaped.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/events/event_stats.h"
#include "core/report/report_clock.h"
#include "core/report/service_report.h"

class CHtmlParts {
  public:
    explicit CHtmlParts(const CReportClock& clock) : m_clock(&clock) {}

    // The level of the tables' headings: "h2" on a page of one station,
    // "h3" in a station's section and the plant summary.
    void SetHeading(std::string tag) { m_heading = std::move(tag); }
    // Tables sized by their attributes, for a renderer of rich text.
    void SetRichText(bool richText) { m_richText = richText; }
    // The attributes of a data table's element (" width=..." or nothing).
    std::string TableAttributes() const;
    void Heading(std::string& out, const char* text) const;

    // "2013/09/16 06:00:01 – 2013/09/17 17:10:45 · 62 events".
    std::string PeriodText(const CEventStats& stats) const;
    std::string SourceText(const CReportSource& source) const;
    // What the file holds, shown or not: entries and their span.
    std::string HistoryText(const CStationReport& station) const;
    std::string BaselineCell(const std::optional<CReportBaseline>& baseline) const;

    // label is the page's own text; value is markup made of escaped texts.
    void FactRow(std::string& out, const char* label, const std::string& value) const;
    void NumberCell(std::string& out, uint64_t value) const;

    // The priorities as cards, most severe first: the shown count of each,
    // and the count of every entry beside it ("of 3 in the file").
    void Cards(std::string& out, const CEventStats& stats,
               const std::array<uint64_t, 16>& entriesPerCode, const char* ofWhat) const;
    // Shown and total, the span, the repeats; and with a station, what is
    // new since its earlier history and whether events may be lost.
    void KeyFacts(std::string& out, const CEventStats& stats, uint64_t entries,
                  const CStationReport* station) const;

    // Where events may be lost: each gap of the baseline with its place.
    void GapAlerts(std::string& out, const CReportBaseline& baseline) const;

    void TopCodes(std::string& out, const std::vector<CReportCode>& codes, size_t limit) const;
    // stations: the station of each unit (the plant's list), or empty.
    void Units(std::string& out, const std::vector<const CReportUnit*>& units,
               const std::vector<std::string>& stations, size_t leftOut) const;
    void Tasks(std::string& out, const std::vector<CReportTask>& tasks, size_t limit,
               size_t leftOut) const;
    void RecentEvents(std::string& out, const std::vector<const CReportEvent*>& events,
                      const std::vector<std::string>& stations, uint64_t severe) const;
    // The events users marked; nothing at all where there are none.
    void AnnotatedEvents(std::string& out, const std::vector<CReportAnnotated>& events,
                         size_t leftOut) const;

  private:
    const CReportClock* m_clock;
    std::string m_heading = "h3";
    bool m_richText = false;
};

// "1,234,567".
std::string GroupedNumber(uint64_t value);
// "1 d 11 h", "12 min 5 s", "0.880 s".
std::string DurationText(int64_t micros);

#pragma once
// The service report an engineer hands over after a visit: for each station
// what its history shows under the query (the events by priority, their
// span and repeats, the events over time, the most frequent event codes, the
// modules and signals with the most Fatal and Error events, the tasks, the
// newest Fatal and Error events in full) and, given an earlier history of
// it, what is new since then and whether events may have been lost between.
// Several stations get a plant summary on top. The model holds values only;
// the HTML page is written from it (report_html.h), and so is the desktop
// program's printout.
//
// Texts are code page 1252 where they come from the station or the
// catalogue (as the list shows them) and UTF-8 where they come from this
// machine (paths, names, times of day); each field says which.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_annotation.h"
#include "core/events/event_list.h"
#include "core/events/event_stats.h"
#include "core/events/station_time.h"
#include "core/events/timeline_counts.h"
#include "core/report/report_gatherer.h"
#include "core/view/event_details.h"

enum class EReportSourceKind { kFile, kFetch, kArchive };

struct CReportSource {
    EReportSourceKind kind = EReportSourceKind::kFile;
    std::string where;     // UTF-8: the file's path, the station fetched from, the archive
    std::string loadedAt;  // UTF-8: when the bytes were read or fetched; empty: not known
};

// What the catalogue says of an event code beyond its text, where it says
// anything (code page 1252; empty: nothing).
struct CCodeAdvice {
    std::string cause;
    std::string remedy;
};
// The cause and remedy of an event code where another source than the
// catalogue's snapshot gives them. Empty: the snapshot's, where the catalogue
// has them (a code without either gets no room on the page).
using CAdviceLookup = std::function<CCodeAdvice(unsigned eventCode)>;

// How much each list of a station holds. The page summarises: however many
// events there are, no list grows beyond these.
struct CReportLimits {
    size_t topCodes = 10;
    size_t units = 10;
    size_t tasks = 12;
    size_t recentEvents = 10;
    size_t timelineBuckets = 96;
    size_t annotatedEvents = 50;
    // Stations with a section of their own. Of a plant of more, those with
    // the most Fatal and Error events get one; the plant's table lists every
    // station. A page of many stations stays one to send and to read.
    size_t stationSections = 16;
};
// The limits of each station's section when count sections share a page:
// shorter lists, so a plant of many stations still makes a page to read.
CReportLimits StationSectionLimits(const CReportLimits& limits, size_t count);

struct CReportCode {
    unsigned code = 0;
    uint64_t count = 0;
    CReportCodeTimes times;
    std::string text;  // code page 1252
    CCodeAdvice advice;
};

struct CReportUnit {
    uint16_t address = 0;  // the unit's address word (ReportUnitAddress)
    std::string text;      // code page 1252: as the "Adr" column shows it
    CReportUnitCounts counts;
};

struct CReportTask {
    uint8_t id = 0;
    std::string name;  // code page 1252
    uint64_t events = 0;
    CReportTaskCounts severe;
};

struct CReportEvent {
    ESeverityClass severity = kSeverityOther;
    CStationTime time;
    unsigned code = 0;
    uint16_t address = 0;
    std::string text;  // code page 1252: the catalogue's text of the code
    bool infoIsHex = false;
    // Every field as the details pane shows it (code page 1252).
    CEventDetails details;
};

// An event a user bookmarked, wrote a note for or acknowledged.
struct CReportAnnotated {
    ESeverityClass severity = kSeverityOther;
    CStationTime time;
    unsigned code = 0;
    std::string text;  // code page 1252: the catalogue's text of the code
    CEventAnnotation annotation;
};

// Why events may be missing between an earlier history and this one.
enum class EReportGap {
    kRingTurned,      // this ring had wrapped: its oldest events were overwritten
    kStationCleared,  // this ring began anew at slot 1
};

// Where events may be lost: after the newest event of one history (or of
// the archive's events before the gap), before the oldest of the next.
struct CReportGap {
    EReportGap kind = EReportGap::kRingTurned;
    std::optional<CStationTime> from;
    std::optional<CStationTime> to;
    std::string seenAt;  // UTF-8: when the archive found it; empty: found by this comparison
};

// A gap of a file's comparison, or the gaps an archive recorded in the
// period: at most this many are listed, the rest counted.
inline constexpr size_t kReportGapsListed = 5;

// This history against an earlier one of the station (a file saved at an
// earlier visit, or the archive's previous add).
struct CReportBaseline {
    std::string against;  // UTF-8: what it was compared with
    // UTF-8: which add of the archive brought the new events, when and from
    // where ("the last add (2026-03-02 10:12:00, file visit.bin)"); empty for a file.
    std::string brought;
    uint64_t newEvents = 0;  // this history's events the earlier one lacks, shown or not
    uint64_t newShown = 0;   // of them what the query shows
    // The earlier history's events this one no longer holds; none where
    // nothing can vanish (the archive keeps every event).
    std::optional<uint64_t> vanished;
    // Where events may be lost. A file: the two share no event and this one
    // begins at or after the earlier one's newest event. An archive: the
    // gaps it recorded (a load that shared nothing began after its newest
    // event) that touch the period.
    std::vector<CReportGap> gaps;
    size_t gapsLeftOut = 0;
    // The earlier history is of another station or station file: which one
    // (code page 1252); empty when it is the same.
    std::string otherStation;
};

// An archived station beyond what was read of it.
struct CArchivedStationFacts {
    uint64_t events = 0;  // every event the archive holds of it
    uint64_t adds = 0;
    uint64_t gaps = 0;  // open now, in any period
};

struct CStationReport {
    std::string station;      // code page 1252: the address, as "IP Adr" shows it
    std::string name;         // UTF-8: the station's name where one is given; empty: none
    std::string stationFile;  // code page 1252: the station file the header names
    CReportSource source;

    // Every entry of the history, shown or not.
    uint64_t entries = 0;
    std::array<uint64_t, 16> entriesPerPriorityCode{};
    std::optional<CStationTime> oldestEntry;
    std::optional<CStationTime> newestEntry;

    // What the query shows (the statistics without their time stamps: the
    // timeline holds the events over time).
    CEventStats stats;
    CTimelineCounts timeline;
    uint64_t repeatedEvents = 0;
    uint64_t repetitions = 0;

    std::vector<CReportCode> topCodes;
    // Every event code's first and last time (CodeTimes of the gatherer),
    // for a plant's list of codes over several stations.
    std::vector<CReportCodeTimes> codeTimes;
    std::vector<CReportUnit> units;  // with Fatal or Error events, most first
    size_t unitsLeftOut = 0;
    std::vector<CReportTask> tasks;  // by events, most first
    size_t tasksLeftOut = 0;
    std::vector<CReportEvent> recent;  // the newest Fatal and Error events, newest first
    uint64_t severeEvents = 0;
    // The shown events users marked, newest first, and how many more there were.
    std::vector<CReportAnnotated> annotated;
    size_t annotatedLeftOut = 0;

    std::optional<CReportBaseline> baseline;
    // Set for a station of an archive: entries counts the events read (the
    // query's time range), these every one the archive holds.
    std::optional<CArchivedStationFacts> archived;
};

// What one station's section is made from besides the counts of its walk
// and the rows that walk listed (for the details of the newest severe
// events): where the history came from and how long the lists may be. The
// writer shortens the lists further where several stations share a page.
struct CStationReportInput {
    std::string station;
    std::string name;
    std::string stationFile;
    CReportSource source;
    CReportLimits limits;
    CAdviceLookup advice;
    // The users' annotations of the history's entries by slot; none: null.
    const CSlotAnnotations* annotations = nullptr;
};

CStationReport MakeStationReport(CReportGatherer&& gathered, const CEventList& rows,
                                 CStationReportInput input);

// How the page gives a time. The station's clock has no zone: its times are
// shown as it wrote them, unless the zone is known.
struct CReportTimeBasis {
    std::string name = "station time (the station's clock has no time zone)";  // UTF-8
    // A station time as UTC microseconds from 1970, once the station's zone
    // is known (none for a stored time that is no time); empty: every time
    // stays the station's.
    std::function<std::optional<int64_t>(const CStationTime&)> toUtc;
};

struct CReportHeader {
    std::string madeAt;     // UTF-8: when the report was made
    std::string program;    // UTF-8: the program and its version
    std::string catalogue;  // UTF-8: which catalogue gave the texts
    // The query as lines ("Priority: Error, Fatal"), code page 1252; empty:
    // no filter (Debug events stay hidden as the list hides them).
    std::vector<std::string> filter;
    CReportTimeBasis timeBasis;
};

// Several stations together: what the plant summary shows on top.
struct CPlantUnit {
    size_t station = 0;  // index into the report's stations
    CReportUnit unit;
};
struct CPlantEvent {
    size_t station = 0;
    CReportEvent event;
};
struct CPlantSummary {
    CEventStats stats;  // every station's shown events
    std::vector<CReportCode> topCodes;
    std::vector<CPlantUnit> units;
    std::vector<CPlantEvent> recent;
};

// The texts of the codes come from the snapshot (the stations share one
// catalogue); the lists take the first of each station's, so they hold what
// one list over all the events would.
CPlantSummary MakePlantSummary(const std::vector<CStationReport>& stations,
                               const CEventTextSnapshot& texts, const CAdviceLookup& advice,
                               const CReportLimits& limits);

// Which stations get a section of their own (their indices, in the
// stations' order): every one up to limits.stationSections, of more those
// with the most Fatal, then Error, then shown events.
std::vector<size_t> StationsWithSections(const std::vector<CStationReport>& stations,
                                         const CReportLimits& limits);

struct CServiceReport {
    CReportHeader header;
    std::vector<CStationReport> stations;
    // Set for several stations.
    std::optional<CPlantSummary> plant;
    CReportLimits limits;
};

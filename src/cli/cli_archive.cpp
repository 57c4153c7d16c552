/*
 * Declares the archive subcommands and carries out the one that was parsed, on an archive opened
 * once for it. RunArchive checks what it can before opening, then hands the archive to one Run
 * function, whose return value becomes the exit status. Listings are built in memory as rows or
 * JSON Lines and written in one go, while adding prints a line per file as it proceeds. Failures
 * go through ReportFailure or Usage, and the result of writing to standard output is part of the
 * status too.
 */
#include "cli/cli_archive.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/cli_archived_history.h"
#include "cli/cli_history.h"
#include "cli/cli_merged.h"
#include "cli/cli_options.h"
#include "cli/cli_report.h"
#include "core/archive/archive_messages.h"
#include "core/archive/archive_open.h"
#include "core/archive/archive_time.h"
#include "core/events/event_history.h"
#include "core/events/station_time.h"
#include "core/events/station_zone.h"
#include "core/files/file_messages.h"
#include "core/text/cp1252.h"
#include "core/text/format.h"
#include "core/text/time_text.h"
#include "core/view/data_lines.h"

namespace {

// The width of the widest station address, "255.255.255.255".
constexpr size_t kAddressWidth = 15;

// A text wider than the column is returned whole, never cut: a long name shifts the rest of its
// line but stays readable.
std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string RightAligned(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The cast makes the argument match %lld on platforms where int64_t is a plain long.
std::string Count(int64_t value) {
    return StrFormat("%lld", static_cast<long long>(value));
}

// The widths of a table's columns from its texts (header included).
std::vector<size_t> WidthsOf(const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const std::vector<std::string>& row : rows) {
        // Rows may differ in length: the list grows to the longest row seen so far and never
        // shrinks, and new columns start at width 0.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (size_t i = 0; i < row.size(); ++i) {
            widths[i] = std::max(widths[i], row[i].size());
        }
    }
    return widths;
}

// Two blanks between columns; numbers (right) where rightAligned says so.
std::string TableText(const std::vector<std::vector<std::string>>& rows,
                      const std::vector<bool>& rightAligned) {
    const std::vector<size_t> widths = WidthsOf(rows);
    std::string text;
    for (const std::vector<std::string>& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            // Columns past the end of rightAligned are left-aligned, so an empty list means a
            // table of texts only.
            const bool right = i < rightAligned.size() && rightAligned[i];
            const bool last = i + 1 == row.size();
            // A left-aligned last column gets no padding, which keeps trailing blanks out of the
            // output. A right-aligned one is padded even when last, because its blanks come first.
            line += right  ? RightAligned(row[i], widths[i])
                    : last ? row[i]
                           : Padded(row[i], widths[i]);
            if (!last) {
                line += "  ";
            }
        }
        text += line + "\n";
    }
    return text;
}

// Turns the outcome of writing into an exit status. The flush is needed because buffered output
// may fail only when it really leaves the process, for example on a full disk; without it such a
// loss would end in status 0.
int Written(bool written) {
    if (written && std::fflush(stdout) == 0) {
        return 0;
    }
    return ReportFailure(WriteFileError(kStandardOutputName),
                         {kStandardOutputPath, kStandardOutputName}, {kStandardOutputName});
}

// "2013/09/17 17:10:45" of an archived event, from its stored record.
std::string EventTimeText(CEventArchive& archive, const CStationRecord& station,
                          const CArchivedEventKey& key, bool iso) {
    const CResult<std::vector<uint8_t>> bytes = archive.EventBytes(station, key);
    // An event that can't be read, or whose record is shorter than the 16 bytes of a slot, gives
    // an empty text instead of failing the whole listing.
    if (!bytes || bytes->size() < 16) {
        return "";
    }
    const CStationTime time = StationTimeOfSlot(bytes->data());
    if (!iso) {
        return ListTimeText(time);
    }
    std::string text;
    AppendIsoTime(text, time);
    return text;
}

// A real time (UTC microseconds) as this machine's local time.
std::string LocalTimeText(int64_t micros) {
    // The division drops the fraction of the second: 1,500,000 microseconds become second 1.
    return FormatLocalTime(micros / 1'000'000, "%Y-%m-%d %H:%M:%S");
}

std::string UtcTimeText(int64_t micros) {
    return FormatUtcTime(micros / 1'000'000);
}

// Wrong arguments end the command before any file is added. After that each file stands alone: one
// that fails is reported and the next is still tried, so the archive may have gained events even
// when the status is not 0.
int RunAdd(CEventArchive& archive, const CArchiveOptions& options, const std::string& usage) {
    if (!options.station.empty() && !IsValidStationName(options.station)) {
        return Usage(InvalidStationName(), usage);
    }
    CResult<std::vector<CCliFile>> inputs = InputFilesOf(options.files);
    if (!inputs) {
        return Usage(inputs.Status(), usage);
    }
    // Each line as soon as its file is added: a long list shows its progress.
    size_t fileWidth = 4;
    // Lines are printed before the later results are known, so TableText can't measure them. The
    // widths have to be settled here from what is known in advance; 4 is the length of the heading
    // "File".
    for (const CCliFile& input : inputs.Value()) {
        fileWidth = std::max(fileWidth, ShownText(input.shown).size());
    }
    // Without --station the name comes from the file's header and is known only after the add,
    // hence room for the longest address. A longer name given by the user widens the column.
    const size_t stationWidth = std::max(kAddressWidth, options.station.size());
    const auto line = [&](const std::string& file, const std::string& station,
                          const std::string& events, const std::string& fresh,
                          const std::string& gap) {
        std::string text = Padded(file, fileWidth) + "  " + Padded(station, stationWidth) + "  " +
                           RightAligned(events, 8) + "  " + RightAligned(fresh, 8);
        // The gap comes last and is left out with its separator when empty, so a file without one
        // ends its line at the count of new events.
        return text + (gap.empty() ? "" : "  " + gap) + "\n";
    };
    bool written = WriteToStdout(line("File", "Station", "Events", "New", "Gap"));
    int status = 0;
    for (const CCliFile& input : inputs.Value()) {
        CEventHistory history;
        ChooseLocalFile(history, input.path);
        CNoProgress progress;
        CStatus loaded = LoadEventFile(history, progress);
        // A failed load is passed on as the result of the add, so the branch below reports both
        // kinds of failure and the archive is not touched for a file that didn't load.
        CResult<CAddOutcome> added =
            loaded ? archive.Add(history.buffer, FileAddSourceOf(input), options.station)
                   : CResult<CAddOutcome>(loaded);
        if (!added) {
            // Brings out the lines of the earlier files before the failure is reported, which
            // keeps the order when both end up on one terminal.
            std::fflush(stdout);
            // A later success doesn't reset the status; with several failures the last one decides
            // it.
            status = ReportFailure(added.Status(), input, NamedFiles(input));
            continue;
        }
        const std::string gap = GapTextOf(added.Value());
        // The earlier outcome is tested last on purpose: each line is still attempted after a
        // failed write, and once written is false it stays false. The flush makes the line visible
        // before the next file is loaded.
        written = WriteToStdout(line(ShownText(input.shown), ShownText(added->station),
                                     Count(added->entries), Count(added->newEvents), gap)) &&
                  std::fflush(stdout) == 0 && written;
    }
    // Lost output outranks the status of the files.
    if (!written) {
        return Written(false);
    }
    return status;
}

// The stations (all, or the one named) as a table or as JSON Lines; a
// column Zone where any of them has a zone.
int RunStations(CEventArchive& archive, const CArchiveOptions& options,
                const std::string& only = {}) {
    CResult<std::vector<CStationRecord>> stations = archive.Stations();
    if (!stations) {
        return ReportFailure(stations.Status(), {options.archive, options.archive}, {});
    }
    // A name that matches nothing would leave a table of headings alone. RunStation therefore
    // looks for the station before it lists it.
    std::erase_if(stations.Value(), [&only](const CStationRecord& station) {
        return !only.empty() && station.name != only;
    });
    // Decided after the filter: a single station shows the column only if it has a zone itself.
    const bool zones =
        std::any_of(stations->begin(), stations->end(),
                    [](const CStationRecord& station) { return station.zone.has_value(); });
    std::string out;
    std::vector<std::vector<std::string>> rows = {
        {"Station", "Address", "Events", "First", "Last", "Last add", "Adds", "Gaps"}};
    if (zones) {
        rows.front().push_back("Zone");
    }
    for (const CStationRecord& station : stations.Value()) {
        // A station without events has no first or last event to look up. The table leaves both
        // cells blank, JSON Lines say null.
        const bool any = station.events > 0;
        const std::string first =
            any ? EventTimeText(archive, station, station.first, options.jsonl) : "";
        const std::string last =
            any ? EventTimeText(archive, station, station.last, options.jsonl) : "";
        if (!options.jsonl) {
            rows.push_back({ShownText(station.name), station.address, Count(station.events), first,
                            last, LocalTimeText(station.lastAddAt), Count(station.adds),
                            Count(station.gaps)});
            if (zones) {
                // The dash keeps the row as long as the header when another station brought the
                // column in.
                rows.back().push_back(station.zone ? ShownText(*station.zone) : "-");
            }
            continue;
        }
        out += "{\"station\":";
        AppendJsonString(out, Utf8ToCp1252(station.name));
        out += ",\"address\":";
        AppendJsonString(out, station.address);
        out += ",\"events\":" + Count(station.events);
        // The quotes are put on by hand, as the text is a formatted time with nothing to escape.
        out += ",\"first\":" + (any ? "\"" + first + "\"" : std::string("null"));
        out += ",\"last\":" + (any ? "\"" + last + "\"" : std::string("null"));
        // JSON Lines give the time of the last add in UTC, so that they don't depend on the
        // machine's time zone; the table shows local time.
        out += ",\"last_add\":\"" + UtcTimeText(station.lastAddAt) + "\"";
        out += ",\"adds\":" + Count(station.adds) + ",\"gaps\":" + Count(station.gaps);
        // The key is left out, not null, for a station without a zone, so a reader has to treat it
        // as optional.
        if (station.zone) {
            out += ",\"zone\":";
            AppendJsonString(out, Utf8ToCp1252(*station.zone));
        }
        out += "}\n";
    }
    if (!options.jsonl) {
        // Right-aligned are Events, Adds and Gaps. Zone would be the ninth column, past the end of
        // the flags, and so stays left-aligned.
        out = TableText(rows, {false, false, true, false, false, false, true, true});
    }
    return Written(WriteToStdout(out));
}

int RunGaps(CEventArchive& archive, const CArchiveOptions& options) {
    CResult<std::vector<CStationRecord>> stations = archive.Stations();
    // The gaps are asked for only when the stations could be read. Otherwise the stations' failure
    // takes their place, and one check covers both calls.
    CResult<std::vector<CGapRecord>> gaps =
        stations ? archive.Gaps() : CResult<std::vector<CGapRecord>>(stations.Status());
    if (!gaps) {
        return ReportFailure(gaps.Status(), {options.archive, options.archive}, {});
    }
    // A single unknown name ends the command before anything is listed, so that a mistyped station
    // isn't mistaken for one without gaps.
    for (const std::string& named : options.stations) {
        if (std::none_of(stations->begin(), stations->end(),
                         [&named](const CStationRecord& s) { return s.name == named; })) {
            return ReportFailure(StationNotArchived(archive.Describe(), named),
                                 {options.archive, options.archive}, {});
        }
    }
    std::vector<std::vector<std::string>> rows = {
        {"Station", "Last event before", "First event after", "Seen", "Kind"}};
    for (const CGapRecord& gap : gaps.Value()) {
        // A gap holds only its station's id; the name and the event lookup need the record. Gaps
        // whose station isn't in the list are passed over, and so are those of stations not asked
        // for. Without --station every listed station counts.
        const auto station =
            std::find_if(stations->begin(), stations->end(),
                         [&gap](const CStationRecord& s) { return s.id == gap.station; });
        if (station == stations->end() ||
            (!options.stations.empty() &&
             std::find(options.stations.begin(), options.stations.end(), station->name) ==
                 options.stations.end())) {
            continue;
        }
        rows.push_back({ShownText(station->name),
                        EventTimeText(archive, *station, gap.before, false),
                        EventTimeText(archive, *station, gap.after, false),
                        LocalTimeText(gap.seenAt), GapKindText(gap.kind)});
    }
    // No alignment flags: all five columns are texts.
    return Written(WriteToStdout(TableText(rows, {})));
}

// What is wrong with the options of archive station, before the archive is opened.
CStatus CheckStationOptions(const CArchiveOptions& options) {
    if (!IsValidStationName(options.station)) {
        return InvalidStationName();
    }
    if (!options.zone.empty() && options.noZone) {
        return UsageError("--zone and --no-zone: give one of them");
    }
    if (!options.zone.empty()) {
        // Parsed only to reject a zone that can't be understood. The parsed value is dropped, and
        // RunStation stores the text as the user typed it.
        const CResult<CStationZone> parsed = CStationZone::Parse(options.zone);
        return parsed ? CStatus::Ok() : parsed.Status();
    }
    return CStatus::Ok();
}

// Sets (or clears) the station's zone, then lists the station.
int RunStation(CEventArchive& archive, const CArchiveOptions& options) {
    // With neither option the command only shows the station and changes nothing.
    if (!options.zone.empty() || options.noZone) {
        // No value clears the zone. CheckStationOptions has already ruled out both options at
        // once, so an empty zone here means --no-zone.
        const std::optional<std::string> zone =
            options.zone.empty() ? std::nullopt : std::optional<std::string>(options.zone);
        if (CStatus set = archive.SetStationZone(options.station, zone); !set) {
            return ReportFailure(set, {options.archive, options.archive}, {});
        }
    } else {
        CResult<std::vector<CStationRecord>> stations = archive.Stations();
        // If the stations can't be read, this test is passed over and RunStations below, which
        // reads them again, reports the failure.
        if (stations && std::none_of(stations->begin(), stations->end(),
                                     [&options](const CStationRecord& station) {
                                         return station.name == options.station;
                                     })) {
            return ReportFailure(StationNotArchived(archive.Describe(), options.station),
                                 {options.archive, options.archive}, {});
        }
    }
    // The listing reads the stations anew, so after a change it shows what the archive now holds.
    return RunStations(archive, options, options.station);
}

int RunCheck(CEventArchive& archive, const CArchiveOptions& options) {
    std::string note;
    // Two outcomes are kept apart: a check that couldn't be carried out is a failure reported
    // here, while problems it found are its result and get printed.
    CResult<std::vector<std::string>> problems = archive.Check(&note);
    if (!problems) {
        return ReportFailure(problems.Status(), {options.archive, options.archive}, {});
    }
    // Read only for the totals of the summary line. If that fails, both counts are 0 and the
    // verdict still comes from the problems alone.
    CResult<std::vector<CStationRecord>> stations = archive.Stations();
    int64_t events = 0;
    for (const CStationRecord& station :
         stations ? stations.Value() : std::vector<CStationRecord>()) {
        events += station.events;
    }
    std::string out;
    for (const std::string& problem : problems.Value()) {
        out += ShownText(archive.Describe()) + ": " + ShownText(problem) + "\n";
    }
    const size_t wrong = problems->size();
    // For example 0 problems read "nothing is wrong", 1 reads "1 thing is wrong" and 3 read "3
    // things are wrong".
    const std::string verdict = wrong == 0 ? "nothing is wrong"
                                : wrong == 1
                                    ? "1 thing is wrong"
                                    : Count(static_cast<int64_t>(wrong)) + " things are wrong";
    out += ShownText(archive.Describe()) + ": " + verdict + "; " +
           Count(stations ? static_cast<int64_t>(stations->size()) : 0) + " stations, " +
           Count(events) + " events (" + note + ")\n";
    const int written = Written(WriteToStdout(out));
    // Output that couldn't be written decides the status first; otherwise any problem found gives
    // kExitFailure.
    return written != 0 ? written : problems->empty() ? 0 : kExitFailure;
}

}  // namespace

// The parser keeps references to the fields of options and fills them while parsing, so options
// has to outlive app's parsing. Several subcommands share a field, which works because only one of
// them can be given.
CLI::App* AddArchiveCommand(CLI::App& app, CArchiveOptions& options) {
    CLI::App* archive = app.add_subcommand(
        "archive",
        "The plant's memory: every event ever seen of each station, exactly once, in an SQLite "
        "file or a PostgreSQL database (add, stations, gaps, check)");
    // Exactly one subcommand is required. RunArchive relies on it when it takes whatever is left
    // over for check.
    archive->require_subcommand(1);
    // Positional arguments are filled in the order they are added, so this has to be called before
    // a subcommand adds its own, such as FILE or STATION. Otherwise the archive's name would land
    // in the wrong field.
    const auto database = [&options](CLI::App& command) {
        command
            .add_option("DB", options.archive,
                        "The archive: an SQLite file (made when missing) or a postgresql:// "
                        "address (the password from PGPASSWORD or ~/.pgpass)")
            ->required();
    };
    CLI::App* add = archive->add_subcommand(
        "add", "Add event files: the events the archive does not hold yet, one line per file");
    database(*add);
    add->add_option("FILE", options.files, "Event file (.bin; '-': standard input)")
        ->required()
        ->type_name("BIN");
    add->add_option("--station", options.station,
                    "The station's name instead of the address in the file's header (two "
                    "stations behind one address, a renamed station), e.g. --station 'press 7'");
    CLI::App* stations = archive->add_subcommand(
        "stations", "List the stations: events, first and last event time, last add, adds, gaps");
    database(*stations);
    stations->add_flag("--jsonl", options.jsonl, "JSON Lines instead of the table");
    CLI::App* gaps = archive->add_subcommand(
        "gaps",
        "List where events may be missing: a station's ring turned (or it was cleared) "
        "between two adds");
    database(*gaps);
    // Fills the list stations, not the single name station that add and station use, so the option
    // can be repeated.
    gaps->add_option("--station", options.stations,
                     "Only this station (several times for several)");
    CLI::App* station = archive->add_subcommand(
        "station",
        "Set a station's time zone (--zone), which show, export, watch and fetch --hosts then "
        "take for it, or clear it (--no-zone); list the station");
    database(*station);
    station
        ->add_option("STATION", options.station, "The station's name, as archive stations lists it")
        ->required();
    station
        ->add_option("--zone", options.zone,
                     "The time zone the station's clock was set to: an IANA name of the system's "
                     "database or a fixed offset, e.g. --zone Europe/Berlin or --zone +01:00")
        ->type_name("ZONE");
    station->add_flag("--no-zone", options.noZone, "Clear the station's time zone");
    station->add_flag("--jsonl", options.jsonl, "JSON Lines instead of the table");
    CLI::App* check = archive->add_subcommand(
        "check",
        "Check the engine's integrity and the archive's own rules; exit status 1 with "
        "what is wrong");
    database(*check);
    return archive;
}

int RunArchive(CLI::App& command, const CArchiveOptions& options, const std::string& usage) {
    if (!ArchiveAvailable()) {
        return Usage(ArchiveUnavailable(), usage);
    }
    CLI::App* add = command.get_subcommand("add");
    CLI::App* station = command.get_subcommand("station");
    if (station->parsed()) {
        // Checked before opening, so that a mistyped zone doesn't first cost a connection to a
        // database.
        if (const CStatus checked = CheckStationOptions(options); !checked) {
            return Usage(checked, usage);
        }
    }
    // A station's zone is set in an archive that holds the station: none is made for it.
    const EArchiveAccess access = add->parsed() ? EArchiveAccess::kWrite : EArchiveAccess::kRead;
    CResult<std::unique_ptr<CEventArchive>> opened = OpenEventArchive(options.archive, access);
    if (!opened) {
        return ArchiveOpenFailed(opened.Status(), options.archive, usage);
    }
    CEventArchive& archive = *opened.Value();
    if (add->parsed()) {
        return RunAdd(archive, options, usage);
    }
    if (command.get_subcommand("stations")->parsed()) {
        return RunStations(archive, options);
    }
    if (command.get_subcommand("gaps")->parsed()) {
        return RunGaps(archive, options);
    }
    if (station->parsed()) {
        return RunStation(archive, options);
    }
    // Only check is left at this point. A new subcommand needs its own branch above, or it would
    // end up here.
    return RunCheck(archive, options);
}

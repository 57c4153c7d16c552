/*
 * Defines the report command and carries out its run, from the parsed options to one HTML page. A
 * CReportRun first loads histories from event files or from an archive while gatherers watch the
 * walks, then makes a section for each history, and last writes the page. Loaded histories,
 * gatherers, sections and clock zones stand in parallel containers, so index i means the same
 * station in each of them. Writing comes only after a successful load, because it reads the first
 * loaded history. Problems in the options or the inputs come back as a status and end the run
 * before the page is written.
 */
#include "cli/cli_service_report.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "cli/cli_annotations.h"
#include "cli/cli_archived_history.h"
#include "cli/cli_merged.h"
#include "cli/cli_report.h"
#include "core/config/path.h"
#include "core/events/event_file_header.h"
#include "core/files/atomic_file.h"
#include "core/files/file_messages.h"
#include "core/report/history_report.h"
#include "core/report/report_baseline.h"
#include "core/report/report_clock.h"
#include "core/report/report_gatherer.h"
#include "core/report/report_html.h"
#include "core/report/service_report.h"
#include "core/text/cp1252.h"
#include "core/text/program_version.h"
#include "core/text/time_text.h"

namespace {

struct CEarlierFile {
    CLoadedFile loaded;
    std::string argument;  // as the command line named it
    std::string name;      // as the page names it: the file's name alone
};

// A file whose header cannot be read matches nothing. Address and file code must both agree, so
// two different files of one station do not count as a pair.
bool SameStationFile(const CEventBuffer& a, const CEventBuffer& b) {
    const std::optional<CEventFileHeader> first = ReadEventFileHeader(a);
    const std::optional<CEventFileHeader> second = ReadEventFileHeader(b);
    return first && second && first->stationIp == second->stationIp &&
           first->fileCode == second->fileCode;
}

// For each event file the earlier file of its station, if one was named.
// One of each: paired whatever their stations (the page says when they
// differ). Several: by station and station file; an earlier file that
// pairs with none, or a station named twice, is a usage error.
CResult<std::vector<const CEarlierFile*>> PairEarlierFiles(
    const std::vector<CLoadedFile>& loaded, const std::vector<CEarlierFile>& earlier) {
    // One slot for each event file, null where no earlier file belongs to it. The pointers lead
    // into earlier, so that vector must stay alive and unchanged while the pairs are in use.
    std::vector<const CEarlierFile*> pairs(loaded.size(), nullptr);
    if (loaded.size() == 1 && earlier.size() == 1) {
        pairs[0] = earlier.data();
        return pairs;
    }
    for (const CEarlierFile& file : earlier) {
        bool paired = false;
        for (size_t i = 0; i < loaded.size(); ++i) {
            if (!SameStationFile(*file.loaded.history.buffer, *loaded[i].history.buffer)) {
                continue;
            }
            // With event files A and B and two earlier files of A, the first takes slot 0 and the
            // second finds it taken, which ends the run instead of silently replacing the first.
            if (pairs[i] != nullptr) {
                return UsageError("--since-file: '" + pairs[i]->argument + "' and '" +
                                  file.argument + "' are both of the station of '" +
                                  loaded[i].input.shown + "'");
            }
            pairs[i] = &file;
            paired = true;
            break;
        }
        if (!paired) {
            return UsageError("--since-file: '" + file.argument +
                              "' is of none of the stations and station files named");
        }
    }
    return pairs;
}

// The earlier files, read before the walks: a wrong one stops the report
// before the work. Standard input is read once, by an event file or by an
// earlier one. Done, or what was wrong.
CCliStatus LoadEarlierFiles(const CServiceReportOptions& options,
                            std::vector<CEarlierFile>& earlier) {
    // Event files and earlier files are resolved as one list, so that standard input named in both
    // groups is seen as named twice. With two event files, the earlier ones start at index 2 of
    // the result.
    std::vector<std::string> named = options.history.eventFiles;
    named.insert(named.end(), options.sinceFiles.begin(), options.sinceFiles.end());
    const CResult<std::vector<CCliFile>> all = InputFilesOf(named);
    if (!all) {
        return CCliStatus::BadUsage(all.Status());
    }
    const size_t first = options.history.eventFiles.size();
    earlier.resize(options.sinceFiles.size());
    for (size_t i = 0; i < earlier.size(); ++i) {
        const CCliFile& input = all.Value()[first + i];
        if (CStatus target = CheckOutputTarget(input, options.htmlOut); !target) {
            return CCliStatus::FileFailure(std::move(target), input,
                                           NamedFiles(input, options.htmlOut));
        }
        if (CCliStatus loaded = LoadWithoutList(input, earlier[i].loaded); !loaded) {
            return loaded;
        }
        earlier[i].argument = options.sinceFiles[i];
        earlier[i].name = CPath::GetFileName(input.shown);
    }
    return CCliStatus::Ok();
}

CCliStatus WriteReport(const std::string& out, const std::string& html) {
    if (out == kStandardStreamArgument) {
        return StdoutWritten(WriteToStdout(html));
    }
    CStatus status = WriteFileAtomically(out, html);
    return status ? CCliStatus::Ok()
                  : CCliStatus::FileFailure(std::move(status), {out, out}, {out});
}

// One run of report: the stations' histories loaded and walked (each walk
// seen by a gatherer of its own), their sections made, the page written.
class CReportRun {
  public:
    // Keeps a reference to the options, which must outlive the run. The limit on codes is set
    // here, before any section is made, so that the sections and the plant summary share it.
    explicit CReportRun(const CServiceReportOptions& options) : m_options(options) {
        m_report.limits.topCodes = options.history.topCodes;
    }

    CCliStatus OfFiles();
    CCliStatus OfArchive();
    CCliStatus Write();

  private:
    // The gatherer of history i: files are walked on threads of their own,
    // an archive's stations one after the other.
    CWalkObservers ObserversOf(size_t history);
    CStationReport StationOf(size_t history, CStationReportInput input);
    // The zone of an archived station's clock: --zone, or the one the
    // archive keeps of it.
    std::optional<CStationZone> ZoneOf(const CStationRecord& station) const;

    const CServiceReportOptions& m_options;
    CShownHistory m_prepared;
    std::vector<CLoadedFile> m_loaded;
    // A deque leaves its elements in place when it grows at the end, so the observers already
    // handed out for one history stay good while ObserversOf adds a gatherer for the next.
    std::deque<CReportGatherer> m_gathered;
    std::mutex m_gatheredMutex;
    CServiceReport m_report;
    // The zone of each station's clock, where one is known.
    std::vector<std::optional<CStationZone>> m_zones;
};

CWalkObservers CReportRun::ObserversOf(size_t history) {
    const std::lock_guard<std::mutex> lock(m_gatheredMutex);
    // Grows only as far as needed: asked for history 2 while empty, it makes elements 0 to 2. The
    // lock covers both the growth and the lookup, since both touch the container itself.
    if (m_gathered.size() <= history) {
        m_gathered.resize(history + 1);
    }
    return m_gathered[history].Observers();
}

// Adds what files and archived stations have in common to an input whose station and source the
// caller has set. The gatherer is moved out, so this works once for each history, after its walk
// has ended.
CStationReport CReportRun::StationOf(size_t history, CStationReportInput input) {
    const CLoadedFile& file = m_loaded[history];
    input.stationFile = CPath::GetFileName(file.history.loadedSource.remotePath);
    input.limits = m_report.limits;
    input.annotations = &file.annotations;
    return MakeStationReport(std::move(m_gathered[history]), file.result.rows, std::move(input));
}

CCliStatus CReportRun::OfFiles() {
    const CServiceReportOptions& options = m_options;
    // The parser does not demand EVENTFILE, since --archive may stand in its place, so the case of
    // neither is caught here.
    if (options.history.eventFiles.empty()) {
        return CCliStatus::BadUsage(UsageError("EVENTFILE or --archive is required"));
    }
    std::vector<CCliFile> inputs;
    if (CCliStatus ready = PrepareSeveral(options.history, options.htmlOut, m_prepared, inputs);
        !ready) {
        return ready;
    }
    std::vector<CEarlierFile> earlier;
    if (CCliStatus read = LoadEarlierFiles(options, earlier); !read) {
        return read;
    }
    // All gatherers exist before the walks start. Each thread then uses its own element and the
    // container does not change under it, so this path needs no lock.
    m_gathered.resize(inputs.size());
    if (CCliStatus listed =
            LoadEachFile(inputs, m_prepared, m_loaded,
                         [this](size_t file) { return m_gathered[file].Observers(); });
        !listed) {
        return listed;
    }
    // Pairing has to wait for the load, since it compares the headers in the loaded buffers.
    CResult<std::vector<const CEarlierFile*>> pairs = PairEarlierFiles(m_loaded, earlier);
    if (!pairs) {
        return CCliStatus::BadUsage(pairs.Status());
    }
    for (size_t i = 0; i < m_loaded.size(); ++i) {
        const CLoadedFile& file = m_loaded[i];
        CStationReportInput input;
        input.station = file.history.stationAddress;
        input.source = {EReportSourceKind::kFile, file.input.shown, {}};
        CStationReport station = StationOf(i, std::move(input));
        if (const CEarlierFile* pair = pairs.Value()[i]) {
            // Comes after StationOf because the comparison needs the oldest entry that the section
            // holds. The earlier file lives in a local vector, and so only until this method
            // returns.
            station.baseline =
                CompareWithEarlier(*pair->loaded.history.buffer, *file.history.buffer,
                                   file.result.rows, station.oldestEntry, pair->name);
        }
        m_report.stations.push_back(std::move(station));
        m_zones.push_back(m_prepared.zone);
    }
    return CCliStatus::Ok();
}

std::optional<CStationZone> CReportRun::ZoneOf(const CStationRecord& station) const {
    // A zone from --zone wins over the archive's. Where neither is given, the same return hands
    // back an empty optional, meaning that the clock's zone is unknown.
    if (m_prepared.zone || !station.zone || station.zone->empty()) {
        return m_prepared.zone;
    }
    // A zone name that cannot be parsed costs this station its zone, not the report: a warning is
    // printed and the run goes on.
    CResult<CStationZone> zone = CStationZone::Parse(*station.zone);
    if (!zone) {
        ReportWarning("station " + ShownText(station.name) + ": the archive gives its clock the " +
                      "time zone '" + ShownText(*station.zone) + "', which is none known here");
        return std::nullopt;
    }
    return std::move(zone).Value();
}

CCliStatus CReportRun::OfArchive() {
    const CHistoryOptions& options = m_options.history;
    if (CCliStatus wrong = CheckArchiveSource(options); !wrong) {
        return wrong;
    }
    if (CStatus status = PrepareView(options, m_prepared); !status) {
        return CCliStatus::BadUsage(std::move(status));
    }
    std::vector<CStationHistory> histories;
    // The loop below takes histories[i] and m_loaded[i] as the same station, so both must be
    // filled in the same order and number.
    if (CCliStatus listed = LoadArchivedStations(
            options, m_prepared, m_options.htmlOut, m_loaded,
            [this](size_t station) { return ObserversOf(station); }, &histories);
        !listed) {
        return listed;
    }
    const std::string readAt = FormatLocalTime(CurrentCalendarTime(), "%Y-%m-%d %H:%M:%S");
    for (size_t i = 0; i < m_loaded.size(); ++i) {
        const CStationHistory& history = histories[i];
        const CStationRecord& record = history.station;
        CStationReportInput input;
        // The address goes into code page 1252 to match Write, which converts it back to UTF-8
        // when a station has no name; the name is passed on as it is.
        input.station = Utf8ToCp1252(record.address);
        input.name = record.name;
        input.source = {EReportSourceKind::kArchive, options.archive, readAt};
        CStationReport station = StationOf(i, std::move(input));
        station.archived = CArchivedStationFacts{static_cast<uint64_t>(record.events),
                                                 static_cast<uint64_t>(record.adds),
                                                 static_cast<uint64_t>(record.gaps)};
        // The baseline comes from the archived history itself, not from an earlier file, as
        // --since-file cannot be combined with --archive.
        station.baseline = CompareWithPreviousAdd(history, m_loaded[i].result.rows);
        m_report.stations.push_back(std::move(station));
        m_zones.push_back(ZoneOf(record));
    }
    return CCliStatus::Ok();
}

CCliStatus CReportRun::Write() {
    // Needs at least one loaded history. The first one's texts serve the header and the summary
    // for the whole page.
    const CEventTextSnapshot& texts = m_loaded.front().result.rows.Texts();
    if (m_report.stations.size() > 1) {
        m_report.plant = MakePlantSummary(m_report.stations, texts, {}, m_report.limits);
    }
    // A bound counted back is told as the time it stands for where there is
    // one newest event to count from.
    m_report.header = MakeReportHeader(
        std::string(kProgramName) + " " + kProjectVersion + " (" + kProjectName + ")",
        m_prepared.catalog, m_prepared.query, texts,
        m_loaded.size() == 1 ? m_report.stations.front().newestEntry : std::nullopt);
    std::vector<const CStationZone*> zones;
    std::vector<std::string> names;
    for (size_t i = 0; i < m_zones.size(); ++i) {
        zones.push_back(m_zones[i] ? &*m_zones[i] : nullptr);
        const CStationReport& station = m_report.stations[i];
        names.push_back(station.name.empty() ? Cp1252ToUtf8(station.station) : station.name);
    }
    m_report.header.timeBasis = TimeBasisOf(zones, names);
    // Warns only where a zone is known and the page still is not in UTC. With one zone known of
    // two and a basis other than UTC the warning appears; with none known it does not, as nothing
    // pointed to UTC.
    if (!m_report.header.timeBasis.toUtc &&
        std::any_of(zones.begin(), zones.end(), [](auto zone) { return zone != nullptr; })) {
        ReportWarning("the page's times are the stations' own: " +
                      ShownText(m_report.header.timeBasis.name));
    }
    return WriteReport(m_options.htmlOut, ServiceReportHtml(m_report));
}

// --archive DB, --station S and --zone ZONE; EVENTFILE is then not
// required. After --since-file, which --archive excludes.
void AddReportSourceOptions(CLI::App& command, CServiceReportOptions& options,
                            CLI::Option* eventFiles) {
    // Takes back the required() set by AddReportCommand; otherwise a command line with only
    // --archive would be refused in parsing.
    eventFiles->required(false);
    CLI::Option* archive =
        command
            .add_option("--archive", options.history.archive,
                        "Instead of EVENTFILE: the stations of an archive (an SQLite file or a "
                        "postgresql:// address), a section each and a plant summary on top; new "
                        "is what each station's last add brought, and the gaps the archive "
                        "recorded tell where events may be lost; e.g. --archive plant.db")
            ->type_name("DB");
    archive->excludes(eventFiles);
    // A command without --since-file gives null here and has no such exclusion. If the option were
    // added later, the exclusion would be missing without any error.
    if (CLI::Option* since = command.get_option_no_throw("--since-file")) {
        archive->excludes(since);
    }
    command
        .add_option("--station", options.history.stations,
                    "With --archive: only this station (several times for several; default: "
                    "every station of the archive), e.g. --station 192.168.0.10")
        ->needs(archive);
    command
        .add_option("--zone", options.history.zone,
                    "The time zone the stations' clocks were set to, an IANA name of the "
                    "system's database or a fixed offset: every time of the page and the "
                    "timeline's axis in UTC; for an archive in place of the zones it keeps of "
                    "its stations; e.g. --zone Europe/Berlin or --zone +01:00")
        ->type_name("ZONE");
}

CCliStatus RunServiceReport(const CServiceReportOptions& options) {
    CReportRun run(options);
    CCliStatus loaded = options.history.archive.empty() ? run.OfFiles() : run.OfArchive();
    return loaded ? run.Write() : loaded;
}

}  // namespace

CCliCommand AddReportCommand(CLI::App& program) {
    // The parser writes into these fields after this function has returned, so they live on the
    // heap. The action at the end holds a copy of the pointer and keeps them alive until it has
    // run.
    auto options = std::make_shared<CServiceReportOptions>();
    CLI::App* report = program.add_subcommand(
        "report",
        "Write the service report: one HTML page (it needs nothing else and prints on A4) with "
        "the events by priority, a timeline, the most frequent codes, the addresses with the "
        "most Fatal and Error events, the tasks and the newest Fatal and Error events in full");
    CLI::Option* eventFiles =
        report
            ->add_option("EVENTFILE", options->history.eventFiles,
                         "Event file (.bin; '-': standard input); several files, one station's "
                         "each, get a section each and a plant summary on top")
            ->required()
            ->type_name("BIN");
    report
        ->add_option("--html", options->htmlOut,
                     "Write the page to OUT ('-': standard output), e.g. --html visit.html")
        ->required()
        ->type_name("OUT");
    // allow_extra_args(false) limits each --since-file to one value. In "--since-file old.bin
    // new.bin" the second name is therefore an EVENTFILE; without the limit the option would take
    // it too.
    report
        ->add_option("--since-file", options->sinceFiles,
                     "An earlier file of the station: the page tells what is new since then and "
                     "whether events may have been lost in between; with several event files "
                     "once per station, each matched by its header's station and file; e.g. "
                     "--since-file last_visit.bin")
        ->allow_extra_args(false)
        ->type_name("BIN");
    AddReportSourceOptions(*report, *options, eventFiles);
    report->add_option("--top", options->history.topCodes,
                       "How many event codes the list of the most frequent ones holds "
                       "(default 10), e.g. --top 15");
    AddColumnsOption(*report, options->history.columns);
    AddQueryOptions(*report, options->history.query);
    AddAnnotationOptions(*report, options->history.query);
    AddCatalogOption(*report, options->history);
    report->footer(std::string(kQueryFooter) +
                   " Several event files, a plant's stations, get a section each and a "
                   "plant summary on top.");
    return {report, {"report EVENTFILE... --html OUT"}, [options] {
                return RunServiceReport(*options);
            }};
}

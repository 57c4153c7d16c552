#include "cli/cli_service_report.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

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
// earlier one. 0, or the exit status of what was wrong.
int LoadEarlierFiles(const CServiceReportOptions& options, const std::string& usage,
                     std::vector<CEarlierFile>& earlier) {
    std::vector<std::string> named = options.history.eventFiles;
    named.insert(named.end(), options.sinceFiles.begin(), options.sinceFiles.end());
    const CResult<std::vector<CCliFile>> all = InputFilesOf(named);
    if (!all) {
        return Usage(all.Status(), usage);
    }
    const size_t first = options.history.eventFiles.size();
    earlier.resize(options.sinceFiles.size());
    for (size_t i = 0; i < earlier.size(); ++i) {
        const CCliFile& input = all.Value()[first + i];
        if (const CStatus target = CheckOutputTarget(input, options.htmlOut); !target) {
            return ReportFailure(target, input, NamedFiles(input, options.htmlOut));
        }
        if (const int failed = LoadWithoutList(input, earlier[i].loaded); failed != 0) {
            return failed;
        }
        earlier[i].argument = options.sinceFiles[i];
        earlier[i].name = CPath::GetFileName(input.shown);
    }
    return 0;
}

int WriteReport(const std::string& out, const std::string& html) {
    if (out == kStandardStreamArgument) {
        if (WriteToStdout(html) && std::fflush(stdout) == 0) {
            return 0;
        }
        return ReportFailure(WriteFileError(kStandardOutputName),
                             {kStandardOutputPath, kStandardOutputName}, {kStandardOutputName});
    }
    const CStatus status = WriteFileAtomically(out, html);
    return status ? 0 : ReportFailure(status, {out, out}, {out});
}

// One run of report: the stations' histories loaded and walked (each walk
// seen by a gatherer of its own), their sections made, the page written.
class CReportRun {
  public:
    CReportRun(const CServiceReportOptions& options, const std::string& usage)
        : m_options(options), m_usage(usage) {
        m_report.limits.topCodes = options.history.topCodes;
    }

    int OfFiles();
    int OfArchive();
    int Write();

  private:
    // The gatherer of history i: files are walked on threads of their own,
    // an archive's stations one after the other.
    CWalkObservers ObserversOf(size_t history);
    CStationReport StationOf(size_t history, CStationReportInput input);
    // The zone of an archived station's clock: --zone, or the one the
    // archive keeps of it.
    std::optional<CStationZone> ZoneOf(const CStationRecord& station) const;

    const CServiceReportOptions& m_options;
    const std::string& m_usage;
    CShownHistory m_prepared;
    std::vector<CLoadedFile> m_loaded;
    std::deque<CReportGatherer> m_gathered;
    std::mutex m_gatheredMutex;
    CServiceReport m_report;
    // The zone of each station's clock, where one is known.
    std::vector<std::optional<CStationZone>> m_zones;
};

CWalkObservers CReportRun::ObserversOf(size_t history) {
    const std::lock_guard<std::mutex> lock(m_gatheredMutex);
    if (m_gathered.size() <= history) {
        m_gathered.resize(history + 1);
    }
    return m_gathered[history].Observers();
}

CStationReport CReportRun::StationOf(size_t history, CStationReportInput input) {
    const CLoadedFile& file = m_loaded[history];
    input.stationFile = CPath::GetFileName(file.history.loadedSource.remotePath);
    input.limits = m_report.limits;
    input.annotations = &file.annotations;
    return MakeStationReport(std::move(m_gathered[history]), file.result.rows, std::move(input));
}

int CReportRun::OfFiles() {
    const CServiceReportOptions& options = m_options;
    if (options.history.eventFiles.empty()) {
        return Usage(UsageError("EVENTFILE or --archive is required"), m_usage);
    }
    std::vector<CCliFile> inputs;
    if (const int failed =
            PrepareSeveral(options.history, m_usage, options.htmlOut, m_prepared, inputs);
        failed != 0) {
        return failed;
    }
    std::vector<CEarlierFile> earlier;
    if (const int failed = LoadEarlierFiles(options, m_usage, earlier); failed != 0) {
        return failed;
    }
    m_gathered.resize(inputs.size());
    const int failed = LoadEachFile(inputs, m_prepared, m_loaded,
                                    [this](size_t file) { return m_gathered[file].Observers(); });
    if (failed != 0) {
        return failed;
    }
    CResult<std::vector<const CEarlierFile*>> pairs = PairEarlierFiles(m_loaded, earlier);
    if (!pairs) {
        return Usage(pairs.Status(), m_usage);
    }
    for (size_t i = 0; i < m_loaded.size(); ++i) {
        const CLoadedFile& file = m_loaded[i];
        CStationReportInput input;
        input.station = file.history.stationAddress;
        input.source = {EReportSourceKind::kFile, file.input.shown, {}};
        CStationReport station = StationOf(i, std::move(input));
        if (const CEarlierFile* pair = pairs.Value()[i]) {
            station.baseline =
                CompareWithEarlier(*pair->loaded.history.buffer, *file.history.buffer,
                                   file.result.rows, station.oldestEntry, pair->name);
        }
        m_report.stations.push_back(std::move(station));
        m_zones.push_back(m_prepared.zone);
    }
    return 0;
}

std::optional<CStationZone> CReportRun::ZoneOf(const CStationRecord& station) const {
    if (m_prepared.zone || !station.zone || station.zone->empty()) {
        return m_prepared.zone;
    }
    CResult<CStationZone> zone = CStationZone::Parse(*station.zone);
    if (!zone) {
        ReportWarning("station " + ShownText(station.name) + ": the archive gives its clock the " +
                      "time zone '" + ShownText(*station.zone) + "', which is none known here");
        return std::nullopt;
    }
    return std::move(zone).Value();
}

int CReportRun::OfArchive() {
    const CHistoryOptions& options = m_options.history;
    if (const int wrong = CheckArchiveSource(options, m_usage); wrong != 0) {
        return wrong;
    }
    if (const CStatus status = PrepareView(options, m_prepared); !status) {
        return Usage(status, m_usage);
    }
    std::vector<CStationHistory> histories;
    if (const int failed = LoadArchivedStations(
            options, m_usage, m_prepared, m_options.htmlOut, m_loaded,
            [this](size_t station) { return ObserversOf(station); }, &histories);
        failed != 0) {
        return failed;
    }
    const std::string readAt = FormatLocalTime(CurrentCalendarTime(), "%Y-%m-%d %H:%M:%S");
    for (size_t i = 0; i < m_loaded.size(); ++i) {
        const CStationHistory& history = histories[i];
        const CStationRecord& record = history.station;
        CStationReportInput input;
        input.station = Utf8ToCp1252(record.address);
        input.name = record.name;
        input.source = {EReportSourceKind::kArchive, options.archive, readAt};
        CStationReport station = StationOf(i, std::move(input));
        station.archived = CArchivedStationFacts{static_cast<uint64_t>(record.events),
                                                 static_cast<uint64_t>(record.adds),
                                                 static_cast<uint64_t>(record.gaps)};
        station.baseline = CompareWithPreviousAdd(history, m_loaded[i].result.rows);
        m_report.stations.push_back(std::move(station));
        m_zones.push_back(ZoneOf(record));
    }
    return 0;
}

int CReportRun::Write() {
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
    if (!m_report.header.timeBasis.toUtc &&
        std::any_of(zones.begin(), zones.end(), [](auto zone) { return zone != nullptr; })) {
        ReportWarning("the page's times are the stations' own: " +
                      ShownText(m_report.header.timeBasis.name));
    }
    return WriteReport(m_options.htmlOut, ServiceReportHtml(m_report));
}

}  // namespace

void AddReportSourceOptions(CLI::App& command, CServiceReportOptions& options,
                            CLI::Option* eventFiles) {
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

int RunServiceReport(const CServiceReportOptions& options, const std::string& usage) {
    CReportRun run(options, usage);
    const int loaded = options.history.archive.empty() ? run.OfFiles() : run.OfArchive();
    return loaded != 0 ? loaded : run.Write();
}

#include "cli/cli_archived_history.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "cli/cli_annotations.h"
#include "cli/cli_export.h"
#include "cli/cli_merged.h"
#include "cli/cli_options.h"
#include "cli/cli_report.h"
#include "cli/cli_show.h"
#include "cli/cli_stats.h"
#include "cli/cli_zones.h"
#include "core/archive/add_source.h"
#include "core/archive/archive_messages.h"
#include "core/archive/archive_open.h"
#include "core/archive/archive_time.h"
#include "core/events/event_history.h"
#include "core/events/refresh.h"
#include "core/files/atomic_file.h"
#include "core/files/file_messages.h"
#include "core/files/native_path.h"
#include "core/files/same_file.h"
#include "core/text/cp1252.h"
#include "core/text/format.h"
#include "core/text/time_text.h"

namespace fs = std::filesystem;

namespace {

// What the archive's failure looks like on standard error.
int ReportArchiveFailure(const CStatus& failure) {
    std::cerr << kProgramName << ": " << Cp1252ToUtf8(failure.Message().text) << std::endl;
    if (!failure.Diagnosis().empty()) {
        std::cerr << kProgramName << ": " << Cp1252ToUtf8(failure.Diagnosis()) << std::endl;
    }
    return kExitFailure;
}

// Nothing is read for an output that could never be written, nor for one
// that would overwrite the archive's own file.
int CheckArchiveOutput(const std::string& archive, const std::string& out) {
    if (out == kStandardStreamArgument) {
        return 0;
    }
    std::error_code error;
    if (!NamesPostgresArchive(archive) && fs::is_regular_file(NativePath(archive), error) &&
        IsSameFile(out, archive)) {
        return ReportFailure(OutputOverwritesArchive(out), {out, out}, {out});
    }
    const CStatus target = CheckWriteTarget(out);
    return target ? 0 : ReportFailure(target, {out, out}, {out});
}

// The query of one station: a bound counted back goes from the station's
// newest archived event, as a file's from its own newest.
CQuery StationQuery(const CQuery& query, const std::optional<CStationTime>& newest) {
    CQuery resolved = query;
    for (std::optional<CTimeBound>* bound : {&resolved.since, &resolved.until}) {
        if (*bound && (*bound)->backMicros && newest) {
            CTimeBound at;
            at.at = (*bound)->Resolve(*newest);
            *bound = at;
        }
    }
    return resolved;
}

// The time key of an absolute bound: what the engine is asked for (a
// superset, which the walk narrows to the exact range).
std::optional<int64_t> TimeKeyOf(const std::optional<CTimeBound>& bound) {
    if (!bound || bound->backMicros) {
        return std::nullopt;
    }
    return ArchiveTimeOf(bound->at);
}

std::optional<CStationTime> TimeOfEvent(CEventArchive& archive, const CStationRecord& station,
                                        const CArchivedEventKey& key) {
    if (station.events == 0) {
        return std::nullopt;
    }
    const CResult<std::vector<uint8_t>> bytes = archive.EventBytes(station, key);
    if (!bytes || bytes->size() < 16) {
        return std::nullopt;
    }
    return StationTimeOfSlot(bytes->data());
}

}  // namespace

int LoadArchivedStations(const CHistoryOptions& options, const std::string& usage,
                         const CShownHistory& prepared, const std::string& out,
                         std::vector<CLoadedFile>& loaded,
                         const std::function<CWalkObservers(size_t)>& observersOf,
                         std::vector<CStationHistory>* histories) {
    if (const int failed = CheckArchiveOutput(options.archive, out); failed != 0) {
        return failed;
    }
    CResult<std::unique_ptr<CEventArchive>> opened =
        OpenEventArchive(options.archive, EArchiveAccess::kRead);
    if (!opened) {
        return ArchiveOpenFailed(opened.Status(), options.archive, usage);
    }
    CEventArchive& archive = *opened.Value();
    CResult<std::vector<CStationRecord>> stations = archive.Stations();
    if (!stations) {
        return ReportArchiveFailure(stations.Status());
    }
    std::vector<CStationRecord> chosen;
    for (const std::string& name : options.stations) {
        const auto found =
            std::find_if(stations->begin(), stations->end(),
                         [&name](const CStationRecord& station) { return station.name == name; });
        if (found == stations->end()) {
            return ReportArchiveFailure(StationNotArchived(archive.Describe(), name));
        }
        chosen.push_back(*found);
    }
    if (options.stations.empty()) {
        chosen = stations.Value();
    }
    if (chosen.empty()) {
        return ReportArchiveFailure(ArchiveHoldsNoStation(archive.Describe()));
    }
    const int64_t loadTime = CurrentCalendarTime();
    for (size_t i = 0; i < chosen.size(); ++i) {
        const CStationRecord& station = chosen[i];
        const std::optional<CStationTime> first = TimeOfEvent(archive, station, station.first);
        const std::optional<CStationTime> last = TimeOfEvent(archive, station, station.last);
        const CQuery query = StationQuery(prepared.query, last);
        CLoadedFile file;
        file.input = {options.archive, options.archive};
        CStationHistory history;
        if (const CStatus read =
                LoadArchivedStation(archive, station, file.history, loadTime,
                                    TimeKeyOf(query.since), TimeKeyOf(query.until),
                                    histories != nullptr ? &history : nullptr, &file.annotations);
            !read) {
            return ReportArchiveFailure(read);
        }
        CNoProgress progress;
        file.result = RefreshEventList(
            file.history,
            AnnotatedQuery(query, prepared.choice, *file.history.buffer, file.annotations),
            prepared.catalog, progress, observersOf ? observersOf(i) : CWalkObservers{});
        if (!file.result.status) {
            return ReportArchiveFailure(file.result.status);
        }
        file.result.infoLines = ArchivedStationInfoLines(archive.Describe(), station, first, last,
                                                         file.result.eventCount);
        if (station.zone && !prepared.zone) {
            file.zone = ArchivedZone(station.name, *station.zone);
        }
        loaded.push_back(std::move(file));
        if (histories != nullptr) {
            histories->push_back(std::move(history));
        }
    }
    return 0;
}

int CheckArchiveSource(const CHistoryOptions& options, const std::string& usage) {
    if (!ArchiveAvailable()) {
        return Usage(ArchiveUnavailable(), usage);
    }
    for (const std::string& station : options.stations) {
        if (!IsValidStationName(station)) {
            return Usage(InvalidStationName(), usage);
        }
    }
    return 0;
}

std::string ShownText(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return shown;
}

std::string FormatUtcTime(int64_t calendarTime) {
    return FormatUtcTime(calendarTime, "%Y-%m-%dT%H:%M:%SZ");
}

CAddSource FileAddSourceOf(const CCliFile& file) {
    CAddSource source = FileAddSource(file.path);
    if (file.path == kStandardInputPath) {
        source.file = kStandardInputName;
    }
    return source;
}

int ArchiveOpenFailed(const CStatus& failure, const std::string&, const std::string& usage) {
    if (failure.Kind() == EStatusKind::kUsage) {
        return Usage(failure, usage);
    }
    return ReportArchiveFailure(failure);
}

void AddArchiveSourceOptions(CLI::App& command, CHistoryOptions& options, CLI::Option* eventFiles) {
    eventFiles->required(false);
    CLI::Option* archive =
        command
            .add_option("--archive", options.archive,
                        "Instead of EVENTFILE: the stations of an archive (an SQLite file or a "
                        "postgresql:// address), merged by time with a Station column as several "
                        "files are, e.g. --archive plant.db")
            ->type_name("DB");
    archive->excludes(eventFiles);
    command
        .add_option("--station", options.stations,
                    "With --archive: only this station (several times for several; default: "
                    "every station of the archive), e.g. --station 192.168.0.10")
        ->needs(archive);
}

int RunHistoryCommand(EHistoryCommand command, const CHistoryOptions& options,
                      const std::string& usage) {
    if (options.archive.empty()) {
        if (options.eventFiles.empty()) {
            return Usage(UsageError("EVENTFILE is required"), usage);
        }
        return command == EHistoryCommand::kShow     ? RunShow(options, usage)
               : command == EHistoryCommand::kExport ? RunExport(options, usage)
                                                     : RunStats(options, usage);
    }
    if (const int wrong = CheckArchiveSource(options, usage); wrong != 0) {
        return wrong;
    }
    const CHistoriesSource source = [&options, &usage](
                                        const CShownHistory& prepared, const std::string& out,
                                        std::vector<CLoadedFile>& loaded,
                                        const std::function<CWalkObservers(size_t)>& observersOf) {
        return LoadArchivedStations(options, usage, prepared, out, loaded, observersOf);
    };
    return command == EHistoryCommand::kShow     ? RunShowSeveral(options, usage, source)
           : command == EHistoryCommand::kExport ? RunExportSeveral(options, usage, source)
                                                 : RunStatsSeveral(options, usage, source);
}

void AddFetchArchiveOption(CLI::App& command, std::string& archive) {
    command
        .add_option("--archive", archive,
                    "Add each fetched file to this archive as it arrives (an SQLite file, made "
                    "when missing, or a postgresql:// address), e.g. --archive plant.db")
        ->type_name("DB");
}

int CFetchArchive::Open(const std::string& name, const std::string& usage,
                        std::unique_ptr<CFetchArchive>& archive) {
    archive.reset();
    if (name.empty()) {
        return 0;
    }
    if (!ArchiveAvailable()) {
        return Usage(ArchiveUnavailable(), usage);
    }
    CResult<std::unique_ptr<CEventArchive>> opened = OpenEventArchive(name, EArchiveAccess::kWrite);
    if (!opened) {
        return ArchiveOpenFailed(opened.Status(), name, usage);
    }
    archive.reset(new CFetchArchive(std::move(opened).Value()));
    return 0;
}

bool CFetchArchive::AddFile(const std::string& path, const std::string& station,
                            const std::string& remotePath, int64_t loadTime,
                            const std::function<CWithinAdd(const CEventBufferPtr&)>& withinAddOf) {
    CNoProgress progress;
    CEventSource source;
    source.localPath = path;
    CResult<CEventBufferPtr> bytes = ReadEventFile(path, source, progress);
    if (!bytes) {
        std::cerr << kProgramName << ": " << station
                  << ": archive: " << Cp1252ToUtf8(bytes.Message().text) << std::endl;
        return false;
    }
    return Add(bytes.Value(), station, remotePath, loadTime, true,
               withinAddOf ? withinAddOf(bytes.Value()) : CWithinAdd());
}

bool CFetchArchive::Add(const CEventBufferPtr& bytes, const std::string& station,
                        const std::string& remotePath, int64_t loadTime, bool reportAdded,
                        const CWithinAdd& withinAdd) {
    const CResult<CAddOutcome> added = m_archive->Add(
        bytes, FetchAddSource(station, Cp1252ToUtf8(remotePath), loadTime), {}, withinAdd);
    const std::string prefix = std::string(kProgramName) + ": " + station + ": archive: ";
    if (!added) {
        std::cerr << prefix << Cp1252ToUtf8(added.Message().text) << std::endl;
        return false;
    }
    m_lastZone = added->zone;
    if (added->gap) {
        std::cerr << prefix << "events may be missing: " << GapTextOf(added.Value()) << std::endl;
    }
    if (reportAdded) {
        std::cerr << prefix << "station " << ShownText(added->station) << ", " << added->entries
                  << " events, " << added->newEvents << " new" << std::endl;
    }
    return true;
}

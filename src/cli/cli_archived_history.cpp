/*
 * Feeds the history commands from an event archive instead of event files, and adds freshly
 * fetched files to an archive. RunHistoryCommand picks the source: event files go straight to a
 * runner, while an archive is checked by CheckArchiveSource and passed on as a callback into
 * LoadArchivedStations. The callback opens the archive for reading, chooses the stations, resolves
 * the query for each one and lists its events. On the fetch side CFetchArchive::Open comes first;
 * Add and AddFile then report on standard error and keep the zone of the last successful add.
 */
#include "cli/cli_archived_history.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

#include "cli/cli_annotations.h"
#include "cli/cli_merged.h"
#include "cli/cli_options.h"
#include "cli/cli_report.h"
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

// Nothing is read for an output that could never be written, nor for one
// that would overwrite the archive's own file.
CCliStatus CheckArchiveOutput(const std::string& archive, const std::string& out) {
    if (out == kStandardStreamArgument) {
        return CCliStatus::Ok();
    }
    std::error_code error;
    // The address test comes first because a PostgreSQL address is no path to compare. Passing the
    // error code makes a file that is absent or cannot be examined count as no regular file
    // instead of throwing.
    if (!NamesPostgresArchive(archive) && fs::is_regular_file(NativePath(archive), error) &&
        IsSameFile(out, archive)) {
        return CCliStatus::FileFailure(OutputOverwritesArchive(out), {out, out}, {out});
    }
    CStatus target = CheckWriteTarget(out);
    return target ? CCliStatus::Ok()
                  : CCliStatus::FileFailure(std::move(target), {out, out}, {out});
}

// The query of one station: a bound counted back goes from the station's
// newest archived event, as a file's from its own newest.
CQuery StationQuery(const CQuery& query, const std::optional<CStationTime>& newest) {
    CQuery resolved = query;
    // Pointers let the loop change both bounds of the copy. Without a newest event a bound counted
    // back stays as it is, and TimeKeyOf then gives no key for it.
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
    // A missing key leaves that side of the read open. StationQuery has to run first, or a bound
    // counted back would not narrow what is read.
    if (!bound || bound->backMicros) {
        return std::nullopt;
    }
    return ArchiveTimeOf(bound->at);
}

// Gives nothing for a station without events, for bytes that cannot be read and for a slot that is
// too short. The caller does not treat this as a failure and goes on without the time.
std::optional<CStationTime> TimeOfEvent(CEventArchive& archive, const CStationRecord& station,
                                        const CArchivedEventKey& key) {
    if (station.events == 0) {
        return std::nullopt;
    }
    const CResult<std::vector<uint8_t>> bytes = archive.EventBytes(station, key);
    // StationTimeOfSlot receives a bare pointer without a length, so the size has to be checked
    // before the call.
    if (!bytes || bytes->size() < 16) {
        return std::nullopt;
    }
    return StationTimeOfSlot(bytes->data());
}

}  // namespace

// Appends one entry to loaded per chosen station and stops at the first failure; stations finished
// before it stay in the vector. With histories given, both vectors grow in step, one entry each
// per station.
CCliStatus LoadArchivedStations(const CHistoryOptions& options, const CShownHistory& prepared,
                                const std::string& out, std::vector<CLoadedFile>& loaded,
                                const std::function<CWalkObservers(size_t)>& observersOf,
                                std::vector<CStationHistory>* histories) {
    if (CCliStatus writable = CheckArchiveOutput(options.archive, out); !writable) {
        return writable;
    }
    CResult<std::unique_ptr<CEventArchive>> opened =
        OpenEventArchive(options.archive, EArchiveAccess::kRead);
    if (!opened) {
        return ArchiveOpenFailed(opened.Status());
    }
    CEventArchive& archive = *opened.Value();
    CResult<std::vector<CStationRecord>> stations = archive.Stations();
    if (!stations) {
        return CCliStatus::Failure(stations.Status());
    }
    std::vector<CStationRecord> chosen;
    // Named stations keep the order of the command line, and a name given twice is chosen twice.
    // An unknown name ends the command before the events of any station are loaded.
    for (const std::string& name : options.stations) {
        const auto found =
            std::find_if(stations->begin(), stations->end(),
                         [&name](const CStationRecord& station) { return station.name == name; });
        if (found == stations->end()) {
            return CCliStatus::Failure(StationNotArchived(archive.Describe(), name));
        }
        chosen.push_back(*found);
    }
    if (options.stations.empty()) {
        chosen = stations.Value();
    }
    // A missing named station has already failed above, so this is reached only when no name was
    // given and the archive has no stations.
    if (chosen.empty()) {
        return CCliStatus::Failure(ArchiveHoldsNoStation(archive.Describe()));
    }
    // Taken once before the loop so that the stations of one run share the same load time.
    const int64_t loadTime = CurrentCalendarTime();
    for (size_t i = 0; i < chosen.size(); ++i) {
        const CStationRecord& station = chosen[i];
        const std::optional<CStationTime> first = TimeOfEvent(archive, station, station.first);
        const std::optional<CStationTime> last = TimeOfEvent(archive, station, station.last);
        // Resolved anew from the prepared query for each station. If one station's newest event is
        // at 12:00 and another's at 09:00, a bound of one hour back becomes 11:00 for the first
        // and 08:00 for the second.
        const CQuery query = StationQuery(prepared.query, last);
        CLoadedFile file;
        file.input = {options.archive, options.archive};
        CStationHistory history;
        if (const CStatus read =
                LoadArchivedStation(archive, station, file.history, loadTime,
                                    TimeKeyOf(query.since), TimeKeyOf(query.until),
                                    histories != nullptr ? &history : nullptr, &file.annotations);
            !read) {
            return CCliStatus::Failure(read);
        }
        CNoProgress progress;
        // Has to follow the successful read, which fills the buffer and the annotations used here.
        // The index i is the position among the chosen stations, so observers can keep the results
        // of each one apart.
        file.result = RefreshEventList(
            file.history,
            AnnotatedQuery(query, prepared.choice, *file.history.buffer, file.annotations),
            prepared.catalog, progress, observersOf ? observersOf(i) : CWalkObservers{});
        if (!file.result.status) {
            return CCliStatus::Failure(file.result.status);
        }
        file.result.infoLines = ArchivedStationInfoLines(archive.Describe(), station, first, last,
                                                         file.result.eventCount);
        // A zone set in the prepared view wins over the one archived with the station.
        if (station.zone && !prepared.zone) {
            file.zone = ArchivedZone(station.name, *station.zone);
        }
        loaded.push_back(std::move(file));
        if (histories != nullptr) {
            histories->push_back(std::move(history));
        }
    }
    return CCliStatus::Ok();
}

// Judges only what needs no open archive. A malformed name is bad usage here, while a well-formed
// name the archive lacks fails later, in LoadArchivedStations.
CCliStatus CheckArchiveSource(const CHistoryOptions& options) {
    if (!ArchiveAvailable()) {
        return CCliStatus::BadUsage(ArchiveUnavailable());
    }
    for (const std::string& station : options.stations) {
        if (!IsValidStationName(station)) {
            return CCliStatus::BadUsage(InvalidStationName());
        }
    }
    return CCliStatus::Ok();
}

std::string ShownText(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character. As unsigned it is 195 and stays, while an escape byte (0x1B) becomes '?'.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return shown;
}

// The Z is fixed text in the pattern, so the overload called here has to format in UTC.
std::string FormatUtcTime(int64_t calendarTime) {
    return FormatUtcTime(calendarTime, "%Y-%m-%dT%H:%M:%SZ");
}

CAddSource FileAddSourceOf(const CCliFile& file) {
    CAddSource source = FileAddSource(file.path);
    // Standard input has no path of its own to record, so its display name replaces what
    // FileAddSource made of the placeholder.
    if (file.path == kStandardInputPath) {
        source.file = kStandardInputName;
    }
    return source;
}

// Keeps a wrongly given archive name apart from an archive that could not be opened, since the two
// end the command with different kinds of status.
CCliStatus ArchiveOpenFailed(const CStatus& failure) {
    if (failure.Kind() == EStatusKind::kUsage) {
        return CCliStatus::BadUsage(failure);
    }
    return CCliStatus::Failure(failure);
}

// The runners do the command's own work; this function only decides which one runs and where its
// events come from.
CCliStatus RunHistoryCommand(const CHistoryOptions& options, const CHistoryRunners& runners) {
    if (options.archive.empty()) {
        if (options.eventFiles.empty()) {
            return CCliStatus::BadUsage(UsageError("EVENTFILE is required"));
        }
        // An empty source tells the several-files runner to read the event files themselves.
        return options.eventFiles.size() > 1 ? runners.several(options, {}) : runners.one(options);
    }
    if (CCliStatus wrong = CheckArchiveSource(options); !wrong) {
        return wrong;
    }
    // Holds options by reference, so the runner has to use the source before it returns and must
    // not keep it. An archive goes through the several-files runner even when a single station is
    // chosen.
    const CHistoriesSource source = [&options](
                                        const CShownHistory& prepared, const std::string& out,
                                        std::vector<CLoadedFile>& loaded,
                                        const std::function<CWalkObservers(size_t)>& observersOf) {
        return LoadArchivedStations(options, prepared, out, loaded, observersOf);
    };
    return runners.several(options, source);
}

// The parser writes into archive later, when the command line is parsed, so the string has to
// outlive this call.
void AddFetchArchiveOption(CLI::App& command, std::string& archive) {
    command
        .add_option("--archive", archive,
                    "Add each fetched file to this archive as it arrives (an SQLite file, made "
                    "when missing, or a postgresql:// address), e.g. --archive plant.db")
        ->type_name("DB");
}

// Clears the pointer first, so it is null after a failure and also after success with an empty
// name. Callers have to test the pointer as well as the status before adding.
CCliStatus CFetchArchive::Open(const std::string& name, std::unique_ptr<CFetchArchive>& archive) {
    archive.reset();
    if (name.empty()) {
        return CCliStatus::Ok();
    }
    if (!ArchiveAvailable()) {
        return CCliStatus::BadUsage(ArchiveUnavailable());
    }
    CResult<std::unique_ptr<CEventArchive>> opened = OpenEventArchive(name, EArchiveAccess::kWrite);
    if (!opened) {
        return ArchiveOpenFailed(opened.Status());
    }
    // The constructor is private, which rules out std::make_unique here.
    archive.reset(new CFetchArchive(std::move(opened).Value()));
    return CCliStatus::Ok();
}

// Reads the file into a buffer and passes it to Add with reporting on. A file that cannot be read
// is reported and gives false, and withinAddOf is then not called.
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
    // The remote path is converted from code page 1252 to UTF-8 for the archive, so callers have
    // to pass it unconverted.
    const CResult<CAddOutcome> added = m_archive->Add(
        bytes, FetchAddSource(station, Cp1252ToUtf8(remotePath), loadTime), {}, withinAdd);
    const std::string prefix = std::string(kProgramName) + ": " + station + ": archive: ";
    if (!added) {
        std::cerr << prefix << Cp1252ToUtf8(added.Message().text) << std::endl;
        return false;
    }
    // Set only after a good add; a failed one leaves the zone of the add before it. A gap is
    // reported below but does not make the add fail.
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

// An unknown zone costs a warning, not the command: the station is still listed, without a zone.
// Both texts come from the archive and pass through ShownText before they reach the terminal.
std::optional<CStationZone> ArchivedZone(const std::string& station, const std::string& text) {
    CResult<CStationZone> zone = CStationZone::Parse(text);
    if (zone) {
        return std::move(zone).Value();
    }
    ReportWarning(ShownText(station) + ": the archive's time zone '" + ShownText(text) +
                  "' is not known here; its times stay in station time");
    return std::nullopt;
}

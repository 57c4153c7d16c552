#pragma once
// The archive beside the event files: show, export and stats of archived
// stations (--archive DB [--station S]...) through the same path as several
// files (each station's events listed as a file of its own, merged by time
// with a Station column), and the fetches of fetch, fetch --hosts and watch
// added to an archive as they arrive (--archive DB).
#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_history.h"
#include "cli/cli_merged.h"
#include "core/archive/event_archive.h"
#include "core/events/event_buffer.h"
#include "core/text/status.h"

// --archive DB and --station S for show, export and stats; EVENTFILE is
// then not given.
void AddArchiveSourceOptions(CLI::App& command, CHistoryOptions& options, CLI::Option* eventFiles);

enum class EHistoryCommand { kShow, kExport, kStats };
// The command of the event files, or of the archive.
int RunHistoryCommand(EHistoryCommand command, const CHistoryOptions& options,
                      const std::string& usage);

// --archive DB [--station S]...: a build with the archive, valid names; 0,
// or the exit status of the usage error it has reported.
int CheckArchiveSource(const CHistoryOptions& options, const std::string& usage);
// The archive's stations the options choose (every one, or those --station
// names), each loaded and listed under the prepared view's query as a file
// of its own (a CHistoriesSource); with histories, each station's history
// as read, with its last add and gaps (EHistoryDetail::kLastAddAndGaps).
// 0, or the exit status of the failure it has reported.
int LoadArchivedStations(const CHistoryOptions& options, const std::string& usage,
                         const CShownHistory& prepared, const std::string& out,
                         std::vector<CLoadedFile>& loaded,
                         const std::function<CWalkObservers(size_t)>& observersOf,
                         std::vector<CStationHistory>* histories = nullptr);

// --archive DB for fetch, fetch --hosts and watch.
void AddFetchArchiveOption(CLI::App& command, std::string& archive);

// The archive the fetches of one run are added to, opened (made when
// missing) before the first fetch.
class CFetchArchive {
  public:
    // The archive named (none for an empty name); the exit status of the
    // failure it has reported when it cannot be opened, 0 otherwise.
    static int Open(const std::string& name, const std::string& usage,
                    std::unique_ptr<CFetchArchive>& archive);

    // Adds the bytes a fetch of the station (address[:port]) brought;
    // reports on standard error what went wrong, or a gap, and with
    // reportAdded what was added. False on failure. withinAdd is written
    // in the add's transaction (forwarding's outboxes).
    bool Add(const CEventBufferPtr& bytes, const std::string& station,
             const std::string& remotePath, int64_t loadTime, bool reportAdded,
             const CWithinAdd& withinAdd = {});
    // The same for the fetched file at path; withinAddOf gives what is
    // written in the add's transaction for the file's bytes.
    bool AddFile(const std::string& path, const std::string& station, const std::string& remotePath,
                 int64_t loadTime,
                 const std::function<CWithinAdd(const CEventBufferPtr& bytes)>& withinAddOf = {});
    // The zone the archive keeps for the station of the last good add.
    const std::optional<std::string>& LastZone() const { return m_lastZone; }

  private:
    explicit CFetchArchive(std::unique_ptr<CEventArchive> archive)
        : m_archive(std::move(archive)) {}
    std::unique_ptr<CEventArchive> m_archive;
    std::optional<std::string> m_lastZone;
};

// What reaches a terminal of a text from outside (a station's name, a file
// name): its control characters as '?'.
std::string ShownText(const std::string& text);
// Where an event file of the command line comes from: its absolute path (or
// standard input), this machine and its user, now.
CAddSource FileAddSourceOf(const CCliFile& file);
// Reports the failure to open the archive: exit 2 (with the usage) for bad
// usage or a build without the archive, 1 otherwise.
int ArchiveOpenFailed(const CStatus& failure, const std::string& archive, const std::string& usage);
// "Event time" texts: FormatUtcTime gives "2026-01-01T22:30:05Z".
std::string FormatUtcTime(int64_t calendarTime);

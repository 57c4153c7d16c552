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
#include "cli/cli_status.h"
#include "core/archive/event_archive.h"
#include "core/events/event_buffer.h"
#include "core/events/station_zone.h"
#include "core/text/status.h"

// How show, export or stats lists what it is given: one event file alone,
// or several histories merged (those of several files, or of an archive).
struct CHistoryRunners {
    CCliStatus (*one)(const CHistoryOptions& options);
    CCliStatus (*several)(const CHistoryOptions& options, const CHistoriesSource& source);
};
// The command of the event files (one, or several), or of the archive's
// stations with --archive (--station); a usage error for neither, or for a
// build without the archive.
CCliStatus RunHistoryCommand(const CHistoryOptions& options, const CHistoryRunners& runners);

// --archive DB [--station S]...: a build with the archive, valid names; a
// usage error otherwise.
CCliStatus CheckArchiveSource(const CHistoryOptions& options);
// The archive's stations the options choose (every one, or those --station
// names), each loaded and listed under the prepared view's query as a file
// of its own (a CHistoriesSource); with histories, each station's history
// as read, with its last add and gaps (EHistoryDetail::kLastAddAndGaps).
CCliStatus LoadArchivedStations(const CHistoryOptions& options, const CShownHistory& prepared,
                                const std::string& out, std::vector<CLoadedFile>& loaded,
                                const std::function<CWalkObservers(size_t)>& observersOf,
                                std::vector<CStationHistory>* histories = nullptr);

// --archive DB for fetch, fetch --hosts and watch.
void AddFetchArchiveOption(CLI::App& command, std::string& archive);

// The archive the fetches of one run are added to, opened (made when
// missing) before the first fetch.
class CFetchArchive {
  public:
    // The archive named (none for an empty name); the failure when it
    // cannot be opened.
    static CCliStatus Open(const std::string& name, std::unique_ptr<CFetchArchive>& archive);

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
// The zone an archive keeps for a station: nothing (and a warning on
// standard error naming the station) for a text this machine's time-zone
// database does not know (another program's, or a machine with another
// tzdata, may have written it).
std::optional<CStationZone> ArchivedZone(const std::string& station, const std::string& text);
// Where an event file of the command line comes from: its absolute path (or
// standard input), this machine and its user, now.
CAddSource FileAddSourceOf(const CCliFile& file);
// The failure to open the archive: bad usage (with the usage) for a name
// that is none or a build without the archive, the archive's failure
// otherwise.
CCliStatus ArchiveOpenFailed(const CStatus& failure);
// "Event time" texts: FormatUtcTime gives "2026-01-01T22:30:05Z".
std::string FormatUtcTime(int64_t calendarTime);

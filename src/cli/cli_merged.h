#pragma once
// show, export and stats of several event files at once: the histories of a
// plant's stations read side by side in time. Each file is loaded and listed
// as it would be alone (its own counters, its own info lines; a --since
// counted back goes from its own newest event); the rows are then merged by
// time stamp, newest first, with the station of each row (the address in
// its file's header) before its fields. Of rows with the same time stamp the
// file named first on the command line comes first, and each file keeps its
// own order. Where every history has a zone (--zone, or each archived
// station's own), the rows are merged by their instants in UTC instead, and
// show tells each row's time in UTC in a first column.
//
// The station's CSV and ASCII exports describe one file and are refused for
// several.
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_history.h"
#include "core/events/event_history.h"
#include "core/events/refresh.h"
#include "core/events/ring_walk.h"

// One of several files, loaded and listed as show lists it alone.
struct CLoadedFile {
    CCliFile input;
    CEventHistory history;
    CRefreshResult result;
    // The users' annotations of its entries (cli_annotations.h).
    CSlotAnnotations annotations;
    // The zone its archive keeps for the station; --zone goes before it.
    std::optional<CStationZone> zone;
};

// The files of the command line; a usage error when standard input is named
// more than once.
CResult<std::vector<CCliFile>> InputFilesOf(const std::vector<std::string>& arguments);

// Loads and lists every file under the prepared view's query, the walk of
// file i seen by observersOf(i): done when all are loaded, otherwise the
// first failure (naming its file).
CCliStatus LoadEachFile(const std::vector<CCliFile>& inputs, const CShownHistory& prepared,
                        std::vector<CLoadedFile>& loaded,
                        const std::function<CWalkObservers(size_t file)>& observersOf = {});
// A file whose events are compared but not listed: loaded and its header
// checked as the refresh checks it (the same failures), without the walk.
// The station address is the header's, as the refresh would set it.
CCliStatus LoadWithoutList(const CCliFile& input, CLoadedFile& loaded);

// The query, the files named and the output checked before any file is
// read: done, or what was wrong.
CCliStatus PrepareSeveral(const CHistoryOptions& options, const std::string& out,
                          CShownHistory& prepared, std::vector<CCliFile>& inputs);

// Where the histories come from when they are not the files of the command
// line (an archive's stations, cli_archived_history.h): checks that out (a
// path, or "-") may be written, loads and lists each history under the
// prepared view's query, the walk of history i seen by observersOf(i), each
// with its station as its address. Done, or the failure.
using CHistoriesSource = std::function<CCliStatus(
    const CShownHistory& prepared, const std::string& out, std::vector<CLoadedFile>& loaded,
    const std::function<CWalkObservers(size_t history)>& observersOf)>;

// show, export and stats of several files (or of the histories of source).
CCliStatus RunShowSeveral(const CHistoryOptions& options, const CHistoriesSource& source);
CCliStatus RunExportSeveral(const CHistoryOptions& options, const CHistoriesSource& source);
CCliStatus RunStatsSeveral(const CHistoryOptions& options, const CHistoriesSource& source);

#pragma once
// What quellon-cli show and export share: an event file loaded and listed as
// the desktop program's Open File does it, with the settings, catalogue,
// columns and filter the options choose.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_history_options.h"
#include "cli/cli_report.h"
#include "cli/cli_status.h"
#include "core/config/event_text_catalog.h"
#include "core/config/path.h"
#include "core/events/address_selection.h"
#include "core/events/event_annotation.h"
#include "core/events/event_history.h"
#include "core/events/list_columns.h"
#include "core/events/query.h"
#include "core/events/refresh.h"
#include "core/events/ring_walk.h"
#include "core/events/station_zone.h"
#include "core/session/file_layout.h"
#include "core/session/settings.h"
#include "core/text/status.h"

// Everything the desktop program would show right after Open File.
struct CShownHistory {
    CSettings settings;
    CEventTextCatalog catalog;
    CEventHistory history;
    // The filter panel's state the settings give (priority flags), and the
    // query of the options around it.
    CQuery query;
    CRefreshResult result;
    CColumnFlags columns{};
    // The station clock's zone, when the user named it: times in UTC.
    std::optional<CStationZone> zone;
    // The user's annotations file, and the annotations of the file's entries.
    std::string annotationsFile;
    CCliQuery choice;
    CSlotAnnotations annotations;
    const CStationZone* Zone() const { return zone ? &*zone : nullptr; }
};

// Where this program's files lie, with a catalogue directory named on the
// command line (or in QUELLON_CATALOG) in place of the layout's own; a usage
// error when the directory named is none.
CResult<CFileLayout> CliLayout(const std::string& catalogOption = {});

// The settings, the catalogue, the columns and the filter; a usage error when
// an option is wrong.
CStatus PrepareView(const CHistoryOptions& options, CShownHistory& shown);
// Loads and refreshes the file; the observers see the rows the query shows.
CStatus LoadAndRefresh(const CCliFile& input, CShownHistory& shown,
                       const CWalkObservers& observers = {});

// Standard output leads to the event file (">> events.bin"): what the
// program prints would end up in the station's history.
bool StdoutIsTheInput(const CCliFile& input);
CStatus StdoutOverwritesInput();
// Whether OUT (a path, or "-" for standard output) may take what a command
// writes from the input: not the event file itself, no directory. Checked
// before anything is loaded.
CStatus CheckOutputTarget(const CCliFile& input, const std::string& out);
// Writes to standard output; false when not every byte went.
bool WriteToStdout(std::string_view bytes);
// Done when what was written (written) has all gone and standard output
// took it (flushed); the failure of standard output otherwise.
CCliStatus StdoutWritten(bool written);

// The files a message of show or export may name at its end.
std::vector<std::string> NamedFiles(const CCliFile& input, const std::string& out = {});

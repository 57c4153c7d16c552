#pragma once
// The users' bookmarks, notes and acknowledgements (made in the desktop
// program) as the command line reads them: --bookmarked and
// --unacknowledged of show, export, stats and report, and the keys JSON
// Lines carry. A file's come from the user's annotations file by its
// station and each entry's identity key, an archive's from the archive.
#include <string>

#include "cli/cli_options.h"
#include "core/events/event_annotation.h"
#include "core/events/event_buffer.h"
#include "core/events/query.h"

namespace CLI {
class App;
}

void AddAnnotationOptions(CLI::App& command, CCliQuery& query);

// The annotations of a loaded file's entries from the annotations file
// (none where it holds none of the file's station, or the header is no
// event file's).
CSlotAnnotations FileAnnotations(const CEventBuffer& buffer, const std::string& annotationsFile);

// The query narrowed to the bookmarked events, or to the Fatal and Error
// events nobody acknowledged, as the choice asks; the query itself without.
CQuery AnnotatedQuery(const CQuery& query, const CCliQuery& choice, const CEventBuffer& buffer,
                      const CSlotAnnotations& annotations);

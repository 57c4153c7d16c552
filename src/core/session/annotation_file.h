#pragma once
// The bookmarks, notes and acknowledgements of events from event files (an
// archive keeps its own): one small file of the user's data directory
// (CFileLayout::AnnotationsFile), by station (its header's address, as the
// archive names a station) and the entry's identity key (identity_key.h,
// the key the data formats and the forwarding give each event), so a mark
// stays on its event in every later file of the station.
//
// The file is UTF-8 text, a line per event of tab-separated fields:
//   station  key  bookmark (0/1)  note  note by  note at  acknowledged by  acknowledged at
// times in UTC microseconds since 1970, empty where there is none; a tab,
// line break, carriage return or backslash inside a field as \t, \n, \r,
// \\. Lines beginning with '#' are comments. A line this program cannot
// read is kept as it is.
#include <map>
#include <string>
#include <vector>

#include "core/events/event_annotation.h"
#include "core/text/status.h"

struct CFileAnnotation {
    std::string station;
    std::string key;
    CEventAnnotation annotation;
};

class CAnnotationFile {
  public:
    explicit CAnnotationFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    // Reads the file anew; a missing file holds nothing. The failure says
    // why the file could not be read.
    CStatus Load();
    // The station's annotations by identity key (none: empty).
    const std::map<std::string, CEventAnnotation>& Of(const std::string& station) const;
    bool IsEmpty() const { return m_stations.empty(); }

    // Makes the changes (an empty annotation removes the event's) and writes
    // the file through a temporary file beside it. The file is read anew
    // first, so what another window wrote since is kept; on failure the
    // annotations are those of the file as it was read.
    CStatus Apply(const std::vector<CFileAnnotation>& changes);

  private:
    void Parse(const std::string& text);
    std::string Text() const;

    std::string m_path;
    std::map<std::string, std::map<std::string, CEventAnnotation>> m_stations;
    std::vector<std::string> m_unread;  // lines kept as they are
};

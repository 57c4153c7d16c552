#pragma once
// The rows of a refresh in one of the machine-readable formats, in list
// order (newest first), to a sink or a file.
#include <functional>
#include <string>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/list_columns.h"
#include "core/events/merged_lists.h"
#include "core/text/status.h"
#include "core/view/data_lines.h"
#include "core/view/export.h"

// Streams the header and one line per row; false when the sink refused bytes.
// With the station's zone, JSON lines carry "time_utc"; with the users'
// annotations of the rows' slots, their bookmarks, notes and
// acknowledgements (data_lines.h).
bool WriteDataExport(EDataFormat format, const CEventList& rows, const CColumnFlags& columns,
                     const CByteSink& sink, const CStationZone* zone = nullptr,
                     const CSlotAnnotations* annotations = nullptr);
// Writes them to the file through a temporary file beside it (see
// ExportToFile); the failure carries "Error writing file:\n<path>".
CStatus DataExportToFile(EDataFormat format, const CEventList& rows, const CColumnFlags& columns,
                         const std::string& path, const CStationZone* zone = nullptr,
                         const CSlotAnnotations* annotations = nullptr);

// Rows of several lists in one order (merged by time, or the two loads of a
// comparison), each line with the lead fields leadOf gives for its row. The
// lines are made in blocks on several threads (as WriteDataExport's), so
// leadOf is called on several threads at once and may only read.
using CLeadOf = std::function<CLeadValues(const CMergedRow& row)>;
// The annotation of a row's event for JSON Lines (null: none); read on
// several threads at once, as leadOf.
using CAnnotationOf = std::function<const CEventAnnotation*(const CMergedRow& row)>;
struct CMergedDataView {
    const std::vector<const CEventList*>& lists;
    const std::vector<CMergedRow>& order;
    const CLeadFields& lead;
    const CLeadOf& leadOf;
    // The zone of each list's station (by the list's index), for
    // "time_utc"; none, or none for a list: no UTC for its rows.
    std::vector<const CStationZone*> zones = {};
    // Empty: no annotations.
    CAnnotationOf annotationOf = {};
};
bool WriteMergedDataExport(EDataFormat format, const CMergedDataView& view,
                           const CColumnFlags& columns, const CByteSink& sink);
CStatus MergedDataExportToFile(EDataFormat format, const CMergedDataView& view,
                               const CColumnFlags& columns, const std::string& path);

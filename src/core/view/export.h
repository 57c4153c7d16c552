#pragma once
// The CSV and ASCII exports: the info lines, a header line (and for ASCII a
// ruler), then one line per row in list order, the shown columns only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_history.h"
#include "core/events/list_columns.h"
#include "core/events/refresh.h"
#include "core/text/status.h"
#include "core/view/byte_sink.h"

enum class EExportFormat { kCsv, kAscii };

struct CExportFormatInfo {
    const char* extension;
    const char* filter;  // file dialog filter, pairs of description and pattern
};
const CExportFormatInfo& ExportFormatInfo(EExportFormat format);

// "No data for export loaded" while the buffer is empty.
CStatus CheckDataLoaded(const CEventHistory& history);

struct CExportView {
    const std::vector<std::string>& infoLines;
    const CEventList& rows;
    const CColumnWidths& widths;
    const CColumnFlags& flags;
    const std::string& separator;
};

// Streams the export; false when the sink refused bytes.
bool WriteExport(EExportFormat format, const CExportView& view, const CByteSink& sink);
// Before an export is made: refuses a target that can never be written
// (CheckWriteTarget) and one that is the event file itself (also through a
// link or a hard link), which the export would destroy: "The output would
// overwrite the event file:\n<path>". An empty event file path checks the
// target alone.
CStatus CheckExportTarget(const std::string& targetPath, const std::string& eventFilePath);
// Writes the export to the file through a temporary file beside it; the
// failure carries "Error writing file:\n<path>".
CStatus ExportToFile(EExportFormat format, const CExportView& view, const std::string& path);

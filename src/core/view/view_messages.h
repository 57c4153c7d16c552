#pragma once
// The messages of exports and Save As, built here and only here; native paths
// become code page 1252 text here, once.
#include <string>

#include "core/text/status.h"

// "No data for export loaded": nothing is loaded (before the first load,
// after Close).
CStatus NoDataForExport();
// "The output would overwrite the event file:\n<path>".
CStatus OutputOverwritesEventFile(const std::string& path);

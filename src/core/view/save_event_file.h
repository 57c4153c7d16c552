#pragma once
// Save As: the loaded event file byte for byte, under a name made of the
// station, the file's tag and the load time.
#include <string>

#include "core/events/event_history.h"
#include "core/text/status.h"

inline constexpr const char* kSaveAsFilter = "Diagnostics Binary(*.bin)|*.bin||";
inline constexpr const char* kSaveAsExtension = ".bin";

// "%s_%s_%s": station address, file tag, load time as "%y%m%d_%H%M" (local
// time; empty when it cannot be converted). No extension.
std::string DefaultFileName(const CEventHistory& history);

// Writes the buffer to the path through a temporary file beside it.
CStatus SaveEventFile(const CEventHistory& history, const std::string& path);

// The window title after a save: the saved file as a local file.
std::string SavedFileTitle(const std::string& path);

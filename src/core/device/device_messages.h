#pragma once
// The messages of the FTP session, built here and only here (with the two it
// shares with the loader, core/events/event_messages.h); native paths become
// code page 1252 text here, once.
#include <string>

#include "core/text/status.h"

// "Event file not found": the station has the file under none of its names,
// or the file code names none of its files.
CStatus EventFileNotFound();
// The transfer that brought no byte: "No data transfered from \ncpu : %s\nfile:\n%s";
// one that broke off after bytes had arrived:
// "Transfer of the event file failed.\ncpu : %s\nfile:\n%s".
CStatus TransferFailed(const std::string& cpuAddress, const std::string& remotePath,
                       int64_t bytesReceived);
// "Cannot write temporary file:\n<path>": the copy of the station's file
// cannot be created or written; the writer's reason is the diagnosis.
CStatus TempFileWriteError(const std::string& path, const std::string& reason = {});
// "Cannot read the station list:\n<path>": the list of a fleet's stations
// cannot be opened or read.
CStatus StationListReadError(const std::string& path);

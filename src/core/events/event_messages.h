#pragma once
// The messages of loading and refreshing an event file, built here and only
// here; native paths become code page 1252 text here, once. The FTP session
// (core/device) fails with two of them as well: the loader gives them for a
// CPU source it cannot fetch or that fetched nothing.
#include <string>

#include "core/text/status.h"

// "Error reading diag file.", captioned with the main window's title.
CStatus EventFileReadError();
// "No data found in event file:\n<path>".
CStatus NoDataInEventFile(const std::string& path);
// "No data transfered from \ncpu : <address>\nfile:\n<remote path>".
CStatus NoDataTransferred(const std::string& cpuAddress, const std::string& remotePath);
// "CPU login not possible.".
CStatus CpuLoginFailed();
// "Event file too large:\n<path>": a file over kMaxEventFileSize, on disk (a
// native path) or on the station (its remote path).
CStatus EventFileTooLarge(const std::string& path);
// "Wrong header size.": fewer than 16 bytes.
CStatus WrongHeaderSize();
// "Version number of event file not compatible.\n File Version: <v>\n Program Version: 2".
CStatus VersionNotCompatible(int fileVersion, int programVersion);

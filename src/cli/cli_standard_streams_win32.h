#pragma once
// Windows has no file name for this process's standard input and output
// (Linux has /proc/self/fd/N), and the core reads and writes named files.
// So standard input is read whole into a scratch file of this process before
// it is loaded, and a fetch for standard output is written to a scratch file
// and copied out once it is complete, as on Linux. The scratch files are
// removed at the end, and on Ctrl+C.
#include <string>

// The scratch copy of all of standard input (made at the first call);
// empty when it could not be made, which the load reports.
std::string StandardInputCopy();
// A new name in the system's temporary folder for a file that goes to
// standard output once it is complete.
std::string StandardOutputScratch();
// Copies the file to standard output; false when a read or a write failed.
bool CopyToStandardOutput(const std::string& path);
// Whether standard output is the file at path (">> events.bin").
bool StandardOutputIsFile(const std::string& path);

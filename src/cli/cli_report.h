#pragma once
// How quellon-cli tells its user what went wrong: the system's message on
// standard error in UTF-8, named after the file it concerns, and the exit
// status a script tests.
#include <string>
#include <vector>

#include "core/text/status.h"

inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr const char* kProgramName = "quellon-cli";

// "-" for a file on the command line: standard input for the event file of
// show and export, standard output for an output file.
inline constexpr const char* kStandardStreamArgument = "-";
inline constexpr const char* kStandardInputName = "<standard input>";
inline constexpr const char* kStandardOutputName = "<standard output>";

// The names under which the system opens this process's standard input and
// output. On Linux the kernel's own names of the descriptors, where nothing
// can ever be created or renamed.
#if defined(__linux__)
inline constexpr const char* kStandardInputPath = "/proc/self/fd/0";
inline constexpr const char* kStandardOutputPath = "/proc/self/fd/1";
#else
inline constexpr const char* kStandardInputPath = "/dev/stdin";
inline constexpr const char* kStandardOutputPath = "/dev/stdout";
#endif

// A file as the command line gives it: the path the program opens and the
// name the user is told.
struct CCliFile {
    std::string path;
    std::string shown;
};
CCliFile InputFileOf(const std::string& argument);
CCliFile OutputFileOf(const std::string& argument);

// Prints the failure's message (exit status kExitFailure). Every line says
// "quellon-cli: <file>: " first, so that a script running the tool over many
// files can tell which one failed, and holds one whole message: the
// system's texts, which break their lines for a message box, stand on one
// line, their lines joined with blanks. A text that ends with a file's name
// on a line of its own ("Error writing file:\n<path>") names that file in
// front instead ("quellon-cli: <path>: Error writing file"), where the file
// is concerned or one of namedFiles; every other text names concerned. A
// standard stream is named as such, not by the path it was opened under.
// The diagnosis (the reason) follows on a line of its own, named alike.
void ReportFailure(const CStatus& failure, const CCliFile& concerned,
                   const std::vector<std::string>& namedFiles);

// A message of the system (code page 1252) on one line, in UTF-8: its line
// breaks become blanks.
std::string OneLineText(const std::string& text);
// A failure on one line, for a line that says more (a time, a station): its
// message, then "; " and the diagnosis where it has one.
std::string OneLineText(const CStatus& failure);

// "quellon-cli: warning: <text>" on standard error.
void ReportWarning(const std::string& text);

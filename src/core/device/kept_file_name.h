#pragma once
// Where a fetched station file is kept in a directory (a fleet's run, a
// watch that keeps its fetches): under the name Save As proposes, which
// counts minutes only, so a second fetch within the same minute gets "_2",
// "_3", ... before ".bin" instead of replacing the first.
#include <cstdint>
#include <string>

// The path of "<station>_<tag>_<yymmdd_HHMM>.bin" in the directory, or of the
// first of "..._2.bin", "..._3.bin", ... that does not exist yet. A name that
// cannot even be looked at counts as free: writing to it says what is wrong.
std::string UnusedKeptFilePath(const std::string& directory, const std::string& stationFileText,
                               int fileCode, int64_t loadTime);

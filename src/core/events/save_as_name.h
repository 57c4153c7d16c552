#pragma once
// The name under which a loaded history is kept: what Save As and both
// exports propose, and what quellon-cli gives the files it fetches from many
// stations or keeps while watching one.
#include <cstdint>
#include <string>

// "%s_%s_%s": the station address text, the tag of the file code ("xx" for a
// code outside the table) and the load time as "%y%m%d_%H%M" in local time
// (empty when it cannot be converted). No extension.
std::string SaveAsName(const std::string& stationAddress, int fileCode, int64_t loadTime);

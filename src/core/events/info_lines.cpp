/*
 * Builds the text lines that sum up a refresh from values the caller has already gathered.
 * CountEvents and StationAddressText prepare two of the inputs, and MakeInfoLines puts the lines
 * together, returning early where the header gives nothing more to report.
 */
#include "core/events/info_lines.h"

#include "core/config/path.h"
#include "core/events/file_codes.h"
#include "core/text/format.h"
#include "core/text/time_text.h"

CEventCounts CountEvents(uint32_t nextCounter, int32_t previousMark) {
    const auto counter = static_cast<int32_t>(nextCounter);
    // The counter is one ahead of the events shown: 11 with a mark of 8 gives 10 shown and 3 new,
    // while a mark of 12 gives 0 new instead of a negative number.
    return {counter - 1, counter >= previousMark ? counter - previousMark : 0};
}

std::string StationAddressText(const CEventSource& loadedSource, const CEventFileHeader& header) {
    if (loadedSource.sourceFlag == kSourceCpu) {
        return loadedSource.cpuAddress;
    }
    const std::array<uint8_t, 4>& ip = header.stationIp;
    return StrFormat("%i.%i.%i.%i", ip[0], ip[1], ip[2], ip[3]);
}

std::vector<std::string> MakeInfoLines(int64_t loadTime, const CEventFileHeader* header,
                                       const std::string& stationAddress,
                                       const std::optional<CEventCounts>& counts) {
    std::vector<std::string> lines;
    lines.push_back("Diagnostics File" + FormatLocalTime(loadTime, " <%Y/%m/%d, %H:%M:%S>"));
    lines.emplace_back("================");
    if (header == nullptr) {
        lines.emplace_back("read error data record nr 1");
        lines.emplace_back("----------------");
        return lines;
    }
    // The header names the station file this is (or was fetched as).
    const std::string remotePath = RemoteEventFileName(header->fileCode);
    // File and path are split from one remote name; an unlisted code sends the fallback text
    // through the same split.
    lines.push_back(StrFormat("  File : %s", CPath::GetFileName(remotePath).c_str()));
    lines.push_back(StrFormat("  Path : %s", CPath::GetDirectory(remotePath).c_str()));
    // File and path are already listed at this point, so another version still shows which file it
    // was.
    if (!header->IsSupportedVersion()) {
        return lines;
    }
    lines.push_back(StrFormat("  IP Adr: %s", stationAddress.c_str()));
    lines.push_back(StrFormat("  Version : %i", header->version));
    lines.push_back(StrFormat("  Rollover : %i", header->rollover));
    if (counts) {
        lines.push_back(StrFormat("  Events : %i / new: %i", counts->shown, counts->fresh));
    }
    return lines;
}

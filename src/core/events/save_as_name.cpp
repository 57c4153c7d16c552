/*
 * Joins address, tag and local load time into one name; the temporaries behind the c_str pointers
 * outlive the format call.
 */
#include "core/events/save_as_name.h"

#include "core/events/file_codes.h"
#include "core/text/format.h"
#include "core/text/time_text.h"

std::string SaveAsName(const std::string& stationAddress, int fileCode, int64_t loadTime) {
    return StrFormat("%s_%s_%s", stationAddress.c_str(), RemoteEventFileTag(fileCode).c_str(),
                     FormatLocalTime(loadTime, "%y%m%d_%H%M").c_str());
}

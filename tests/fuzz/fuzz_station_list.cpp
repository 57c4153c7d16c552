// The list of a plant's stations on arbitrary bytes: a list file is written by
// hand and handed to fetch --hosts. A list that reads gives the same stations
// again when written back a station a line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/device/station_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto stations = ParseStationList(text);
    if (!stations.IsOk()) {
        return 0;
    }
    std::string written;
    for (const CStationAddress& station : stations.Value()) {
        written += station.Text() + "\n";
    }
    const auto reread = ParseStationList(written);
    if (!reread.IsOk() || reread.Value() != stations.Value()) {
        std::abort();
    }
    return 0;
}

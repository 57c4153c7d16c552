// The time bounds of --since and --until on arbitrary text. A bound that
// reads names a real time: as a lower bound it lies at or before the same text
// as an upper bound, and it survives the way to microseconds and back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/events/station_time.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<CTimeBound> from = ParseTimeBound(text, EBoundSide::kFrom);
    const std::optional<CTimeBound> to = ParseTimeBound(text, EBoundSide::kTo);
    Check(from.has_value() == to.has_value());
    if (!from) {
        return 0;
    }
    const CStationTime newest{2013, 9, 17, 17, 10, 45, 880'700};
    const CStationTime first = from->Resolve(newest);
    const CStationTime last = to->Resolve(newest);
    Check(first <= last);
    if (!from->backMicros) {
        Check(StationTimeAt(MicrosecondsOf(first)) == first);
        Check(StationTimeAt(MicrosecondsOf(last)) == last);
    }
    return 0;
}

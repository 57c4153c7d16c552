// --zone on arbitrary text: a zone that reads is the text it was given, a
// fixed offset or a name of the system's database, never a path out of it;
// every valid station time becomes an instant within a day of its own
// clock, and both RFC 3339 forms of it have their fixed shapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/events/station_zone.h"
#include "fuzz_check.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first bytes choose a station time, the rest is the zone's text.
    if (size < 8) {
        return 0;
    }
    CStationTime time;
    time.year = static_cast<uint16_t>(2000 + data[0]);
    time.month = data[1];
    time.day = data[2];
    time.hour = data[3];
    time.minute = data[4];
    time.second = data[5];
    time.micros = static_cast<uint32_t>(data[6] << 8 | data[7]) * 20u;
    const std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);
    const CResult<CStationZone> zone = CStationZone::Parse(text);
    if (!zone) {
        Check(zone.Kind() == EStatusKind::kUsage);
        return 0;
    }
    Check(zone->Name() == text);
    Check(text.find("..") == std::string_view::npos && (text.empty() || text.front() != '/'));
    const std::optional<CZonedInstant> instant = zone->ToUtc(time);
    Check(instant.has_value() == IsCalendarTime(time));
    if (!instant) {
        return 0;
    }
    Check(instant->offsetSeconds > -24 * 3600 && instant->offsetSeconds < 24 * 3600);
    Check(MicrosecondsOf(time) - instant->utcMicros == int64_t{instant->offsetSeconds} * 1'000'000);
    std::string utc;
    AppendUtcTime(utc, instant->utcMicros);
    Check(utc.size() == 27 && utc[10] == 'T' && utc.back() == 'Z');
    std::string offset;
    AppendOffsetTime(offset, time, instant->offsetSeconds);
    Check(offset.size() == 32 && (offset[26] == '+' || offset[26] == '-') && offset[29] == ':' &&
          IsDigit(offset[27]) && IsDigit(offset[28]) && IsDigit(offset[30]) && IsDigit(offset[31]));
    return 0;
}

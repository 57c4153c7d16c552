#pragma once
// Station time as a single number: sub-second ticks (20 us) since
// 2000-01-01 00:00:00, the epoch of the record's year byte. Lets the generator
// and the sample scenario step time forward and write it as record fields.
#include <cstdint>

#include "event_file_builder.h"

using StationTicks = int64_t;
inline constexpr StationTicks kTicksPerSecond = 50000;

StationTicks StationTime(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                         unsigned second, unsigned ticks = 0);

// Writes year to sub-second ticks of fields. Years beyond 2255 do not fit the
// year byte; callers keep below that.
void SetRecordTime(CRecordSpec& fields, StationTicks time);

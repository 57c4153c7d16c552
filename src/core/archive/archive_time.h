#pragma once
// The time key of an archived event: its station time (no zone, as the
// station wrote it) in microseconds since 1970-01-01 00:00 of that clock.
// A record's fields may lie out of their ranges (month 0, hour 30: a clock
// that was never set); such a field stands for the nearest end of its range
// and the fields below it for the same end, so the key never decreases where
// the fields' order (year, month, ..., microseconds) increases. A query's
// time range then reads a superset of its events from the engine, and the
// walk's own comparison of the fields decides exactly.
#include <cstdint>
#include <vector>

#include "core/events/station_time.h"

int64_t ArchiveTimeOf(const CStationTime& time);

// The station time of an entry's record slot (its first 16 bytes).
CStationTime StationTimeOfSlot(const uint8_t* slot);

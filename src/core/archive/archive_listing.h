#pragma once
// Archived stations as one event file's bytes for a window to list: what
// the desktop program shows of an archive. Each station's events go into
// an event file's slots as the engine hands them over (on up to four
// connections for a large station, as History reads it), so ten million
// events are never held twice as rows and once more as bytes; several
// stations are merged by time into one file, newest first as the command
// line merges several files (each station keeps its own order; of events
// at the same time the station given first is listed first). What the list
// shows beside the events comes along: the station of each record slot, the
// archive's gaps between the events on their either side, and the users'
// annotations by record slot.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/archive/event_archive.h"
#include "core/events/event_annotation.h"
#include "core/events/event_buffer.h"
#include "core/text/status.h"

// Where events may be missing, as the listing holds its two sides.
struct CListedGap {
    size_t station = 0;  // index into the listing's stations
    CGapRecord gap;
    // The record slots of the events on either side; 0 where one is not listed.
    uint32_t beforeSlot = 0;
    uint32_t afterSlot = 0;
};

// A read's progress and its end at the user's word, shared with the thread
// that reads.
struct CListingProgress {
    std::atomic<int64_t> events{0};  // read so far
    std::atomic<bool> cancelled{false};
};

struct CArchivedListing {
    std::vector<CStationRecord> stations;
    CEventBufferPtr buffer;
    // Several stations: the station (index into stations) of each record
    // slot; empty for one.
    std::shared_ptr<const std::vector<uint16_t>> stationOfSlot;
    std::vector<CListedGap> gaps;
    CSlotAnnotations annotations;
    // The archived events' keys of the annotated slots.
    std::unordered_map<uint32_t, CArchivedEventKey> keysOfSlots;

    size_t StationOf(uint32_t slot) const {
        return stationOfSlot != nullptr && slot < stationOfSlot->size() ? (*stationOfSlot)[slot]
                                                                        : 0;
    }
};

// The most stations one listing merges.
inline constexpr size_t kMostListedStations = 65535;

// Reads the stations of these names (all of the archive's when none are
// named) in one view of the archive. A read cancelled through progress
// fails with kind kNoData.
CResult<CArchivedListing> ReadArchivedListing(CEventArchive& archive,
                                              const std::vector<std::string>& names,
                                              CListingProgress& progress);

// The archived key of a listed event (the entry at the record slot of the
// listing's bytes): of the station's events at its time key, the one whose
// bytes, put as the listing puts them, are its own; of several alike the
// one at the same place among them. None where the archive no longer holds it.
CResult<std::optional<CArchivedEventKey>> KeyOfListedEvent(
    CEventArchive& archive, const CStationRecord& station, const CEventBufferPtr& buffer,
    const std::shared_ptr<const std::vector<uint16_t>>& stationOfSlot, size_t stationIndex,
    uint32_t slot);

// The failure of a read cancelled on the user's word.
CStatus ListingCancelled();

/*
 * Walks a load's ring once and notes each entry's place, byte count and time key without copying
 * its bytes. An entry that runs past the end of the buffer gets the smaller size that is really
 * there.
 */
#include "core/archive/load_entries.h"

#include <algorithm>

#include "core/archive/archive_time.h"
#include "core/events/event_file_header.h"
#include "core/events/event_record.h"
#include "core/events/ring_walk.h"
#include "core/events/station_time.h"

std::vector<CLoadEntry> LoadEntriesOf(const CEventBuffer& buffer) {
    std::vector<CLoadEntry> entries;
    const std::optional<CEventFileHeader> header = ReadEventFileHeader(buffer);
    if (!header || !header->IsSupportedVersion()) {
        return entries;
    }
    entries.reserve(static_cast<size_t>(buffer.GetLength() / kSlotSize));
    VisitRingEntries(buffer, header->IsWrapped(), [&](const CEventRecord& record) {
        CLoadEntry entry;
        entry.offset = record.GetPosition() - kSlotSize;
        const uint64_t wanted = kSlotSize * (1u + record.ContinuationSlots());
        // With two continuation slots, wanted is three slots; if the buffer ends one slot early,
        // size is two.
        entry.size = static_cast<uint32_t>(std::min(wanted, buffer.GetLength() - entry.offset));
        entry.time = ArchiveTimeOf(StationTimeOf(record));
        entries.push_back(entry);
    });
    return entries;
}

// Reads byte 14, so the caller must pass at least 15 bytes; the mask leaves a length of 0 to 127.
bool IsCutShort(const uint8_t* entry, size_t size) {
    const size_t infoLength = entry[14] & 0x7Fu;
    return size < kSlotSize + infoLength;
}

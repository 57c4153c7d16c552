#pragma once
// The entries of one load (a file or a fetch) as the archive takes them: in
// the ring's time order, each with where it lies, how many of its bytes the
// file holds (the record slot and as much of its continuation slots as the
// file still has: the last entry of a file may be cut short) and its time key.
#include <cstdint>
#include <vector>

#include "core/events/event_buffer.h"

struct CLoadEntry {
    uint64_t offset = 0;  // of the record slot
    uint32_t size = 0;    // bytes of the entry the file holds
    int64_t time = 0;     // ArchiveTimeOf its station time
};

// The entries the walk would meet, oldest first; none without a header of
// the supported version (the caller has checked it).
std::vector<CLoadEntry> LoadEntriesOf(const CEventBuffer& buffer);

// The entry's bytes hold fewer continuation bytes than its info descriptor
// names: the file ended inside them.
bool IsCutShort(const uint8_t* entry, size_t size);

#pragma once
// A station's archived events as the bytes of an event file: the header of
// its last add (as a ring that never wrapped), every entry one after another
// in ring order, and one empty slot that ends the data. The refresh, the
// exports, the statistics and the comparison then read an archived station
// exactly as they read a file.
//
// An entry that its file cut short (the file ended inside its continuation
// slots) says in its info descriptor how many bytes it holds here, and its
// last slot is filled with zeros: followed by another entry, its descriptor
// would otherwise take that entry's slots for its own. Its texts are those
// of the file; the archive keeps its bytes as the file held them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/events/event_buffer.h"

struct CArchivedHistory {
    CEventBufferPtr buffer;
    // The record slot of each row (1 = directly behind the header); 0 for a
    // row that holds no event (less than a record slot, or an empty slot),
    // which is not listed.
    std::vector<uint32_t> slots;
};

// rows: in ring order.
CArchivedHistory ArchivedHistoryOf(const std::array<uint8_t, 16>& header, const CEventRows& rows);
// The same of rows read in parts, one after another in ring order.
CArchivedHistory ArchivedHistoryOf(const std::array<uint8_t, 16>& header,
                                   const std::vector<CEventRows>& parts);

// The bytes of an archived row that make its entry, as a history lists
// them: empty for a row that holds no event.
std::span<const uint8_t> EntryOfRow(std::span<const uint8_t> row);
// How many slots an entry of so many bytes takes in such a file, and the
// entry put there: its bytes, zeros to the end of its last slot, and where
// its file cut it short, its descriptor telling what it holds.
size_t SlotsOfEntry(size_t bytes);
void PutEntrySlots(uint8_t* at, std::span<const uint8_t> entry);

// A load's bytes with its cut-short entry (only the one that lies last in
// the file can be) told as ArchivedHistoryOf tells it, so that the two
// compare alike; the load itself when that entry is whole.
CEventBufferPtr WithCutShortEntryTold(const CEventBufferPtr& load, uint64_t lastEntryOffset,
                                      uint32_t lastEntrySize);

#pragma once
// Which entries of two loads of one station are the same event. A load
// shows a window of the station's ring: slots move, the counters of the list
// start again at every load, and the station overwrites its oldest entries.
// What stays is the record itself, so an event is known by its record: the
// time stamp to the 20 us tick, the task, the address word, the event word
// (priority and event code), the info descriptor, the repeat counter and the
// additional information bytes. Record byte 8, which the station fills with
// nothing the system reads, is no part of it.
#include <cstdint>
#include <string_view>

#include "core/events/event_buffer.h"

// One entry as it lies in its buffer: the record slot and the additional
// information that follows it (as many bytes as the buffer still holds).
struct CEventIdentity {
    const uint8_t* slot = nullptr;  // the 16 bytes of the record slot
    std::string_view info;          // the additional information bytes

    // The entry whose record slot lies at this byte offset of the buffer.
    static CEventIdentity At(const CEventBuffer& buffer, uint64_t slotOffset);

    uint64_t Hash() const;
    bool operator==(const CEventIdentity& other) const;
};

#pragma once
// An event on its way to other systems: what every receiver's message is
// made of, taken from the record, its texts and the station once, when the
// event is queued. Texts are UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/config/event_text_catalog.h"
#include "core/events/event_record.h"
#include "core/events/station_time.h"
#include "core/events/station_zone.h"

struct CForwardEvent {
    std::string station;  // the station's name: its address, or the name the user gave it
    std::string id;       // the identity key (identity_key.h)
    // The event's JSON line (export --jsonl's keys, with "station", "id"
    // and, with a zone, "time_utc"), without its line end.
    std::string json;
    CStationTime time;                   // as the station stored it
    std::optional<CZonedInstant> zoned;  // with the zone, for a valid time
    unsigned priorityCode = 0;
    unsigned eventCode = 0;
    std::string priority;  // the "Prio" column's text: "Error", or "0x03" for an unknown code
    std::string code;      // the "Code" column's text: "0x0407"
    std::string address;   // the "Adr" column's text: "Mod 03, Sig 05"
    uint8_t taskId = 0;
    std::string task;  // the task's name
    std::string text;  // the event's text
};

// The record's position must lie directly behind its record slot.
CForwardEvent MakeForwardEvent(const CEventRecord& record, uint32_t counter,
                               const CEventTextSnapshot& texts, std::string_view station,
                               const CStationZone* zone, std::string id);

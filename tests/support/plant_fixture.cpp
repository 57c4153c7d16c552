/*
 * Turns a short list of test events into the bytes of a station's event file, and a station time
 * into the archive's time key. PlantTimeKey fixes the same month and year as the records, so keys
 * and events can be compared.
 */
#include "plant_fixture.h"

#include "core/archive/archive_time.h"
#include "event_file_builder.h"

std::string PlantStationFile(std::array<uint8_t, 4> ip, const std::vector<CTestPlantEvent>& events,
                             uint8_t fileCode) {
    CEventFileBuilder builder(2, 0, ip, fileCode);
    for (size_t i = 0; i < events.size(); ++i) {
        const CTestPlantEvent& event = events[i];
        CRecordSpec fields;
        fields.year = 13;
        fields.month = 9;
        fields.day = static_cast<uint8_t>(event.day);
        fields.hour = static_cast<uint8_t>(event.hour);
        fields.minute = static_cast<uint8_t>(event.minute);
        fields.second = static_cast<uint8_t>(event.second);
        fields.address = 0x1000;
        // An event without a code gets its position, so the first becomes 1. Code 0x3407 with
        // priority 11 splits into event word 0xB407 and task 3.
        const size_t code = event.code != 0 ? static_cast<size_t>(event.code) : i + 1;
        fields.eventWord = static_cast<uint16_t>((event.priority << 12) | (code & 0xFFF));
        fields.taskId = static_cast<uint8_t>(code >> 12);
        builder.Record(fields);
    }
    builder.Empty();
    return builder.Bytes();
}

int64_t PlantTimeKey(int day, int hour, int minute) {
    CStationTime time;
    // The full year here, where the record above takes 13.
    time.year = 2013;
    time.month = 9;
    time.day = static_cast<uint8_t>(day);
    time.hour = static_cast<uint8_t>(hour);
    time.minute = static_cast<uint8_t>(minute);
    return ArchiveTimeOf(time);
}

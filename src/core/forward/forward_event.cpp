/*
 * Gathers everything the receivers' formats need into one self-contained CForwardEvent, so that
 * formatting no longer needs the record, the text snapshot or the zone.
 */
#include "core/forward/forward_event.h"

#include "core/text/cp1252.h"
#include "core/view/data_lines.h"

CForwardEvent MakeForwardEvent(const CEventRecord& record, uint32_t counter,
                               const CEventTextSnapshot& texts, std::string_view station,
                               const CStationZone* zone, std::string id) {
    CForwardEvent event;
    event.station = Cp1252ToUtf8(station);
    event.id = std::move(id);
    // The id was moved into the event above, so the JSON line has to take it from event.id; the
    // parameter no longer holds it.
    AppendDataLine(EDataFormat::kJsonLines, record, counter, texts, {}, event.json, {true, false},
                   {station, {}}, CJsonExtras{zone, event.id});
    if (!event.json.empty() && event.json.back() == '\n') {
        event.json.pop_back();
    }
    event.time = StationTimeOf(record);
    // Without a zone, zoned stays empty: SyslogMessage then writes '-' as its timestamp and
    // JournalMessage leaves out the UTC field.
    if (zone != nullptr) {
        event.zoned = zone->ToUtc(event.time);
    }
    event.priorityCode = record.PriorityCode();
    event.eventCode = record.EventCode();
    record.AppendPriorityText(event.priority);
    record.AppendEventCodeText(event.code);
    record.AppendAddressText(event.address);
    event.taskId = record.TaskId();
    event.task = Cp1252ToUtf8(texts.GetTaskName(record.TaskId()));
    event.text = Cp1252ToUtf8(texts.GetEventText(record.EventCode()));
    return event;
}

#pragma once
// What each receiver is sent for one event. A message is made once, when the
// event is queued, and kept as bytes until it is delivered, so that what a
// receiver gets after an outage or a restart is exactly what it would have
// got at once.
//
// MQTT: topic PREFIX/<station>/<level>, the level "Debug", "Info", "Warn",
// "Error", "Fatal" or "Unknown" (every other priority code, so that one
// subscription takes them all); in the station's name '/', '+' and '#' (which
// a topic level cannot hold) become '_'. The payload is the event's JSON line.
//
// Syslog: RFC 5424 with facility user (1); the severity of the priority
// (Fatal 2 crit, Error 3 err, Warn 4 warning, Info 6 info, Debug 7 debug,
// every other code 5 notice); TIMESTAMP the station time with its zone's
// offset, or the NILVALUE without a zone; HOSTNAME the station; APP-NAME
// "quellon"; PROCID the NILVALUE; MSGID the event code ("0x0407"); one
// structured-data element "quellon@32473" (32473 is the enterprise number
// RFC 5612 sets aside for examples: the project has none of its own) with
// id, station_time, code, priority, address, task and task_id; MSG the event
// text in UTF-8 after the byte-order mark RFC 5424 asks for.
//
// Journal: MESSAGE, PRIORITY (the syslog severity), SYSLOG_IDENTIFIER
// "quellon" and QUELLON_STATION, QUELLON_CODE, QUELLON_PRIORITY,
// QUELLON_ADDRESS, QUELLON_TASK, QUELLON_EVENT_ID, QUELLON_STATION_TIME, and
// QUELLON_TIME_UTC with a zone.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/forward/forward_event.h"

inline constexpr const char* kSyslogAppName = "quellon";
inline constexpr const char* kStructuredDataId = "quellon@32473";
inline constexpr int kSyslogFacilityUser = 1;

// The syslog severity of a priority code.
int SyslogSeverityOf(unsigned priorityCode);

// The topic level of a priority code.
std::string_view TopicLevelOf(unsigned priorityCode);

// An MQTT message as kept: the topic, a line feed, the payload.
std::string MqttMessage(const CForwardEvent& event, std::string_view prefix);
// Its parts again; false for bytes of another form.
bool SplitMqttMessage(std::string_view message, std::string_view& topic, std::string_view& payload);

// The RFC 5424 message, without a transport's framing.
std::string SyslogMessage(const CForwardEvent& event);
// A value of a structured-data parameter: '"', '\\' and ']' escaped.
void AppendSdParamValue(std::string& out, std::string_view value);

// The journal's fields, "NAME=value" each, as kept: separated by NUL bytes
// (a text of the station never holds one: they end it).
std::string JournalMessage(const CForwardEvent& event);
std::vector<std::string_view> SplitJournalMessage(std::string_view message);

/*
 * Builds the bytes that are queued for each kind of receiver and takes the MQTT and journal forms
 * apart again at delivery. Those two are kept with a separator, a line feed after the topic and a
 * NUL between journal fields, so a builder and its splitter must change together, and messages
 * queued by an earlier run must still split. The helpers replace or escape what a format cannot
 * hold.
 */
#include "core/forward/message_formats.h"

#include <array>

namespace {

// A topic level of a name: the characters a level cannot hold replaced.
void AppendTopicLevel(std::string& out, std::string_view name) {
    for (const char c : name) {
        out += c == '/' || c == '+' || c == '#' || c == '\0' ? '_' : c;
    }
}

// A syslog HOSTNAME: printable US-ASCII, 1 to 255 characters.
void AppendSyslogHostName(std::string& out, std::string_view name) {
    // An empty name becomes the NILVALUE, since an empty field would shift all that follow.
    if (name.empty()) {
        out += '-';
        return;
    }
    for (const char c : name.substr(0, 255)) {
        // Works byte by byte, whether char is signed or not: a letter of two UTF-8 bytes becomes
        // two underscores.
        out += c > ' ' && c < 0x7F ? c : '_';
    }
}

void AppendSdParam(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    AppendSdParamValue(out, value);
    out += '"';
}

// A text without NUL bytes, which separate the journal's fields as kept.
void AppendWithoutNul(std::string& out, std::string_view text) {
    for (const char c : text) {
        out += c == '\0' ? ' ' : c;
    }
}

}  // namespace

// TopicLevelOf switches on the same codes; a code added to one belongs in the other too, or the
// receivers would rank the same event differently.
int SyslogSeverityOf(unsigned priorityCode) {
    switch (priorityCode) {
        case 14:
            return 2;  // Fatal: critical
        case 11:
            return 3;  // Error: error
        case 8:
            return 4;  // Warn: warning
        case 5:
            return 6;  // Info: informational
        case 2:
            return 7;  // Debug: debug
        default:
            return 5;  // unknown: notice, so that it is not lost among the debug messages
    }
}

std::string_view TopicLevelOf(unsigned priorityCode) {
    switch (priorityCode) {
        case 14:
            return "Fatal";
        case 11:
            return "Error";
        case 8:
            return "Warn";
        case 5:
            return "Info";
        case 2:
            return "Debug";
        default:
            return "Unknown";
    }
}

std::string MqttMessage(const CForwardEvent& event, std::string_view prefix) {
    std::string message(prefix);
    message += '/';
    AppendTopicLevel(message, event.station);
    message += '/';
    message += TopicLevelOf(event.priorityCode);
    message += '\n';
    message += event.json;
    return message;
}

bool SplitMqttMessage(std::string_view message, std::string_view& topic,
                      std::string_view& payload) {
    const size_t end = message.find('\n');
    // An empty topic is refused like a missing line feed, and both outputs then stay untouched. On
    // success they are views into message and live no longer than it does.
    if (end == std::string_view::npos || end == 0) {
        return false;
    }
    topic = message.substr(0, end);
    payload = message.substr(end + 1);
    return true;
}

void AppendSdParamValue(std::string& out, std::string_view value) {
    for (const char c : value) {
        // These three are ASCII and never occur inside a multi-byte UTF-8 character, so going by
        // bytes is enough: a]b becomes a\]b.
        if (c == '"' || c == '\\' || c == ']') {
            out += '\\';
        }
        out += c;
    }
}

std::string SyslogMessage(const CForwardEvent& event) {
    std::string out = "<";
    // The number is facility times 8 plus severity: an Error gives 1 * 8 + 3, so the message
    // starts with "<11>1 ".
    out += std::to_string(kSyslogFacilityUser * 8 + SyslogSeverityOf(event.priorityCode));
    out += ">1 ";
    if (event.zoned) {
        AppendOffsetTime(out, event.time, event.zoned->offsetSeconds);
    } else {
        // Without a zone the offset is unknown, so the header carries no time; the station_time
        // parameter below still does.
        out += '-';
    }
    out += ' ';
    AppendSyslogHostName(out, event.station);
    out += ' ';
    out += kSyslogAppName;
    out += " - ";
    out += event.code;  // "0x0407": within MSGID's 32 printable characters
    out += " [";
    out += kStructuredDataId;
    std::string stationTime;
    AppendIsoTime(stationTime, event.time);
    AppendSdParam(out, "id", event.id);
    AppendSdParam(out, "station_time", stationTime);
    AppendSdParam(out, "code", event.code);
    AppendSdParam(out, "priority", event.priority);
    AppendSdParam(out, "address", event.address);
    AppendSdParam(out, "task", event.task);
    AppendSdParam(out, "task_id", std::to_string(event.taskId));
    out += "] \xEF\xBB\xBF";
    out += event.text;
    return out;
}

std::string JournalMessage(const CForwardEvent& event) {
    // Both time strings are filled before the array is built, because its entries are views into
    // them and into event. PRIORITY has no string to point to, so the loop writes its number
    // directly.
    std::string stationTime;
    AppendIsoTime(stationTime, event.time);
    std::string utc;
    if (event.zoned) {
        AppendUtcTime(utc, event.zoned->utcMicros);
    }
    const std::array<std::pair<std::string_view, std::string_view>, 11> fields = {{
        {"MESSAGE", event.text},
        {"PRIORITY", std::string_view()},  // filled below: a number
        {"SYSLOG_IDENTIFIER", kSyslogAppName},
        {"QUELLON_STATION", event.station},
        {"QUELLON_CODE", event.code},
        {"QUELLON_PRIORITY", event.priority},
        {"QUELLON_ADDRESS", event.address},
        {"QUELLON_TASK", event.task},
        {"QUELLON_EVENT_ID", event.id},
        {"QUELLON_STATION_TIME", stationTime},
        {"QUELLON_TIME_UTC", utc},
    }};
    std::string out;
    for (const auto& [name, value] : fields) {
        // Only the UTC time is left out when empty; another empty text stays as "NAME=".
        if (name == "QUELLON_TIME_UTC" && value.empty()) {
            continue;
        }
        // The name is appended even for an empty value, so out is empty only before the first
        // field and no NUL leads or trails.
        if (!out.empty()) {
            out += '\0';
        }
        out += name;
        out += '=';
        if (name == "PRIORITY") {
            out += std::to_string(SyslogSeverityOf(event.priorityCode));
        } else {
            AppendWithoutNul(out, value);
        }
    }
    return out;
}

std::vector<std::string_view> SplitJournalMessage(std::string_view message) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start <= message.size()) {
        const size_t end = message.find('\0', start);
        // For the last field end is npos and substr cuts the oversized length to what is left:
        // "A=1", NUL, "B=2" gives 0 to 3, then 4 to the end. An empty message gives one empty
        // field.
        fields.push_back(message.substr(start, end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return fields;
}

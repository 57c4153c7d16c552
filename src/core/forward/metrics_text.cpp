/*
 * Builds the whole metrics text in one string, metric by metric rather than station by station,
 * because the format wants all samples of a metric together under its HELP and TYPE lines.
 * MetricsText walks the stations once per station metric, then the receivers once per row of a
 * table. The helpers only append to the string they are given and keep nothing between calls.
 */
#include "core/forward/metrics_text.h"

#include <functional>
#include <string_view>

namespace {

// The names of the priority levels as label values, in EPriorityLevel order.
constexpr std::array<const char*, kPriorityLevelCount> kLevelNames = {"Debug", "Info",  "Warn",
                                                                      "Error", "Fatal", "Unknown"};

// A label value: backslash, double quote and line feed escaped.
void AppendLabelValue(std::string& out, std::string_view value) {
    // The text a"b comes out as a\"b, and a line feed as a backslash and the letter n; a raw line
    // feed would end the sample in the middle of its label.
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
}

// Unlike a label value, help is written unescaped, so it must hold no backslash or line feed.
void AppendHeader(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

// The value is only a view: its text must live until AppendSample returns.
struct CLabel {
    const char* name;
    std::string_view value;
};

// Gives a line such as quellon_station_reachable{station="north"} 1. The value is copied as it
// stands, so the caller passes the text of a number.
void AppendSample(std::string& out, const char* name, std::initializer_list<CLabel> labels,
                  const std::string& value) {
    out += name;
    out += '{';
    bool first = true;
    for (const CLabel& label : labels) {
        if (!first) {
            out += ',';
        }
        first = false;
        out += label.name;
        out += "=\"";
        AppendLabelValue(out, label.value);
        out += '"';
    }
    out += "} ";
    out += value;
    out += '\n';
}

}  // namespace

// With an empty list the headers are still written, without samples below them.
std::string MetricsText(const std::vector<CStationMetrics>& stations,
                        const std::vector<CReceiverMetrics>& receivers) {
    std::string out;
    AppendHeader(out, "quellon_station_last_fetch_timestamp_seconds", "gauge",
                 "When the station was last asked for its event file.");
    for (const CStationMetrics& s : stations) {
        AppendSample(out, "quellon_station_last_fetch_timestamp_seconds", {{"station", s.station}},
                     std::to_string(s.lastFetch));
    }
    AppendHeader(out, "quellon_station_reachable", "gauge",
                 "1 when the station's last fetch succeeded.");
    for (const CStationMetrics& s : stations) {
        AppendSample(out, "quellon_station_reachable", {{"station", s.station}},
                     s.reachable ? "1" : "0");
    }
    AppendHeader(out, "quellon_station_events_total", "counter",
                 "New events seen since the watch began, by priority.");
    for (const CStationMetrics& s : stations) {
        // Zero counts are written too, so every series exists from the start. The level indexes
        // both kLevelNames and events; a level added without a name would leave a null pointer in
        // the names.
        for (size_t level = 0; level < kPriorityLevelCount; ++level) {
            AppendSample(out, "quellon_station_events_total",
                         {{"station", s.station}, {"priority", kLevelNames[level]}},
                         std::to_string(s.events[level]));
        }
    }
    // The receiver series differ only in these four fields, so a new one takes just a row in the
    // table.
    struct CReceiverSeries {
        const char* name;
        const char* type;
        const char* help;
        std::function<uint64_t(const CReceiverMetrics&)> value;
    };
    const CReceiverSeries series[] = {
        {"quellon_forward_queue_length", "gauge", "Messages waiting for the receiver.",
         [](const CReceiverMetrics& r) { return r.queued; }},
        {"quellon_forward_queue_bytes", "gauge", "Bytes of the messages waiting.",
         [](const CReceiverMetrics& r) { return r.queuedBytes; }},
        {"quellon_forward_delivered_total", "counter", "Messages delivered since the watch began.",
         [](const CReceiverMetrics& r) { return r.delivered; }},
        {"quellon_forward_dropped_total", "counter", "Messages dropped because the queue was full.",
         [](const CReceiverMetrics& r) { return r.dropped; }},
        {"quellon_forward_receiver_up", "gauge", "1 when the receiver was reached last time.",
         [](const CReceiverMetrics& r) { return uint64_t{r.up ? 1u : 0u}; }},
    };
    for (const CReceiverSeries& one : series) {
        AppendHeader(out, one.name, one.type, one.help);
        for (const CReceiverMetrics& r : receivers) {
            // Receiver and station together tell the samples of a metric apart, so a pair should
            // come only once in receivers.
            AppendSample(out, one.name, {{"receiver", r.receiver}, {"station", r.station}},
                         std::to_string(one.value(r)));
        }
    }
    return out;
}

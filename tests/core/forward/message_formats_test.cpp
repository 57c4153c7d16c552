// What each receiver is sent, byte for byte, and how a receiver is named on
// the command line: MQTT topics and payloads, RFC 5424 messages with their
// structured data, the journal's fields, the metrics file.
#include "core/forward/message_formats.h"

#include <gtest/gtest.h>

#include "core/forward/metrics_text.h"
#include "core/forward/receiver_address.h"
#include "event_file_builder.h"
#include "history_fixture.h"

namespace {

CForwardEvent SampleEvent() {
    CForwardEvent event;
    event.station = "10.1.2.3";
    event.id = "0123456789abcdef";
    event.json = "{\"station\":\"10.1.2.3\"}";
    event.time = {2011, 6, 30, 14, 5, 10, 880700};
    event.priorityCode = 11;
    event.eventCode = 0x407;
    event.priority = "Error";
    event.code = "0x0407";
    event.address = "Mod 03";
    event.taskId = 1;
    event.task = "IoScan";
    event.text = "Module missing";
    return event;
}

TEST(ForwardFormats, SyslogMessageWithAndWithoutZone) {
    CForwardEvent event = SampleEvent();
    EXPECT_EQ(SyslogMessage(event),
              "<11>1 - 10.1.2.3 quellon - 0x0407 [quellon@32473 id=\"0123456789abcdef\" "
              "station_time=\"2011-06-30T14:05:10.880700\" code=\"0x0407\" priority=\"Error\" "
              "address=\"Mod 03\" task=\"IoScan\" task_id=\"1\"] \xEF\xBB\xBFModule missing");
    event.zoned = CZonedInstant{0, 7200};
    event.station = "station 7/a";  // no blank in a HOSTNAME
    event.task = "a\"b\\c]d";
    const std::string zoned = SyslogMessage(event);
    EXPECT_EQ(
        zoned.rfind("<11>1 2011-06-30T14:05:10.880700+02:00 station_7/a quellon - 0x0407 ", 0), 0u)
        << zoned;
    EXPECT_NE(zoned.find(" task=\"a\\\"b\\\\c\\]d\" "), std::string::npos) << zoned;
}

TEST(ForwardFormats, SeverityAndTopicLevelOfEveryPriority) {
    const struct {
        unsigned code;
        int severity;
        const char* level;
    } cases[] = {{14, 2, "Fatal"}, {11, 3, "Error"},  {8, 4, "Warn"},    {5, 6, "Info"},
                 {2, 7, "Debug"},  {0, 5, "Unknown"}, {3, 5, "Unknown"}, {15, 5, "Unknown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SyslogSeverityOf(c.code), c.severity);
        EXPECT_EQ(TopicLevelOf(c.code), c.level);
        CForwardEvent event = SampleEvent();
        event.priorityCode = c.code;
        EXPECT_EQ(SyslogMessage(event).rfind("<" + std::to_string(8 + c.severity) + ">1 ", 0), 0u);
    }
}

TEST(ForwardFormats, MqttTopicAndPayload) {
    CForwardEvent event = SampleEvent();
    event.station = "line/7+#";
    const std::string message = MqttMessage(event, "plant/hall 2");
    std::string_view topic, payload;
    ASSERT_TRUE(SplitMqttMessage(message, topic, payload));
    EXPECT_EQ(topic, "plant/hall 2/line_7__/Error");
    EXPECT_EQ(payload, event.json);
    EXPECT_FALSE(SplitMqttMessage("no topic", topic, payload));
}

TEST(ForwardFormats, JournalFields) {
    CForwardEvent event = SampleEvent();
    event.text = std::string("odd\0text", 8);
    const std::string plain = JournalMessage(event);
    std::vector<std::string_view> fields = SplitJournalMessage(plain);
    EXPECT_EQ(fields, (std::vector<std::string_view>{
                          "MESSAGE=odd text", "PRIORITY=3", "SYSLOG_IDENTIFIER=quellon",
                          "QUELLON_STATION=10.1.2.3", "QUELLON_CODE=0x0407",
                          "QUELLON_PRIORITY=Error", "QUELLON_ADDRESS=Mod 03", "QUELLON_TASK=IoScan",
                          "QUELLON_EVENT_ID=0123456789abcdef",
                          "QUELLON_STATION_TIME=2011-06-30T14:05:10.880700"}));
    event.zoned = CZonedInstant{1309435510880700, 7200};
    const std::string zoned = JournalMessage(event);
    fields = SplitJournalMessage(zoned);
    EXPECT_EQ(fields.back(), "QUELLON_TIME_UTC=2011-06-30T12:05:10.880700Z");
}

// The event made from a record: the JSON line of export --jsonl with the
// station, the identity and the time in UTC, and the list's texts.
TEST(ForwardFormats, EventFromARecord) {
    CHistoryFixture fixture;
    CEventFileBuilder file;
    CRecordSpec fields;  // 2011/06/30 14:05:09
    fields.eventWord = 0xB407;
    fields.address = 0x1200;
    fields.taskId = 1;
    file.Record(fields).Empty(1);
    ASSERT_TRUE(fixture.Open(file.Bytes()).IsOk());
    const CStationZone zone = CStationZone::Parse("-05:00").Value();
    const CForwardEvent event = MakeForwardEvent(
        fixture.last.rows.RecordAt(0), 1, fixture.last.rows.Texts(), "10.1.2.3", &zone, "k1");
    EXPECT_EQ(
        event.json,
        "{\"station\":\"10.1.2.3\",\"id\":\"k1\",\"counter\":1,"
        "\"time\":\"2011-06-30T14:05:09.000000\",\"time_utc\":\"2011-06-30T19:05:09.000000Z\","
        "\"task_id\":1,\"task\":\"IoScan\",\"address\":{\"kind\":\"module\",\"module\":3,"
        "\"text\":\"Mod 03\"},\"priority\":{\"code\":11,\"name\":\"Error\"},\"code\":1031,"
        "\"text\":\"Module missing\",\"repeat\":0,\"info\":\"\",\"info_hex\":\"\"}");
    EXPECT_EQ(event.code, "0x0407");
    EXPECT_EQ(event.priority, "Error");
    EXPECT_EQ(event.address, "Mod 03");
    EXPECT_EQ(event.task, "IoScan");
    EXPECT_EQ(event.text, "Module missing");
    ASSERT_TRUE(event.zoned.has_value());
    EXPECT_EQ(event.zoned->offsetSeconds, -5 * 3600);
}

TEST(ReceiverAddress, TheFormsOfForward) {
    const struct {
        const char* text;
        EReceiverKind kind;
        const char* host;
        uint16_t port;
        const char* prefix;
    } good[] = {
        {"mqtt://broker/plant", EReceiverKind::kMqtt, "broker", 1883, "plant"},
        {"mqtt://10.0.0.5:1884/plant/hall2/", EReceiverKind::kMqtt, "10.0.0.5", 1884,
         "plant/hall2"},
        {"mqtts://broker.example/p", EReceiverKind::kMqtts, "broker.example", 8883, "p"},
        {"mqtt://[::1]:1883/p", EReceiverKind::kMqtt, "::1", 1883, "p"},
        {"syslog+tcp://collector:514", EReceiverKind::kSyslogTcp, "collector", 514, ""},
        {"syslog+udp://127.0.0.1:5514", EReceiverKind::kSyslogUdp, "127.0.0.1", 5514, ""},
        {"journal", EReceiverKind::kJournal, "", 0, ""},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        const CResult<CReceiverAddress> address = ParseReceiverAddress(c.text);
        ASSERT_TRUE(address.IsOk()) << address.Message().text;
        EXPECT_EQ(address->kind, c.kind);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        EXPECT_EQ(address->prefix, c.prefix);
        EXPECT_EQ(address->text, c.text);
    }
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        {"http://broker/plant", "is no receiver"},
        {"mqtt://broker", "needs a topic prefix"},
        {"mqtt://broker/", "needs a topic prefix"},
        {"mqtt://broker/a/#", "needs a topic prefix"},
        {"mqtts://broker//plant", "needs a topic prefix"},
        {"mqtt://broker:0/plant", "has no host and port"},
        {"mqtt://broker:99999/plant", "has no host and port"},
        {"mqtt://::1/plant", "has no host and port"},
        {"syslog+tcp://collector", "needs the collector's port"},
        {"syslog+udp://collector:514/x", "has a path"},
        {"syslog+tcp://:514", "has no host and port"},
        {"journald", "is no receiver"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        const CResult<CReceiverAddress> address = ParseReceiverAddress(c.text);
        ASSERT_FALSE(address.IsOk());
        EXPECT_EQ(address.Kind(), EStatusKind::kUsage);
        EXPECT_NE(address.Message().text.find(c.why), std::string::npos) << address.Message().text;
        EXPECT_EQ(address.Message().text.rfind(std::string("--forward: '") + c.text + "' ", 0), 0u);
    }
}

// A password typed into the address by mistake is never repeated.
// A password typed into the address by mistake is never repeated, whatever
// the scheme: an unknown one is told without the text.
TEST(ReceiverAddress, CredentialsAreRefusedUnquoted) {
    for (const char* text : {"mqtt://user:s3cret@broker/plant", "http://user:s3cret@broker/plant",
                             "syslog+tcp://user:s3cret@collector:514"}) {
        SCOPED_TRACE(text);
        const CResult<CReceiverAddress> address = ParseReceiverAddress(text);
        ASSERT_FALSE(address.IsOk());
        EXPECT_NE(address.Message().text.find("QUELLON_MQTT_PASSWORD"), std::string::npos);
        EXPECT_EQ(address.Message().text.find("s3cret"), std::string::npos);
    }
}

TEST(MetricsText, PrometheusTextFormat) {
    CStationMetrics station;
    station.station = "10.1.2.3";
    station.lastFetch = 1700000000;
    station.reachable = true;
    station.events[kPrioError] = 3;
    CReceiverMetrics receiver{"mqtt://b/\"p\"", "10.1.2.3", 42, 4096, 7, 1, false};
    const std::string text = MetricsText({station}, {receiver});
    for (const char* line : {
             "# TYPE quellon_station_last_fetch_timestamp_seconds gauge\n",
             "quellon_station_last_fetch_timestamp_seconds{station=\"10.1.2.3\"} 1700000000\n",
             "quellon_station_reachable{station=\"10.1.2.3\"} 1\n",
             "# TYPE quellon_station_events_total counter\n",
             "quellon_station_events_total{station=\"10.1.2.3\",priority=\"Error\"} 3\n",
             "quellon_station_events_total{station=\"10.1.2.3\",priority=\"Unknown\"} 0\n",
             "quellon_forward_queue_length{receiver=\"mqtt://b/\\\"p\\\"\",station=\"10.1.2.3\"} "
             "42\n",
             "quellon_forward_queue_bytes{receiver=\"mqtt://b/\\\"p\\\"\",station=\"10.1.2.3\"} "
             "4096\n",
             "quellon_forward_delivered_total{receiver=\"mqtt://b/"
             "\\\"p\\\"\",station=\"10.1.2.3\"} 7\n",
             "quellon_forward_dropped_total{receiver=\"mqtt://b/\\\"p\\\"\",station=\"10.1.2.3\"} "
             "1\n",
             "quellon_forward_receiver_up{receiver=\"mqtt://b/\\\"p\\\"\",station=\"10.1.2.3\"} "
             "0\n",
         }) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace

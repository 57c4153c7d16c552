#pragma once
// What the receivers are made with beyond their addresses: the broker's
// certificate authorities, user and password, the time-outs of every wait,
// and where the systemd journal takes its messages. A header of its own, so
// that each receiver names it without naming the list of receivers
// (receivers.h) that makes them.
#include <string>

#include "core/forward/receiver.h"

// The environment variables of the broker's user and password.
inline constexpr const char* kMqttUserVariable = "QUELLON_MQTT_USER";
inline constexpr const char* kMqttPasswordVariable = "QUELLON_MQTT_PASSWORD";
// Where the systemd journal takes its messages.
inline constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

struct CReceiverSettings {
    std::string caFile;  // mqtts: the certificate authorities; empty: the system's
    std::string mqttUser, mqttPassword;
    CReceiverTimeouts timeouts;
};

#pragma once
// The receivers this build can serve, made from their addresses. The watch
// asks here and gets the seam of receiver.h: it never names a library.
#include <memory>
#include <string>

#include "core/forward/receiver.h"
#include "core/forward/receiver_address.h"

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

// Whether this build forwards at all (the Windows build does not).
bool ForwardingAvailable();

// A usage error (kUsage) when the build or the machine has no such receiver:
// the systemd journal where this machine has none, anything in a build
// without forwarding.
CResult<std::unique_ptr<IReceiver>> MakeReceiver(const CReceiverAddress& address,
                                                 const CReceiverSettings& settings);

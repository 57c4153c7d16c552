#pragma once
// Where forwarded events go, as --forward names it:
//   mqtt://HOST[:PORT]/PREFIX     an MQTT broker (port 1883), topics under PREFIX
//   mqtts://HOST[:PORT]/PREFIX    the same over TLS (port 8883)
//   syslog+tcp://HOST:PORT        a syslog collector, RFC 5424 over TCP (RFC 6587 framing)
//   syslog+udp://HOST:PORT        the same over UDP, one message per datagram
//   journal                       the systemd journal of this machine
// HOST is a name, an IPv4 address or an IPv6 address in brackets. An
// address never holds a user or a password (those come from the
// environment): a text that tries to is refused, so no secret ever lands in
// a process list, a queue's file name or a message on the screen.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/status.h"

enum class EReceiverKind { kMqtt, kMqtts, kSyslogTcp, kSyslogUdp, kJournal };

struct CReceiverAddress {
    EReceiverKind kind = EReceiverKind::kJournal;
    std::string host;  // without brackets
    uint16_t port = 0;
    std::string prefix;  // MQTT: the topics' first levels, without a slash at either end
    std::string text;    // as the user gave it: the receiver's name in every message
};

inline constexpr uint16_t kMqttPort = 1883;
inline constexpr uint16_t kMqttsPort = 8883;

// A usage error naming --forward for a text of another form.
CResult<CReceiverAddress> ParseReceiverAddress(std::string_view text);

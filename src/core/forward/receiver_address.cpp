/*
 * Turns the text given to --forward into a receiver address or a usage error that says what is
 * wrong. ParseReceiverAddress settles the journal first, then looks for credentials before any
 * step that could quote the text, then finds the scheme and has SplitHostAndPort take the host and
 * port apart. What follows depends on the kind: MQTT needs a topic prefix and has a default port,
 * syslog needs a port and takes no path.
 */
#include "core/forward/receiver_address.h"

#include <array>
#include <charconv>

namespace {

// A text with an '@' is not repeated: it may hold a password typed in by
// mistake (a scheme forgotten, "user:secret@broker").
CStatus Refused(std::string_view text, const std::string& why) {
    const std::string named =
        text.find('@') == std::string_view::npos ? "'" + std::string(text) + "'" : "the address";
    return CStatus::Fail(EStatusKind::kUsage, "--forward: " + named + " " + why);
}

CStatus CredentialsRefused() {
    return CStatus::Fail(EStatusKind::kUsage,
                         "--forward: an address holds a user or a password; give them in "
                         "QUELLON_MQTT_USER and QUELLON_MQTT_PASSWORD, never on the command "
                         "line");
}

// A printable ASCII text without blanks: what may stand in a host name or a
// topic level of the address.
bool IsPlainText(std::string_view text) {
    for (const char c : text) {
        // Bytes above 0x7F are refused whether char is signed or not: as negative values they fall
        // under the first test, otherwise under the second. An empty text passes, so callers test
        // for that themselves.
        if (c <= ' ' || c >= 0x7F) {
            return false;
        }
    }
    return true;
}

// "HOST", "HOST:PORT", "[V6]" or "[V6]:PORT"; the port stays 0 when absent.
bool SplitHostAndPort(std::string_view authority, std::string& host, uint16_t& port) {
    // Empty means no port was given, which is why a colon with nothing after it is refused on its
    // own below.
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        // A bracket that closes at position 1 is "[]", an address without a host.
        if (close == std::string_view::npos || close == 1) {
            return false;
        }
        host = std::string(authority.substr(1, close - 1));
        // Only a port may follow the bracket: "[::1]:1883" gives the host ::1 and port 1883, while
        // "[::1]x" is refused.
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return false;
            }
            portText = rest.substr(1);
            if (portText.empty()) {
                return false;
            }
        }
    } else {
        // Splits at the last colon. A bare "::1" gives the host ":" and the port text "1", and the
        // colon left in the host then gets it refused.
        const size_t colon = authority.rfind(':');
        host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) {
                return false;
            }
        }
        if (host.find(':') != std::string::npos) {
            return false;  // an IPv6 address wants its brackets
        }
    }
    if (host.empty() || !IsPlainText(host) || host.find_first_of("/?#[]") != std::string::npos) {
        return false;
    }
    if (!portText.empty()) {
        // The number must fill the whole text, so "1883x" fails, and from_chars accepts no sign or
        // leading blank. 70000 fits in the variable and is caught by the range test; 0 is refused
        // because it stands for an absent port.
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (error != std::errc() || end != portText.data() + portText.size() || value == 0 ||
            value > 65535) {
            return false;
        }
        port = static_cast<uint16_t>(value);
    }
    return true;
}

}  // namespace

CResult<CReceiverAddress> ParseReceiverAddress(std::string_view text) {
    CReceiverAddress address;
    address.text = std::string(text);
    if (text == "journal") {
        address.kind = EReceiverKind::kJournal;
        return address;
    }
    struct CScheme {
        std::string_view prefix;
        EReceiverKind kind;
        uint16_t defaultPort;  // 0: the port must be given
    };
    constexpr std::array<CScheme, 4> kSchemes = {{
        {"mqtt://", EReceiverKind::kMqtt, kMqttPort},
        {"mqtts://", EReceiverKind::kMqtts, kMqttsPort},
        {"syslog+tcp://", EReceiverKind::kSyslogTcp, 0},
        {"syslog+udp://", EReceiverKind::kSyslogUdp, 0},
    }};
    // A user or a password before the host, whatever the scheme: not quoted,
    // what it holds may be a secret.
    if (const size_t begin = text.find("://"); begin != std::string_view::npos) {
        const std::string_view after = text.substr(begin + 3);
        if (after.substr(0, after.find('/')).find('@') != std::string_view::npos) {
            return CredentialsRefused();
        }
    }
    const CScheme* scheme = nullptr;
    for (const CScheme& candidate : kSchemes) {
        if (text.substr(0, candidate.prefix.size()) == candidate.prefix) {
            scheme = &candidate;
        }
    }
    if (scheme == nullptr) {
        return Refused(text,
                       "is no receiver: mqtt://HOST[:PORT]/PREFIX, mqtts://HOST[:PORT]/PREFIX, "
                       "syslog+tcp://HOST:PORT, syslog+udp://HOST:PORT or journal");
    }
    address.kind = scheme->kind;
    std::string_view rest = text.substr(scheme->prefix.size());
    // The default port is what marks a scheme as MQTT. A new scheme with a default port would also
    // be asked for a topic prefix.
    const bool mqtt = scheme->defaultPort != 0;
    const size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    if (authority.find('@') != std::string_view::npos) {
        // Not quoted: what it holds may be a password.
        return CStatus::Fail(EStatusKind::kUsage,
                             "--forward: an address holds a user or a password; give them in "
                             "QUELLON_MQTT_USER and QUELLON_MQTT_PASSWORD, never on the command "
                             "line");
    }
    if (!SplitHostAndPort(authority, address.host, address.port)) {
        return Refused(text, "has no host and port of the form HOST, HOST:PORT or [IPv6]:PORT");
    }
    if (mqtt) {
        address.port = address.port != 0 ? address.port : scheme->defaultPort;
        // Slashes at the end are dropped, so "plant/" becomes "plant", and a prefix of nothing but
        // slashes ends up empty and is refused. The signs + and # are wildcards for subscribers
        // and may not stand in a topic that is published to.
        std::string_view prefix =
            slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        while (!prefix.empty() && prefix.back() == '/') {
            prefix.remove_suffix(1);
        }
        // A prefix that began with a slash would give every topic an empty
        // first level ("/plant/..."), which no subscriber of "plant/#" sees.
        if (prefix.empty() || prefix.front() == '/' || !IsPlainText(prefix) ||
            prefix.find_first_of("+#") != std::string_view::npos ||
            prefix.find("//") != std::string_view::npos) {
            return Refused(text,
                           "needs a topic prefix after the host, without + or #, e.g. "
                           "mqtt://broker/plant");
        }
        address.prefix = std::string(prefix);
        return address;
    }
    if (address.port == 0) {
        return Refused(text, "needs the collector's port, e.g. syslog+tcp://collector:514");
    }
    if (slash != std::string_view::npos && slash + 1 < rest.size()) {
        return Refused(text, "has a path; a syslog address is HOST:PORT alone");
    }
    return address;
}

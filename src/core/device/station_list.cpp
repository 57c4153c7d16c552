/*
 * Turns the text of a station list into addresses, one line at a time, and stops with an error at
 * the first line it can't accept. Each line loses its comment and outer blanks, then splits at the
 * first colon into host and port. The host is rewritten in plain form before it is compared with
 * the stations already accepted, so different spellings of one address count as duplicates. Line
 * numbers include blank and comment lines, so they match what an editor shows.
 */
#include "core/device/station_list.h"

#include <charconv>

#include "core/text/format.h"

namespace {

constexpr uint16_t kFtpPort = 21;

// The carriage return counts as a blank, so lines ending in "\r\n" need no handling of their own.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal number from 0 to max, digits only.
bool ParseDecimal(std::string_view text, unsigned max, unsigned& value) {
    // Five digits are enough for 65535, the largest max used here, and keep the value far from
    // overflow. "99999" still converts and is then refused by the comparison with max; "80x" is
    // refused because the conversion stops before the end of the text.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value <= max;
}

// The address in its plain form ("010.0.0.1" is 10.0.0.1, as the socket
// reads it); empty when the text is no dotted-decimal IPv4 address.
std::string DottedDecimal(std::string_view text) {
    std::string plain;
    for (int part = 0; part < 4; ++part) {
        // The fourth part takes all that is left, so "1.2.3.4.5" fails on "4.5", which is not
        // digits only, and "192.168.10" fails at its third part for want of a dot.
        const size_t dot = part < 3 ? text.find('.') : text.size();
        unsigned value = 0;
        if (dot == std::string_view::npos || dot > 3 ||
            !ParseDecimal(text.substr(0, dot), 255, value)) {
            return {};
        }
        plain += (part > 0 ? "." : "") + std::to_string(value);
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return text.empty() ? plain : std::string();
}

CStatus LineError(size_t line, const std::string& text) {
    return CStatus::Fail(EStatusKind::kUsage,
                         StrFormat("line %llu: ", static_cast<unsigned long long>(line)) + text);
}

}  // namespace

// The port is compared with 21, not with the default port a list was parsed with: a station that
// got 2121 by default still shows ":2121".
std::string CStationAddress::Text() const {
    return port == kFtpPort ? host : host + ":" + std::to_string(port);
}

std::string CStationAddress::FileNameText() const {
    return port == kFtpPort ? host : host + "-" + std::to_string(port);
}

CResult<std::vector<CStationAddress>> ParseStationList(std::string_view text,
                                                       uint16_t defaultPort) {
    // A list saved by Windows' Notepad may begin with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    std::vector<CStationAddress> stations;
    std::vector<size_t> lines;
    size_t number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The comment is cut off before trimming, so the blanks between an address and its "#" go
        // too.
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        CStationAddress station;
        station.port = defaultPort;
        std::string_view host = line;
        if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
            host = line.substr(0, colon);
            unsigned port = 0;
            if (!ParseDecimal(line.substr(colon + 1), 65535, port) || port == 0) {
                return LineError(number, "'" + std::string(line) +
                                             "' has no port from 1 to 65535 after the colon");
            }
            station.port = static_cast<uint16_t>(port);
        }
        station.host = DottedDecimal(host);
        if (station.host.empty()) {
            return LineError(number, "'" + std::string(line) +
                                         "' is not an IPv4 address (A.B.C.D or A.B.C.D:PORT; "
                                         "station names are not looked up)");
        }
        for (size_t i = 0; i < stations.size(); ++i) {
            if (stations[i] == station) {
                return LineError(number, station.Text() + " is listed twice (first on line " +
                                             std::to_string(lines[i]) + ")");
            }
        }
        stations.push_back(std::move(station));
        lines.push_back(number);
    }
    if (stations.empty()) {
        return CStatus::Fail(EStatusKind::kUsage, "lists no station");
    }
    return stations;
}

#pragma once
// The stations of a plant as a list file names them: one IPv4 address a
// line, with ":PORT" where the station's FTP server does not listen on port
// 21; "#" begins a comment, to the end of the line; blank lines are ignored.
//
//   # boiler house
//   192.168.10.21
//   192.168.10.22   # spare CPU
//   203.0.113.7:2121
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/status.h"

struct CStationAddress {
    std::string host;  // dotted decimal
    uint16_t port = 21;

    // "192.168.10.21", or "203.0.113.7:2121" with another port.
    std::string Text() const;
    // The station in a file name: the address, with "-PORT" after it for
    // another port than 21 (two stations behind one address stay apart).
    std::string FileNameText() const;
    bool operator==(const CStationAddress&) const = default;
};

// The stations in the list's order. A usage error (kUsage) names the line
// ("line 4: '192.168.10' is not an IPv4 address ..."): a line that is no
// address, a station listed twice, or a list without any station.
CResult<std::vector<CStationAddress>> ParseStationList(std::string_view text,
                                                       uint16_t defaultPort = 21);

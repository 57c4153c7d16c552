#pragma once
// What POSIX sockets and Windows Sockets 2 have in common: the structures of
// IPv4 addresses and the calls that read and give them, under the same names.
// For the socket's own sources only (blocking_socket*.cpp); the calls that
// differ are behind socket_system.h.
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <string>

#include "core/device/socket_system.h"

namespace nsSocket::nsSystem {

#if defined(_WIN32)
using NativeSocket = SOCKET;
#else
using NativeSocket = int;
#endif

inline NativeSocket Native(Handle socket) {
    return static_cast<NativeSocket>(socket);
}

inline sockaddr_in SystemAddress(CEndPoint end) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(end.port);
    address.sin_addr.s_addr = htonl(end.ip);
    return address;
}

// A dotted-decimal IPv4 address, as the system reads it.
inline bool ParseIPv4(const std::string& text, uint32_t& ip) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return false;
    }
    ip = ntohl(address.s_addr);
    return true;
}

// The socket's own end, or its peer's.
enum class EEnd { kLocal, kPeer };

inline bool EndPointOf(Handle socket, EEnd end, CEndPoint& endPoint) {
    sockaddr_in in{};
    socklen_t length = sizeof in;
    auto* address = reinterpret_cast<sockaddr*>(&in);
    const int done = end == EEnd::kLocal ? ::getsockname(Native(socket), address, &length)
                                         : ::getpeername(Native(socket), address, &length);
    if (done != 0 || in.sin_family != AF_INET) {
        return false;
    }
    endPoint = {ntohl(in.sin_addr.s_addr), ntohs(in.sin_port)};
    return true;
}

}  // namespace nsSocket::nsSystem

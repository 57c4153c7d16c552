// The free-port helper of ftp_test_server.h for Windows, on the core's own
// socket (which starts Windows Sockets).
#include <stdexcept>

#include "core/device/blocking_socket.h"
#include "ftp_test_server.h"

uint16_t UnusedLocalPort() {
    nsSocket::CBlockingSocket listener;
    nsSocket::CSocketAddress address;
    if (!listener.Listen("127.0.0.1", 0) || !listener.LocalAddress(address)) {
        throw std::runtime_error("cannot find a free local port");
    }
    return address.port;
}

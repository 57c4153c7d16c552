#pragma once
// A TCP socket over IPv4 with blocking calls whose every wait is bounded by a
// timeout. It is the only code that knows the operating system's socket calls,
// through the small seam of socket_system.h: blocking_socket_posix.cpp holds
// them, and a Windows build swaps that one file for blocking_socket_win32.cpp
// (which starts Windows Sockets once per process).
//
// Inside, the socket never blocks: each call waits for readiness with a poll
// bounded by its timeout, so a peer that stops answering can delay a caller by
// the timeout at most.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nsSocket {

// A time limit in a user's words: "10 s", "2.5 s", "250 ms".
std::string TimeLimitText(std::chrono::milliseconds limit);

struct CSocketAddress {
    std::string ip;  // dotted decimal
    uint16_t port = 0;
};

enum class EReceive {
    Data,      // at least one byte arrived
    Closed,    // the peer closed the connection in order
    TimedOut,  // nothing arrived within the timeout
    Failed,    // the connection broke, or the socket is not open
};

class CBlockingSocket {
  public:
    CBlockingSocket() = default;
    ~CBlockingSocket();
    CBlockingSocket(CBlockingSocket&& other) noexcept;
    CBlockingSocket& operator=(CBlockingSocket&& other) noexcept;
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;

    // Connects to a dotted-decimal IPv4 address. Host names are not resolved
    // (name lookups have no timeout of ours), and the unspecified address
    // 0.0.0.0 is refused, as it names no station.
    bool Connect(const std::string& host, uint16_t port, std::chrono::milliseconds timeout);

    // Sends every byte, or fails once the timeout has passed.
    bool SendAll(std::string_view bytes, std::chrono::milliseconds timeout);

    // Receives up to size bytes; received holds the count for EReceive::Data.
    EReceive Receive(char* buffer, size_t size, std::chrono::milliseconds timeout,
                     size_t& received);

    // Listens on the given local IPv4 address; port 0 takes any free port.
    bool Listen(const std::string& localIp, uint16_t port);

    // Waits for one incoming connection on a listening socket.
    bool Accept(CBlockingSocket& connection, std::chrono::milliseconds timeout);

    bool LocalAddress(CSocketAddress& address) const;
    bool PeerAddress(CSocketAddress& address) const;

    bool IsOpen() const { return m_handle != kInvalidHandle; }
    void Close();

    // Why the last call that failed did, for the user: the system's words
    // ("Connection refused"), or "no answer within 10 s" when its time limit
    // passed. Kept until the next failure; a Close does not clear it.
    const std::string& LastError() const { return m_error; }

  private:
    // Wide enough for a POSIX descriptor and a Windows SOCKET alike.
    using Handle = std::intptr_t;
    static constexpr Handle kInvalidHandle = -1;

    explicit CBlockingSocket(Handle handle) : m_handle(handle) {}

    // Returns false, for a failing call to end with.
    bool Fail(std::string why);
    bool TimedOut(std::chrono::milliseconds limit);

    Handle m_handle = kInvalidHandle;
    std::string m_error;
};

}  // namespace nsSocket

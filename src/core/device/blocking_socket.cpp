// What both systems' sockets share: every wait bounded by its deadline, the
// loops around a call that would block, the words of their failures. The
// system's own calls are behind socket_system.h, what both share in
// socket_ipv4.h.
#include "core/device/blocking_socket.h"

#include <climits>
#include <cstdio>
#include <utility>

#include "core/device/socket_ipv4.h"

namespace nsSocket {

using nsSystem::Clock;
using nsSystem::EOutcome;
using nsSystem::EWait;

namespace nsSystem {

// Gives the time left in the form a poll takes. A passed deadline yields 0, not a negative number,
// which poll would read as a wait without end. Part of a millisecond is rounded up: 0.4 ms left
// gives 1, so a wait does not end just before its deadline.
int RemainingMs(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
        return 0;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // The poll's timeout is an int, so a longer wait is cut to INT_MAX ms, about 24.8 days.
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace nsSystem

namespace {

// Calls until the call is done or fails, waiting until the socket is ready
// whenever it would block. kWait in the result: it would still have to wait
// when the deadline passed.
template <typename Call>
nsSystem::CCall UntilDone(nsSystem::Handle socket, nsSystem::EReadyFor readyFor,
                          Clock::time_point deadline, const Call& call) {
    // The call comes before any wait, so it is tried once even when the deadline has already
    // passed. It is tried again after each successful wait, because readiness is only a hint and
    // the call may still have to wait. The deadline is a fixed point in time, so further rounds do
    // not lengthen the whole.
    for (;;) {
        const nsSystem::CCall result = call();
        if (result.outcome == EOutcome::kAgain) {
            continue;
        }
        if (result.outcome != EOutcome::kWait) {
            return result;
        }
        int error = 0;
        const EWait wait = nsSystem::WaitReady(socket, readyFor, deadline, error);
        if (wait == EWait::kTimedOut) {
            return {EOutcome::kWait, 0, 0};
        }
        // Here the wait itself broke, not the call; its error goes out in the same form, so
        // callers handle both alike.
        if (wait == EWait::kFailed) {
            return {EOutcome::kFailed, 0, error};
        }
    }
}

// The address of the socket's end, its IPv4 address as dotted decimals.
bool AddressOf(nsSystem::Handle socket, nsSystem::EEnd end, CSocketAddress& address) {
    nsSystem::CEndPoint endPoint;
    if (!nsSystem::EndPointOf(socket, end, endPoint)) {
        return false;
    }
    address.ip.clear();
    for (int shift = 24; shift >= 0; shift -= 8) {
        address.ip += std::to_string((endPoint.ip >> shift) & 0xFFu);
        if (shift > 0) {
            address.ip += '.';
        }
    }
    address.port = endPoint.port;
    return true;
}

}  // namespace

std::string TimeLimitText(std::chrono::milliseconds limit) {
    const long long ms = limit.count();
    if (ms < 1000) {
        return std::to_string(ms) + " ms";
    }
    if (ms % 1000 == 0) {
        return std::to_string(ms / 1000) + " s";
    }
    // Only limits from one second up that are not whole seconds come here, rounded to one decimal:
    // 2340 ms gives "2.3 s".
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

CBlockingSocket::~CBlockingSocket() {
    Close();
}

// The handle has one owner: the source is left invalid, so its destructor closes nothing. The
// error text stays behind with the source.
CBlockingSocket::CBlockingSocket(CBlockingSocket&& other) noexcept : m_handle(other.m_handle) {
    other.m_handle = kInvalidHandle;
}

CBlockingSocket& CBlockingSocket::operator=(CBlockingSocket&& other) noexcept {
    // Moving a socket onto itself must not reach the Close, which would end the connection it is
    // meant to keep.
    if (this != &other) {
        Close();
        m_handle = other.m_handle;
        other.m_handle = kInvalidHandle;
    }
    return *this;
}

void CBlockingSocket::Close() {
    // OpenStream reports failure as kNoSocket, while Connect and Listen compare with
    // kInvalidHandle, so the two must be one value.
    static_assert(kInvalidHandle == nsSystem::kNoSocket);
    if (m_handle != kInvalidHandle) {
        nsSystem::Close(m_handle);
        // Once closed, the system may give the same number to another socket; the reset keeps a
        // second Close or the destructor from closing that one.
        m_handle = kInvalidHandle;
    }
}

// An earlier connection is closed first, even when the new attempt then fails. The new handle
// stays in a local until the peer has answered, so IsOpen is true only after success, and each
// failure after opening has to close that local itself.
bool CBlockingSocket::Connect(const std::string& host, uint16_t port,
                              std::chrono::milliseconds timeout) {
    Close();
    uint32_t ip = 0;
    if (!nsSystem::ParseIPv4(host, ip)) {
        return Fail("'" + host + "' is no IPv4 address (station names are not looked up)");
    }
    if (ip == 0) {
        return Fail("0.0.0.0 names no station");
    }
    if (const char* why = nsSystem::Unavailable()) {
        return Fail(why);
    }
    int error = 0;
    const Handle socket = nsSystem::OpenStream(error);
    if (socket == kInvalidHandle) {
        return Fail(nsSystem::ErrorText(error));
    }
    const auto deadline = Clock::now() + timeout;
    const nsSystem::CCall call = nsSystem::StartConnect(socket, {ip, port});
    // Brings three outcomes to one number: 0 is connected, a negative value means the deadline
    // passed, anything else is the system's error.
    error = call.outcome == EOutcome::kWait   ? nsSystem::WaitConnected(socket, deadline)
            : call.outcome == EOutcome::kDone ? 0
                                              : call.error;
    if (error != 0) {
        nsSystem::Close(socket);
        return error < 0 ? TimedOut(timeout) : Fail(nsSystem::ErrorText(error));
    }
    m_handle = socket;
    return true;
}

// One deadline covers all the pieces, so a peer that accepts a few bytes at a time cannot stretch
// the call. After a failure part of the bytes may already have been sent, and the caller is not
// told how many. Empty input succeeds at once on an open socket.
bool CBlockingSocket::SendAll(std::string_view bytes, std::chrono::milliseconds timeout) {
    if (!IsOpen()) {
        return Fail("the connection is closed");
    }
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const nsSystem::CCall call =
            UntilDone(m_handle, nsSystem::EReadyFor::kWriting, deadline,
                      [&] { return nsSystem::Send(m_handle, bytes.data(), bytes.size()); });
        if (call.outcome == EOutcome::kWait) {
            return TimedOut(timeout);
        }
        if (call.outcome == EOutcome::kFailed) {
            return Fail(nsSystem::ErrorText(call.error));
        }
        // The system may take less than offered: of 10000 bytes with 4096 taken, 5904 remain for
        // the next round.
        bytes.remove_prefix(call.count);
    }
    return true;
}

EReceive CBlockingSocket::Receive(char* buffer, size_t size, std::chrono::milliseconds timeout,
                                  size_t& received) {
    received = 0;
    // A size of 0 has to be refused, since a receive of no bytes returns 0, which below means that
    // the peer closed.
    if (!IsOpen() || size == 0) {
        Fail("the connection is closed");
        return EReceive::Failed;
    }
    // Try first and wait only when nothing is there: while data streams in,
    // that saves one system call per block.
    const nsSystem::CCall call =
        UntilDone(m_handle, nsSystem::EReadyFor::kReading, Clock::now() + timeout,
                  [&] { return nsSystem::Receive(m_handle, buffer, size); });
    if (call.outcome == EOutcome::kWait) {
        TimedOut(timeout);
        return EReceive::TimedOut;
    }
    if (call.outcome == EOutcome::kFailed) {
        Fail(nsSystem::ErrorText(call.error));
        return EReceive::Failed;
    }
    received = call.count;
    return call.count > 0 ? EReceive::Data : EReceive::Closed;
}

bool CBlockingSocket::Listen(const std::string& localIp, uint16_t port) {
    Close();
    uint32_t ip = 0;
    if (!nsSystem::ParseIPv4(localIp, ip)) {
        return Fail("'" + localIp + "' is no IPv4 address");
    }
    int error = 0;
    const Handle socket = nsSystem::OpenStream(error);
    if (socket == kInvalidHandle) {
        return Fail(nsSystem::ErrorText(error));
    }
    error = nsSystem::BindAndListen(socket, {ip, port});
    if (error != 0) {
        nsSystem::Close(socket);
        return Fail(nsSystem::ErrorText(error));
    }
    m_handle = socket;
    return true;
}

// The listening socket stays open for further calls, and failures are recorded in it, not in the
// connection. The connection must be a different object, as it is closed before the wait begins.
bool CBlockingSocket::Accept(CBlockingSocket& connection, std::chrono::milliseconds timeout) {
    connection.Close();
    if (!IsOpen()) {
        return Fail("the socket is closed");
    }
    Handle accepted = kInvalidHandle;
    const nsSystem::CCall call =
        UntilDone(m_handle, nsSystem::EReadyFor::kReading, Clock::now() + timeout,
                  [&] { return nsSystem::Accept(m_handle, accepted); });
    if (call.outcome == EOutcome::kWait) {
        return TimedOut(timeout);
    }
    if (call.outcome == EOutcome::kFailed) {
        return Fail(nsSystem::ErrorText(call.error));
    }
    connection = CBlockingSocket(accepted);
    return true;
}

// On failure the address is left as it was, and LastError is not updated.
bool CBlockingSocket::LocalAddress(CSocketAddress& address) const {
    return IsOpen() && AddressOf(m_handle, nsSystem::EEnd::kLocal, address);
}

bool CBlockingSocket::PeerAddress(CSocketAddress& address) const {
    return IsOpen() && AddressOf(m_handle, nsSystem::EEnd::kPeer, address);
}

bool CBlockingSocket::Fail(std::string why) {
    m_error = std::move(why);
    return false;
}

bool CBlockingSocket::TimedOut(std::chrono::milliseconds limit) {
    return Fail("no answer within " + TimeLimitText(limit));
}

}  // namespace nsSocket

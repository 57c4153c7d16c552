// The socket calls of Windows Sockets 2, with the same bounds as on POSIX:
// the sockets never block, and every wait is a poll bounded by its timeout.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/device/blocking_socket.h"

namespace nsSocket {

namespace {

using Clock = std::chrono::steady_clock;

// Windows Sockets must be started before the first socket of the process;
// the start is counted by the system, so a front end that starts it as well
// (the desktop program does, to show its own message) does no harm. It is
// never ended: the process ends it.
bool NetworkStarted() {
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SOCKET Socket(std::intptr_t handle) {
    return static_cast<SOCKET>(handle);
}

std::intptr_t HandleOf(SOCKET socket) {
    return static_cast<std::intptr_t>(socket);
}

// The system's words for a Windows Sockets error, on one line.
std::string ErrorText(int error) {
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    if (text != nullptr) {
        ::LocalFree(text);
    }
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.')) {
        words.pop_back();
    }
    return words.empty() ? "Windows Sockets error " + std::to_string(error) : words;
}

bool MakeNonBlocking(SOCKET socket) {
    u_long nonBlocking = 1;
    // Like FD_CLOEXEC: a program this process starts must not keep the
    // station's connection open.
    return ::ioctlsocket(socket, FIONBIO, &nonBlocking) == 0 &&
           ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0) != 0;
}

SOCKET NewStreamSocket() {
    if (!NetworkStarted()) {
        return INVALID_SOCKET;
    }
    const SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                       WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) {
        return INVALID_SOCKET;
    }
    if (!MakeNonBlocking(socket)) {
        const int error = ::WSAGetLastError();  // for the caller's message
        ::closesocket(socket);
        ::WSASetLastError(error);
        return INVALID_SOCKET;
    }
    return socket;
}

bool ParseIPv4(const std::string& text, uint16_t port, sockaddr_in& address) {
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    return ::inet_pton(AF_INET, text.c_str(), &address.sin_addr) == 1;
}

// Milliseconds left until the deadline, rounded up so that a wait never
// spins on a zero timeout while time remains.
int RemainingMs(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
        return 0;
    }
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

enum class EWait { Ready, TimedOut, Failed };

// Waits until the socket is ready for the events or the deadline has passed.
// An error or hang-up on the socket counts as ready: the following call
// reports it. Failed leaves the reason in WSAGetLastError.
EWait WaitReady(SOCKET socket, short events, Clock::time_point deadline) {
    WSAPOLLFD entry{};
    entry.fd = socket;
    entry.events = events;
    const int ready = ::WSAPoll(&entry, 1, RemainingMs(deadline));
    return ready > 0 ? EWait::Ready : ready == 0 ? EWait::TimedOut : EWait::Failed;
}

// A connection attempt that fails is reported by WSAPoll only on newer
// Windows versions (older ones leave the poll waiting for the whole
// timeout), so the connect waits with select, where a refused or
// unreachable peer shows in the exception set at once. The result: 0 when
// connected, -1 when the time passed, otherwise the error.
int WaitConnected(SOCKET socket, Clock::time_point deadline) {
    for (;;) {
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(socket, &writable);
        FD_SET(socket, &failed);
        const int ms = RemainingMs(deadline);
        timeval wait{ms / 1000, (ms % 1000) * 1000};
        const int ready = ::select(0, nullptr, &writable, &failed, &wait);
        if (ready > 0) {
            int error = 0;
            int length = sizeof error;
            if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                             &length) != 0) {
                return ::WSAGetLastError();
            }
            if (error == 0 && (!FD_ISSET(socket, &writable) || FD_ISSET(socket, &failed))) {
                error = WSAECONNREFUSED;
            }
            return error;
        }
        if (ready == 0) {
            return -1;
        }
        const int error = ::WSAGetLastError();
        if (error != WSAEINTR) {
            return error;
        }
    }
}

bool ToAddress(const sockaddr_in& in, CSocketAddress& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text) == nullptr) {
        return false;
    }
    address.ip = text;
    address.port = ntohs(in.sin_port);
    return true;
}

// Windows counts the bytes of one call in an int.
int ChunkSize(size_t size) {
    return size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

}  // namespace

CBlockingSocket::~CBlockingSocket() {
    Close();
}

CBlockingSocket::CBlockingSocket(CBlockingSocket&& other) noexcept : m_handle(other.m_handle) {
    other.m_handle = kInvalidHandle;
}

CBlockingSocket& CBlockingSocket::operator=(CBlockingSocket&& other) noexcept {
    if (this != &other) {
        Close();
        m_handle = other.m_handle;
        other.m_handle = kInvalidHandle;
    }
    return *this;
}

void CBlockingSocket::Close() {
    if (m_handle != kInvalidHandle) {
        ::closesocket(Socket(m_handle));
        m_handle = kInvalidHandle;
    }
}

bool CBlockingSocket::Connect(const std::string& host, uint16_t port,
                              std::chrono::milliseconds timeout) {
    Close();
    sockaddr_in address{};
    if (!ParseIPv4(host, port, address)) {
        return Fail("'" + host + "' is no IPv4 address (station names are not looked up)");
    }
    if (address.sin_addr.s_addr == htonl(INADDR_ANY)) {
        return Fail("0.0.0.0 names no station");
    }
    if (!NetworkStarted()) {
        return Fail("Windows Sockets did not start");
    }
    const SOCKET socket = NewStreamSocket();
    if (socket == INVALID_SOCKET) {
        return Fail(ErrorText(::WSAGetLastError()));
    }
    const auto deadline = Clock::now() + timeout;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        int error = ::WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            error = WaitConnected(socket, deadline);
        }
        if (error != 0) {
            ::closesocket(socket);
            return error < 0 ? TimedOut(timeout) : Fail(ErrorText(error));
        }
    }
    m_handle = HandleOf(socket);
    return true;
}

bool CBlockingSocket::SendAll(std::string_view bytes, std::chrono::milliseconds timeout) {
    if (!IsOpen()) {
        return Fail("the connection is closed");
    }
    const SOCKET socket = Socket(m_handle);
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const int sent = ::send(socket, bytes.data(), ChunkSize(bytes.size()), 0);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        const int error = sent < 0 ? ::WSAGetLastError() : WSAECONNRESET;
        if (error == WSAEINTR) {
            continue;
        }
        if (error == WSAEWOULDBLOCK) {
            const EWait wait = WaitReady(socket, POLLWRNORM, deadline);
            if (wait == EWait::Ready) {
                continue;
            }
            return wait == EWait::TimedOut ? TimedOut(timeout)
                                           : Fail(ErrorText(::WSAGetLastError()));
        }
        return Fail(ErrorText(error));
    }
    return true;
}

EReceive CBlockingSocket::Receive(char* buffer, size_t size, std::chrono::milliseconds timeout,
                                  size_t& received) {
    received = 0;
    if (!IsOpen() || size == 0) {
        Fail("the connection is closed");
        return EReceive::Failed;
    }
    const SOCKET socket = Socket(m_handle);
    const auto deadline = Clock::now() + timeout;
    // Try first and wait only when nothing is there: while data streams in,
    // that saves one system call per block.
    for (;;) {
        const int count = ::recv(socket, buffer, ChunkSize(size), 0);
        if (count > 0) {
            received = static_cast<size_t>(count);
            return EReceive::Data;
        }
        if (count == 0) {
            return EReceive::Closed;
        }
        const int error = ::WSAGetLastError();
        if (error == WSAEINTR) {
            continue;
        }
        if (error != WSAEWOULDBLOCK) {
            Fail(ErrorText(error));
            return EReceive::Failed;
        }
        const EWait wait = WaitReady(socket, POLLRDNORM, deadline);
        if (wait == EWait::TimedOut) {
            TimedOut(timeout);
            return EReceive::TimedOut;
        }
        if (wait == EWait::Failed) {
            Fail(ErrorText(::WSAGetLastError()));
            return EReceive::Failed;
        }
    }
}

bool CBlockingSocket::Listen(const std::string& localIp, uint16_t port) {
    Close();
    sockaddr_in address{};
    if (!ParseIPv4(localIp, port, address)) {
        return Fail("'" + localIp + "' is no IPv4 address");
    }
    const SOCKET socket = NewStreamSocket();
    if (socket == INVALID_SOCKET) {
        return Fail(ErrorText(::WSAGetLastError()));
    }
    // Without it another program could bind the same port with SO_REUSEADDR
    // and take the station's data connection.
    const BOOL exclusive = TRUE;
    if (::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                     reinterpret_cast<const char*>(&exclusive), sizeof exclusive) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, 1) != 0) {
        const int error = ::WSAGetLastError();
        ::closesocket(socket);
        return Fail(ErrorText(error));
    }
    m_handle = HandleOf(socket);
    return true;
}

bool CBlockingSocket::Accept(CBlockingSocket& connection, std::chrono::milliseconds timeout) {
    connection.Close();
    if (!IsOpen()) {
        return Fail("the socket is closed");
    }
    const SOCKET listening = Socket(m_handle);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const SOCKET accepted = ::accept(listening, nullptr, nullptr);
        if (accepted != INVALID_SOCKET) {
            if (!MakeNonBlocking(accepted)) {
                const int error = ::WSAGetLastError();
                ::closesocket(accepted);
                return Fail(ErrorText(error));
            }
            connection = CBlockingSocket(HandleOf(accepted));
            return true;
        }
        const int error = ::WSAGetLastError();
        // A connection that was reset while it waited in the queue is not
        // the end of the wait.
        if (error == WSAEINTR || error == WSAECONNRESET) {
            continue;
        }
        if (error != WSAEWOULDBLOCK) {
            return Fail(ErrorText(error));
        }
        const EWait wait = WaitReady(listening, POLLRDNORM, deadline);
        if (wait == EWait::TimedOut) {
            return TimedOut(timeout);
        }
        if (wait == EWait::Failed) {
            return Fail(ErrorText(::WSAGetLastError()));
        }
    }
}

bool CBlockingSocket::LocalAddress(CSocketAddress& address) const {
    sockaddr_in in{};
    int length = sizeof in;
    return IsOpen() &&
           ::getsockname(Socket(m_handle), reinterpret_cast<sockaddr*>(&in), &length) == 0 &&
           in.sin_family == AF_INET && ToAddress(in, address);
}

bool CBlockingSocket::PeerAddress(CSocketAddress& address) const {
    sockaddr_in in{};
    int length = sizeof in;
    return IsOpen() &&
           ::getpeername(Socket(m_handle), reinterpret_cast<sockaddr*>(&in), &length) == 0 &&
           in.sin_family == AF_INET && ToAddress(in, address);
}

}  // namespace nsSocket

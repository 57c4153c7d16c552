#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/device/blocking_socket.h"

namespace nsSocket {

namespace {

using Clock = std::chrono::steady_clock;

#if defined(MSG_NOSIGNAL)
// A peer that has gone must not end the program with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

int Descriptor(std::intptr_t handle) {
    return static_cast<int>(handle);
}

bool MakeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

int NewStreamSocket() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    if (!MakeNonBlocking(fd)) {
        const int error = errno;  // for the caller's message
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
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
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

enum class EWait { Ready, TimedOut, Failed };

// Waits until fd is ready for the events or the deadline has passed. An
// error or hang-up on the socket counts as ready: the following call reports
// it. Failed leaves the poll's reason in errno.
EWait WaitReady(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, RemainingMs(deadline));
        if (ready > 0) {
            return EWait::Ready;
        }
        if (ready == 0) {
            return EWait::TimedOut;
        }
        if (errno != EINTR) {
            return EWait::Failed;
        }
    }
}

// The system's words for an error number (thread-safe, unlike strerror).
std::string ErrorText(int error) {
    return std::system_category().message(error);
}

bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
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
        ::close(Descriptor(m_handle));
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
    const int fd = NewStreamSocket();
    if (fd < 0) {
        return Fail(ErrorText(errno));
    }
    const auto deadline = Clock::now() + timeout;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        if (error == EINPROGRESS || error == EINTR) {
            const EWait wait = WaitReady(fd, POLLOUT, deadline);
            socklen_t length = sizeof error;
            if (wait == EWait::TimedOut) {
                ::close(fd);
                return TimedOut(timeout);
            }
            if (wait == EWait::Failed) {
                error = errno;
            } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                error = errno;
            }
        }
        if (error != 0) {
            ::close(fd);
            return Fail(ErrorText(error));
        }
    }
    m_handle = fd;
    return true;
}

bool CBlockingSocket::SendAll(std::string_view bytes, std::chrono::milliseconds timeout) {
    if (!IsOpen()) {
        return Fail("the connection is closed");
    }
    const int fd = Descriptor(m_handle);
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), kSendFlags);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && WouldBlock(errno)) {
            const EWait wait = WaitReady(fd, POLLOUT, deadline);
            if (wait == EWait::Ready) {
                continue;
            }
            return wait == EWait::TimedOut ? TimedOut(timeout) : Fail(ErrorText(errno));
        }
        return Fail(ErrorText(sent < 0 ? errno : EPIPE));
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
    const int fd = Descriptor(m_handle);
    const auto deadline = Clock::now() + timeout;
    // Try first and wait only when nothing is there: while data streams in,
    // that saves one system call per block.
    for (;;) {
        const ssize_t count = ::recv(fd, buffer, size, 0);
        if (count > 0) {
            received = static_cast<size_t>(count);
            return EReceive::Data;
        }
        if (count == 0) {
            return EReceive::Closed;
        }
        if (errno == EINTR) {
            continue;
        }
        if (!WouldBlock(errno)) {
            Fail(ErrorText(errno));
            return EReceive::Failed;
        }
        const EWait wait = WaitReady(fd, POLLIN, deadline);
        if (wait == EWait::TimedOut) {
            TimedOut(timeout);
            return EReceive::TimedOut;
        }
        if (wait == EWait::Failed) {
            Fail(ErrorText(errno));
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
    const int fd = NewStreamSocket();
    if (fd < 0) {
        return Fail(ErrorText(errno));
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(ErrorText(error));
    }
    m_handle = fd;
    return true;
}

bool CBlockingSocket::Accept(CBlockingSocket& connection, std::chrono::milliseconds timeout) {
    connection.Close();
    if (!IsOpen()) {
        return Fail("the socket is closed");
    }
    const int fd = Descriptor(m_handle);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const int accepted = ::accept(fd, nullptr, nullptr);
        if (accepted >= 0) {
            if (!MakeNonBlocking(accepted)) {
                const int error = errno;
                ::close(accepted);
                return Fail(ErrorText(error));
            }
            connection = CBlockingSocket(accepted);
            return true;
        }
        // A connection that was reset while it waited in the queue is not
        // the end of the wait.
        if (errno == EINTR || errno == ECONNABORTED) {
            continue;
        }
        if (!WouldBlock(errno)) {
            return Fail(ErrorText(errno));
        }
        const EWait wait = WaitReady(fd, POLLIN, deadline);
        if (wait == EWait::TimedOut) {
            return TimedOut(timeout);
        }
        if (wait == EWait::Failed) {
            return Fail(ErrorText(errno));
        }
    }
}

bool CBlockingSocket::LocalAddress(CSocketAddress& address) const {
    sockaddr_in in{};
    socklen_t length = sizeof in;
    return IsOpen() &&
           ::getsockname(Descriptor(m_handle), reinterpret_cast<sockaddr*>(&in), &length) == 0 &&
           in.sin_family == AF_INET && ToAddress(in, address);
}

bool CBlockingSocket::PeerAddress(CSocketAddress& address) const {
    sockaddr_in in{};
    socklen_t length = sizeof in;
    return IsOpen() &&
           ::getpeername(Descriptor(m_handle), reinterpret_cast<sockaddr*>(&in), &length) == 0 &&
           in.sin_family == AF_INET && ToAddress(in, address);
}

}  // namespace nsSocket

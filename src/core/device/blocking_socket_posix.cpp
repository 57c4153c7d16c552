// The socket calls of POSIX systems.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/device/socket_system.h"

namespace nsSocket::nsSystem {

namespace {

#if defined(MSG_NOSIGNAL)
// A peer that has gone must not end the program with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

int Descriptor(Handle handle) {
    return static_cast<int>(handle);
}

bool MakeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

sockaddr_in AddressOf(CEndPoint end) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(end.port);
    address.sin_addr.s_addr = htonl(end.ip);
    return address;
}

bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// What a failed call's errno means to the loop around it.
CCall FailedCall(int error) {
    if (error == EINTR) {
        return {EOutcome::kAgain, 0, error};
    }
    return {WouldBlock(error) ? EOutcome::kWait : EOutcome::kFailed, 0, error};
}

}  // namespace

std::string ErrorText(int error) {
    // Thread-safe, unlike strerror.
    return std::system_category().message(error);
}

const char* Unavailable() {
    return nullptr;
}

bool ParseIPv4(const std::string& text, uint32_t& ip) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return false;
    }
    ip = ntohl(address.s_addr);
    return true;
}

Handle OpenStream(int& error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        error = errno;
        return kNoSocket;
    }
    if (!MakeNonBlocking(fd)) {
        error = errno;
        ::close(fd);
        return kNoSocket;
    }
    return fd;
}

void Close(Handle socket) {
    ::close(Descriptor(socket));
}

CCall StartConnect(Handle socket, CEndPoint peer) {
    const sockaddr_in address = AddressOf(peer);
    if (::connect(Descriptor(socket), reinterpret_cast<const sockaddr*>(&address),
                  sizeof address) == 0) {
        return {};
    }
    const int error = errno;
    const bool pending = error == EINPROGRESS || error == EINTR;
    return {pending ? EOutcome::kWait : EOutcome::kFailed, 0, error};
}

int WaitConnected(Handle socket, Clock::time_point deadline) {
    int error = 0;
    const EWait wait = WaitReady(socket, EReadyFor::kWriting, deadline, error);
    if (wait == EWait::kTimedOut) {
        return -1;
    }
    if (wait == EWait::kReady) {
        socklen_t length = sizeof error;
        if (::getsockopt(Descriptor(socket), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
    }
    return error;
}

int BindAndListen(Handle socket, CEndPoint local) {
    const sockaddr_in address = AddressOf(local);
    const int fd = Descriptor(socket);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        return errno;
    }
    return 0;
}

CCall Accept(Handle listening, Handle& accepted) {
    const int fd = ::accept(Descriptor(listening), nullptr, nullptr);
    if (fd < 0) {
        // A connection that was reset while it waited in the queue is not
        // the end of the wait.
        return errno == ECONNABORTED ? CCall{EOutcome::kAgain, 0, errno} : FailedCall(errno);
    }
    if (!MakeNonBlocking(fd)) {
        const int error = errno;
        ::close(fd);
        return {EOutcome::kFailed, 0, error};
    }
    accepted = fd;
    return {};
}

CCall Send(Handle socket, const char* bytes, size_t size) {
    const ssize_t sent = ::send(Descriptor(socket), bytes, size, kSendFlags);
    if (sent > 0) {
        return {EOutcome::kDone, static_cast<size_t>(sent), 0};
    }
    return sent < 0 ? FailedCall(errno) : CCall{EOutcome::kFailed, 0, EPIPE};
}

CCall Receive(Handle socket, char* buffer, size_t size) {
    const ssize_t count = ::recv(Descriptor(socket), buffer, size, 0);
    if (count >= 0) {
        return {EOutcome::kDone, static_cast<size_t>(count), 0};
    }
    return FailedCall(errno);
}

EWait WaitReady(Handle socket, EReadyFor readyFor, Clock::time_point deadline, int& error) {
    const short events = readyFor == EReadyFor::kReading ? POLLIN : POLLOUT;
    for (;;) {
        pollfd entry{Descriptor(socket), events, 0};
        const int ready = ::poll(&entry, 1, RemainingMs(deadline));
        if (ready > 0) {
            return EWait::kReady;
        }
        if (ready == 0) {
            return EWait::kTimedOut;
        }
        if (errno != EINTR) {
            error = errno;
            return EWait::kFailed;
        }
    }
}

bool EndPointOf(Handle socket, EEnd end, CEndPoint& endPoint) {
    sockaddr_in in{};
    socklen_t length = sizeof in;
    auto* address = reinterpret_cast<sockaddr*>(&in);
    const int done = end == EEnd::kLocal ? ::getsockname(Descriptor(socket), address, &length)
                                         : ::getpeername(Descriptor(socket), address, &length);
    if (done != 0 || in.sin_family != AF_INET) {
        return false;
    }
    endPoint = {ntohl(in.sin_addr.s_addr), ntohs(in.sin_port)};
    return true;
}

}  // namespace nsSocket::nsSystem

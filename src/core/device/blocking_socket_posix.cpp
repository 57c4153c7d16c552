// The socket calls of POSIX systems.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/device/socket_ipv4.h"

namespace nsSocket::nsSystem {

namespace {

#if defined(MSG_NOSIGNAL)
// A peer that has gone must not end the program with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

// F_SETFL replaces the whole set of status flags, so the present ones are read first and
// O_NONBLOCK is added to them. FD_CLOEXEC keeps a program started by this process from holding the
// connection open. On failure errno is left for the caller.
bool MakeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

// POSIX allows the two codes to be equal or different, so both are tested.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// What a failed call's errno means to the loop around it.
CCall FailedCall(int error) {
    // A signal interrupted the call before it moved any data, so it can simply be repeated.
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

// POSIX sockets need no start-up, so there is never a reason to refuse.
const char* Unavailable() {
    return nullptr;
}

Handle OpenStream(int& error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        error = errno;
        return kNoSocket;
    }
    if (!MakeNonBlocking(fd)) {
        // Saved before the close, which may overwrite errno.
        error = errno;
        ::close(fd);
        return kNoSocket;
    }
    return fd;
}

void Close(Handle socket) {
    ::close(Native(socket));
}

CCall StartConnect(Handle socket, CEndPoint peer) {
    const sockaddr_in address = SystemAddress(peer);
    if (::connect(Native(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
        0) {
        return {};
    }
    const int error = errno;
    // After EINTR the attempt goes on in the background, just as after EINPROGRESS; a second
    // connect would fail with EALREADY, so both lead to the wait.
    const bool pending = error == EINPROGRESS || error == EINTR;
    return {pending ? EOutcome::kWait : EOutcome::kFailed, 0, error};
}

// Returns 0 once connected, -1 when the deadline passed, otherwise an errno value; those are
// positive, so -1 cannot be mistaken for one.
int WaitConnected(Handle socket, Clock::time_point deadline) {
    int error = 0;
    const EWait wait = WaitReady(socket, EReadyFor::kWriting, deadline, error);
    if (wait == EWait::kTimedOut) {
        return -1;
    }
    if (wait == EWait::kReady) {
        // Writable says only that the attempt has ended. SO_ERROR tells how: 0 for a connection,
        // ECONNREFUSED for a refused one.
        socklen_t length = sizeof error;
        if (::getsockopt(Native(socket), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            error = errno;
        }
    }
    return error;
}

int BindAndListen(Handle socket, CEndPoint local) {
    const sockaddr_in address = SystemAddress(local);
    const int fd = Native(socket);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 1) != 0) {
        return errno;
    }
    return 0;
}

CCall Accept(Handle listening, Handle& accepted) {
    const int fd = ::accept(Native(listening), nullptr, nullptr);
    if (fd < 0) {
        // A connection that was reset while it waited in the queue is not
        // the end of the wait.
        return errno == ECONNABORTED ? CCall{EOutcome::kAgain, 0, errno} : FailedCall(errno);
    }
    // An accepted socket need not inherit the listener's non-blocking mode, so it is set again
    // here.
    if (!MakeNonBlocking(fd)) {
        const int error = errno;
        ::close(fd);
        return {EOutcome::kFailed, 0, error};
    }
    accepted = fd;
    return {};
}

CCall Send(Handle socket, const char* bytes, size_t size) {
    const ssize_t sent = ::send(Native(socket), bytes, size, kSendFlags);
    if (sent > 0) {
        return {EOutcome::kDone, static_cast<size_t>(sent), 0};
    }
    // A send that returns 0 made no progress; reporting it as a failure keeps SendAll from looping
    // on the same bytes.
    return sent < 0 ? FailedCall(errno) : CCall{EOutcome::kFailed, 0, EPIPE};
}

CCall Receive(Handle socket, char* buffer, size_t size) {
    const ssize_t count = ::recv(Native(socket), buffer, size, 0);
    // A count of 0 is also done: it is the end of the stream, which the caller reports as Closed.
    if (count >= 0) {
        return {EOutcome::kDone, static_cast<size_t>(count), 0};
    }
    return FailedCall(errno);
}

EWait WaitReady(Handle socket, EReadyFor readyFor, Clock::time_point deadline, int& error) {
    const short events = readyFor == EReadyFor::kReading ? POLLIN : POLLOUT;
    // The time left is worked out anew each round, so signals cannot lengthen the wait.
    for (;;) {
        pollfd entry{Native(socket), events, 0};
        const int ready = ::poll(&entry, 1, RemainingMs(deadline));
        // Poll also returns here for an error or hang-up on the socket; the call that follows then
        // reports it.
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

}  // namespace nsSocket::nsSystem

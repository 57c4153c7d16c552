/*
 * Sends formatted events to a syslog collector over one non-blocking socket, as a TCP stream of
 * counted frames or as one UDP datagram per message. Connect looks up the name and keeps the first
 * address that accepts; Deliver and Idle check the socket first and report a failure, but never
 * connect again themselves, so that is left to the caller. Waits on the socket go through
 * WaitReady, which watches a deadline and the cancel flag.
 */
#include "core/forward/syslog_receiver.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "core/forward/forward_messages.h"
#include "core/forward/message_formats.h"

namespace {

using CClock = std::chrono::steady_clock;
// The longest single poll, so a set cancel flag is noticed after about 100 ms at most.
constexpr int kStepMs = 100;

int MillisecondsLeft(CClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - CClock::now());
    // With 250 ms left this gives 100, with 40 left 40, and 0 once the deadline has passed; a
    // negative value would make poll wait without end.
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left.count(), kStepMs)));
}

// Waits for the socket, step by step; false when the deadline passed or the
// watch ends.
bool WaitReady(int socket, short events, CClock::time_point deadline,
               const std::atomic<bool>& cancel) {
    while (!cancel && CClock::now() < deadline) {
        pollfd ready{socket, events, 0};
        const int result = ::poll(&ready, 1, MillisecondsLeft(deadline));
        if (result > 0) {
            return true;
        }
        if (result < 0 && errno != EINTR) {
            return true;  // the call that follows tells the error
        }
    }
    return false;
}

}  // namespace

CSyslogReceiver::CSyslogReceiver(CReceiverAddress address, CReceiverTimeouts timeouts)
    : m_address(std::move(address)), m_timeouts(timeouts) {}

CSyslogReceiver::~CSyslogReceiver() {
    Disconnect();
}

std::string CSyslogReceiver::Format(const CForwardEvent& event) const {
    return SyslogMessage(event);
}

CStatus CSyslogReceiver::Connect(const std::atomic<bool>& cancel) {
    // The loop below runs only while m_socket is negative, so an old connection has to go first.
    Disconnect();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = Stream() ? SOCK_STREAM : SOCK_DGRAM;
    addrinfo* found = nullptr;
    // The name's lookup is the system's, with its own waits: on this
    // receiver's thread it holds up no other.
    const int looked = ::getaddrinfo(m_address.host.c_str(), std::to_string(m_address.port).c_str(),
                                     &hints, &found);
    if (looked != 0) {
        return ReceiverFailed(std::string("the name is not known: ") + ::gai_strerror(looked));
    }
    CStatus failure = ReceiverFailed("no address");
    // One deadline for all addresses together: a slow first one leaves the next only the time that
    // remains.
    const auto deadline = CClock::now() + m_timeouts.connect;
    for (const addrinfo* at = found; at != nullptr && m_socket < 0; at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                at->ai_protocol);
        if (fd < 0) {
            failure = ReceiverFailed(SystemReason(errno));
            continue;
        }
        // A TCP connection on a non-blocking socket usually begins with EINPROGRESS and is then
        // waited for. For UDP, connect only sets the peer and contacts nobody, so success says
        // nothing about the collector; it lets Deliver call send without an address.
        int error = ::connect(fd, at->ai_addr, at->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            if (!WaitReady(fd, POLLOUT, deadline, cancel)) {
                ::close(fd);
                failure = cancel ? ReceiverFailed("stopped")
                                 : NoAnswerWithin("connection", m_timeouts.connect);
                continue;
            }
            // A writable socket only means that the attempt has ended; SO_ERROR tells how, with 0
            // for success.
            socklen_t length = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        }
        if (error != 0) {
            ::close(fd);
            failure = ReceiverFailed(SystemReason(error));
            continue;
        }
        m_socket = fd;
    }
    ::freeaddrinfo(found);
    return m_socket >= 0 ? CStatus::Ok() : failure;
}

CStatus CSyslogReceiver::CheckOpen() const {
    if (m_socket < 0) {
        return ReceiverFailed("not connected");
    }
    // UDP has no connection whose end could be seen here.
    if (!Stream()) {
        return CStatus::Ok();
    }
    // A collector never writes to us: anything readable is its end (or an error).
    char byte = 0;
    // MSG_PEEK takes nothing out of the stream and MSG_DONTWAIT returns at once. EAGAIN is the
    // usual answer of an open, silent connection.
    const ssize_t got = ::recv(m_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) {
        return ReceiverFailed("the collector closed the connection");
    }
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return ReceiverFailed(SystemReason(errno));
    }
    return CStatus::Ok();
}

CDelivered CSyslogReceiver::Deliver(std::span<const std::string> messages,
                                    const std::atomic<bool>& cancel) {
    CDelivered delivered;
    delivered.status = CheckOpen();
    if (!delivered.status) {
        return delivered;
    }
    const auto deadline = CClock::now() + m_timeouts.deliver;
    if (!Stream()) {
        for (const std::string& message : messages) {
            const ssize_t sent = ::send(m_socket, message.data(), message.size(), MSG_NOSIGNAL);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!WaitReady(m_socket, POLLOUT, deadline, cancel)) {
                    delivered.status = NoAnswerWithin("room to send", m_timeouts.deliver);
                    return delivered;
                }
                continue;  // the same message again: the loop does not advance
            }
            if (sent < 0) {
                delivered.status = ReceiverFailed(SystemReason(errno));
                return delivered;
            }
            ++delivered.count;
        }
        return delivered;
    }
    // TCP: the frames of the batch in one stream; a message is delivered
    // once its last byte is written.
    std::string frames;
    // Each entry is the offset just behind a message's frame: "hello" and "abc" become "5 hello3
    // abc", with ends 7 and 12.
    std::vector<size_t> ends;
    for (const std::string& message : messages) {
        frames += std::to_string(message.size());
        frames += ' ';
        frames += message;
        ends.push_back(frames.size());
    }
    size_t written = 0;
    // One send may take only part of the frames. MSG_NOSIGNAL makes a closed connection an error
    // here instead of a SIGPIPE, which by default ends the process.
    while (written < frames.size()) {
        const ssize_t sent =
            ::send(m_socket, frames.data() + written, frames.size() - written, MSG_NOSIGNAL);
        if (sent > 0) {
            written += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (WaitReady(m_socket, POLLOUT, deadline, cancel)) {
                continue;
            }
            delivered.status = cancel ? ReceiverFailed("stopped")
                                      : NoAnswerWithin("room to send", m_timeouts.deliver);
        } else {
            delivered.status = ReceiverFailed(SystemReason(errno));
        }
        break;
    }
    // With ends 7 and 12 and 10 bytes written the count is 1, as the second frame is incomplete.
    // This also runs after a failure, so messages already written whole are still counted. Written
    // means taken by the system, not received by the collector.
    while (delivered.count < ends.size() && ends[delivered.count] <= written) {
        ++delivered.count;
    }
    return delivered;
}

CStatus CSyslogReceiver::Idle() {
    return CheckOpen();
}

void CSyslogReceiver::Disconnect() {
    if (m_socket >= 0) {
        ::close(m_socket);
        // The reset makes a second call harmless, such as the destructor's after an earlier
        // Disconnect.
        m_socket = -1;
    }
}

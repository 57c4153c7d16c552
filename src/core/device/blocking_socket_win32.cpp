// The socket calls of Windows Sockets 2.
#include <climits>
#include <string>

#include "core/device/socket_ipv4.h"

namespace nsSocket::nsSystem {

namespace {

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

Handle HandleOf(SOCKET socket) {
    return static_cast<Handle>(socket);
}

bool MakeNonBlocking(SOCKET socket) {
    u_long nonBlocking = 1;
    // Like FD_CLOEXEC: a program this process starts must not keep the
    // station's connection open.
    return ::ioctlsocket(socket, FIONBIO, &nonBlocking) == 0 &&
           ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0) != 0;
}

// What a failed call's error means to the loop around it.
CCall FailedCall(int error) {
    if (error == WSAEINTR) {
        return {EOutcome::kAgain, 0, error};
    }
    return {error == WSAEWOULDBLOCK ? EOutcome::kWait : EOutcome::kFailed, 0, error};
}

// Windows counts the bytes of one call in an int.
int ChunkSize(size_t size) {
    return size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
}

}  // namespace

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

const char* Unavailable() {
    return NetworkStarted() ? nullptr : "Windows Sockets did not start";
}

Handle OpenStream(int& error) {
    if (!NetworkStarted()) {
        error = ::WSAGetLastError();
        return kNoSocket;
    }
    const SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                       WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) {
        error = ::WSAGetLastError();
        return kNoSocket;
    }
    if (!MakeNonBlocking(socket)) {
        error = ::WSAGetLastError();
        ::closesocket(socket);
        return kNoSocket;
    }
    return HandleOf(socket);
}

void Close(Handle socket) {
    ::closesocket(Native(socket));
}

CCall StartConnect(Handle socket, CEndPoint peer) {
    const sockaddr_in address = SystemAddress(peer);
    if (::connect(Native(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
        0) {
        return {};
    }
    const int error = ::WSAGetLastError();
    return {error == WSAEWOULDBLOCK ? EOutcome::kWait : EOutcome::kFailed, 0, error};
}

// A connection attempt that fails is reported by WSAPoll only on newer
// Windows versions (older ones leave the poll waiting for the whole
// timeout), so the connect waits with select, where a refused or
// unreachable peer shows in the exception set at once.
int WaitConnected(Handle handle, Clock::time_point deadline) {
    const SOCKET socket = Native(handle);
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

int BindAndListen(Handle handle, CEndPoint local) {
    const SOCKET socket = Native(handle);
    const sockaddr_in address = SystemAddress(local);
    // Without it another program could bind the same port with SO_REUSEADDR
    // and take the station's data connection.
    const BOOL exclusive = TRUE;
    if (::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                     reinterpret_cast<const char*>(&exclusive), sizeof exclusive) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket, 1) != 0) {
        return ::WSAGetLastError();
    }
    return 0;
}

CCall Accept(Handle listening, Handle& accepted) {
    const SOCKET socket = ::accept(Native(listening), nullptr, nullptr);
    if (socket == INVALID_SOCKET) {
        const int error = ::WSAGetLastError();
        // A connection that was reset while it waited in the queue is not
        // the end of the wait.
        return error == WSAECONNRESET ? CCall{EOutcome::kAgain, 0, error} : FailedCall(error);
    }
    if (!MakeNonBlocking(socket)) {
        const int error = ::WSAGetLastError();
        ::closesocket(socket);
        return {EOutcome::kFailed, 0, error};
    }
    accepted = HandleOf(socket);
    return {};
}

CCall Send(Handle socket, const char* bytes, size_t size) {
    const int sent = ::send(Native(socket), bytes, ChunkSize(size), 0);
    if (sent > 0) {
        return {EOutcome::kDone, static_cast<size_t>(sent), 0};
    }
    return FailedCall(sent < 0 ? ::WSAGetLastError() : WSAECONNRESET);
}

CCall Receive(Handle socket, char* buffer, size_t size) {
    const int count = ::recv(Native(socket), buffer, ChunkSize(size), 0);
    if (count >= 0) {
        return {EOutcome::kDone, static_cast<size_t>(count), 0};
    }
    return FailedCall(::WSAGetLastError());
}

EWait WaitReady(Handle socket, EReadyFor readyFor, Clock::time_point deadline, int& error) {
    WSAPOLLFD entry{};
    entry.fd = Native(socket);
    entry.events = readyFor == EReadyFor::kReading ? POLLRDNORM : POLLWRNORM;
    const int ready = ::WSAPoll(&entry, 1, RemainingMs(deadline));
    if (ready < 0) {
        error = ::WSAGetLastError();
        return EWait::kFailed;
    }
    return ready > 0 ? EWait::kReady : EWait::kTimedOut;
}

}  // namespace nsSocket::nsSystem

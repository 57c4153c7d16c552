#pragma once
// The operating system's part of nsSocket::CBlockingSocket: the calls that
// differ between POSIX sockets (blocking_socket_posix.cpp) and Windows
// Sockets 2 (blocking_socket_win32.cpp), each source one system's; what the
// two share lies in socket_ipv4.h. What is built on them, the waits bounded
// by a deadline, the loops around a call that would block and the words of a
// failure, is written once in blocking_socket.cpp.
//
// The sockets never block: a call that would have to wait says so, and the
// caller waits with WaitReady before it calls again.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace nsSocket::nsSystem {

using Clock = std::chrono::steady_clock;
// Wide enough for a POSIX descriptor and a Windows SOCKET alike.
using Handle = std::intptr_t;
inline constexpr Handle kNoSocket = -1;

// An IPv4 address and port, in host byte order.
struct CEndPoint {
    uint32_t ip = 0;
    uint16_t port = 0;
};

// What a call on a socket came to.
enum class EOutcome {
    kDone,    // done; a transfer moved count bytes (none: the peer closed)
    kAgain,   // interrupted, or nothing lost by the failure: call again at once
    kWait,    // it would block: wait until the socket is ready, then call again
    kFailed,  // error holds the system's reason
};

struct CCall {
    EOutcome outcome = EOutcome::kDone;
    size_t count = 0;
    int error = 0;
};

// The system's words for one of its error numbers, on one line.
std::string ErrorText(int error);

// Why no socket can be made at all ("Windows Sockets did not start"); null
// when sockets can be made.
const char* Unavailable();

// A new stream socket that never blocks and that programs this process
// starts do not inherit; kNoSocket, with the reason in error, when it fails.
Handle OpenStream(int& error);
void Close(Handle socket);

// kDone, kWait while the connection is being made, or kFailed.
CCall StartConnect(Handle socket, CEndPoint peer);
// After StartConnect's kWait: 0 once connected, -1 when the deadline passed,
// else the reason it failed.
int WaitConnected(Handle socket, Clock::time_point deadline);

// 0, or the reason it failed.
int BindAndListen(Handle socket, CEndPoint local);
// One waiting connection into accepted, made like one of OpenStream's.
CCall Accept(Handle listening, Handle& accepted);

CCall Send(Handle socket, const char* bytes, size_t size);
CCall Receive(Handle socket, char* buffer, size_t size);

enum class EReadyFor { kReading, kWriting };
enum class EWait { kReady, kTimedOut, kFailed };

// Waits until the socket is ready or the deadline has passed. An error or
// hang-up on the socket counts as ready: the call that follows reports it.
// kFailed leaves the reason in error.
EWait WaitReady(Handle socket, EReadyFor readyFor, Clock::time_point deadline, int& error);

// Milliseconds left until the deadline, rounded up so that a wait never
// spins on a zero timeout while time remains (both systems' waits take it).
int RemainingMs(Clock::time_point deadline);

}  // namespace nsSocket::nsSystem

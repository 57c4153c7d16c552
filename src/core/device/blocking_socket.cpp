// What both systems' sockets share: the words of their failures.
#include "core/device/blocking_socket.h"

#include <cstdio>
#include <utility>

namespace nsSocket {

std::string TimeLimitText(std::chrono::milliseconds limit) {
    const long long ms = limit.count();
    if (ms < 1000) {
        return std::to_string(ms) + " ms";
    }
    if (ms % 1000 == 0) {
        return std::to_string(ms / 1000) + " s";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

bool CBlockingSocket::Fail(std::string why) {
    m_error = std::move(why);
    return false;
}

bool CBlockingSocket::TimedOut(std::chrono::milliseconds limit) {
    return Fail("no answer within " + TimeLimitText(limit));
}

}  // namespace nsSocket

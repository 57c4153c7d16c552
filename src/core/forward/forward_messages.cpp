/*
 * Turns failures of the queue and the receivers into CStatus values whose kind tells them apart: a
 * bad --forward address is a usage error, a broken connection a transfer error. NoAnswerWithin
 * builds on ReceiverFailed, and QueueFailed adds the system's reason as a diagnosis.
 */
#include "core/forward/forward_messages.h"

#include <cstring>

#include "core/text/path_text.h"

// The error number is passed in rather than read from errno here, so calls made since the failure
// cannot change it.
CStatus QueueFailed(EStatusKind kind, const std::string& action, const std::string& path,
                    int error) {
    return CStatus::Fail(kind, "The delivery queue cannot be " + action + ":\n" + PathToText(path))
        .WithDiagnosis(SystemReason(error));
}

CStatus QueueInUse(const std::string& path) {
    return CStatus::Fail(
        EStatusKind::kWriteFailed,
        "The delivery queue is in use by another quellon-cli:\n" + PathToText(path));
}

CStatus ReceiverFailed(std::string reason) {
    return CStatus::Fail(EStatusKind::kTransferFailed, std::move(reason));
}

std::string SystemReason(int error) {
    // strerror is not required to be thread-safe; the workers of several
    // receivers ask at once.
    char buffer[256] = {};
#if defined(_WIN32)
    strerror_s(buffer, sizeof buffer, error);
    return buffer;
#else
    // The GNU variant returns the text (maybe not in buffer), the POSIX one fills buffer.
    const auto result = strerror_r(error, buffer, sizeof buffer);
    if constexpr (std::is_same_v<decltype(result), char*>) {
        return result;
    } else {
        return buffer;
    }
#endif
}

CStatus ReceiverUnavailable(const std::string& address, const std::string& why) {
    return CStatus::Fail(EStatusKind::kUsage, "--forward " + address + ": " + why);
}

CStatus NoAnswerWithin(const std::string& what, std::chrono::milliseconds wait) {
    // Seconds are used only when nothing is lost: 10000 gives "10 s", but 1500 gives "1500 ms" and
    // 0 gives "0 ms".
    const std::string span = wait.count() < 1000 || wait.count() % 1000 != 0
                                 ? std::to_string(wait.count()) + " ms"
                                 : std::to_string(wait.count() / 1000) + " s";
    return ReceiverFailed("no " + what + " within " + span);
}

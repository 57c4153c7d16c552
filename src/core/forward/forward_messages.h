#pragma once
// The messages of forwarding, built here and only here.
#include <chrono>
#include <string>

#include "core/text/status.h"

// "The delivery queue cannot be <action>:\n<path>", with the system's reason
// as the diagnosis.
CStatus QueueFailed(EStatusKind kind, const std::string& action, const std::string& path,
                    int error);
// "The delivery queue is in use by another quellon-cli:\n<path>".
CStatus QueueInUse(const std::string& path);
// A receiver that cannot be reached or broke off: the reason on one line
// ("connection refused", "no CONNACK within 10 s").
CStatus ReceiverFailed(std::string reason);
// The reason of a system call's failure, as strerror tells it.
std::string SystemReason(int error);
// "--forward <address>: <text>": an address the build or the machine cannot serve.
CStatus ReceiverUnavailable(const std::string& address, const std::string& why);
// "no <what> within 10 s" ("500 ms" for a wait under a second).
CStatus NoAnswerWithin(const std::string& what, std::chrono::milliseconds wait);

#pragma once
// The start of the platform's networking, where it needs one (Windows
// Sockets 2.2); elsewhere nothing is started and nothing can fail.
#include <optional>

#include "core/text/message.h"

inline constexpr const char* kWsaStartupFailed = "WSAStartup failed with error";

// The message to show when the start failed.
std::optional<CMessage> StartNetworking();

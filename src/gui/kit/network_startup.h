#pragma once
// The start of the platform's networking, where it needs one (Windows
// Sockets 2.2); elsewhere nothing is started and nothing can fail.
#include "core/text/status.h"

inline constexpr const char* kWsaStartupFailed = "WSAStartup failed with error";

// The failure to show when the start failed (kNetworkStart).
CStatus StartNetworking();

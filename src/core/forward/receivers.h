#pragma once
// The receivers this build can serve, made from their addresses. The watch
// asks here and gets the seam of receiver.h: it never names a library.
#include <memory>
#include <string>

#include "core/forward/receiver.h"
#include "core/forward/receiver_address.h"
#include "core/forward/receiver_settings.h"

// Whether this build forwards at all (the Windows build does not).
bool ForwardingAvailable();

// A usage error (kUsage) when the build or the machine has no such receiver:
// the systemd journal where this machine has none, anything in a build
// without forwarding.
CResult<std::unique_ptr<IReceiver>> MakeReceiver(const CReceiverAddress& address,
                                                 const CReceiverSettings& settings);

// A build without forwarding (the Windows cross build: Debian has neither
// libmosquitto nor libsystemd for it). The formats, the zones and the
// metrics are there; no receiver is.
#include "core/forward/forward_messages.h"
#include "core/forward/queue_store.h"
#include "core/forward/receivers.h"

bool ForwardingAvailable() {
    return false;
}

CResult<std::unique_ptr<IReceiver>> MakeReceiver(const CReceiverAddress& address,
                                                 const CReceiverSettings&) {
    return ReceiverUnavailable(address.text, "forwarding is not part of this build");
}

CResult<std::unique_ptr<IDeliveryQueue>> OpenDeliveryQueue(const std::string&, const std::string&,
                                                           uint64_t) {
    return CStatus::Fail(EStatusKind::kUsage, "--forward: forwarding is not part of this build");
}

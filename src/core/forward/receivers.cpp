/*
 * Picks the class that serves an address by the address's kind alone and hands it over behind the
 * common interface. Both MQTT kinds share one class and both syslog kinds another; only the
 * journal is looked for on the machine first.
 */
#include "core/forward/receivers.h"

#include <unistd.h>

#include "core/forward/forward_messages.h"
#include "core/forward/journal_receiver.h"
#include "core/forward/mqtt_receiver.h"
#include "core/forward/syslog_receiver.h"

bool ForwardingAvailable() {
    return true;
}

CResult<std::unique_ptr<IReceiver>> MakeReceiver(const CReceiverAddress& address,
                                                 const CReceiverSettings& settings) {
    switch (address.kind) {
        case EReceiverKind::kMqtt:
        case EReceiverKind::kMqtts:
            return std::unique_ptr<IReceiver>(new CMqttReceiver(address, settings));
        case EReceiverKind::kSyslogTcp:
        case EReceiverKind::kSyslogUdp:
            return std::unique_ptr<IReceiver>(new CSyslogReceiver(address, settings.timeouts));
        case EReceiverKind::kJournal:
            // F_OK asks only whether the path exists, not whether anything listens there.
            if (::access(kJournalSocket, F_OK) != 0) {
                return ReceiverUnavailable(address.text,
                                           std::string("this machine has no systemd journal (") +
                                               kJournalSocket + " is missing)");
            }
            return std::unique_ptr<IReceiver>(new CJournalReceiver());
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return ReceiverUnavailable(address.text, "no such receiver");
}

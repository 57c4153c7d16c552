/*
 * Sends each kept message to the local journal as one entry, split back into its fields. Deliver
 * stops at the first failure or cancel, so its count is always a prefix that the worker may
 * remove.
 */
#include "core/forward/journal_receiver.h"

#include <sys/uio.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <vector>

#include "core/forward/forward_messages.h"
#include "core/forward/message_formats.h"
#include "core/forward/receiver_settings.h"

std::string CJournalReceiver::Format(const CForwardEvent& event) const {
    return JournalMessage(event);
}

CStatus CJournalReceiver::Connect(const std::atomic<bool>&) {
    // sd_journal_sendv also returns 0 when no journal is running, so the socket is tested here;
    // otherwise events would count as delivered and be lost.
    if (::access(kJournalSocket, W_OK) != 0) {
        return ReceiverFailed(std::string("no journal at ") + kJournalSocket);
    }
    return CStatus::Ok();
}

CDelivered CJournalReceiver::Deliver(std::span<const std::string> messages,
                                     const std::atomic<bool>& cancel) {
    CDelivered delivered;
    for (const std::string& message : messages) {
        if (cancel) {
            delivered.status = ReceiverFailed("stopped");
            break;
        }
        std::vector<iovec> fields;
        for (const std::string_view field : SplitJournalMessage(message)) {
            // iovec has no const form, but the call only reads. The fields point into message,
            // which outlives the call.
            fields.push_back(iovec{const_cast<char*>(field.data()), field.size()});
        }
        const int sent = sd_journal_sendv(fields.data(), static_cast<int>(fields.size()));
        if (sent < 0) {
            delivered.status = ReceiverFailed(SystemReason(-sent));
            break;
        }
        ++delivered.count;
    }
    return delivered;
}

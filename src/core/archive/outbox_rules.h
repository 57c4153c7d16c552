#pragma once
// The rules of forwarding's outboxes in the archive, above the store seam
// and the same for every engine: a full outbox drops its oldest messages
// (and counts them), a delivered message leaves its outbox, the counts an
// outbox keeps follow every change in the same transaction.
#include <cstdint>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/archive/archive_store.h"
#include "core/text/status.h"

// Appends the messages to the outbox (held by the transaction: HoldOutbox
// gave it), then drops its oldest messages while it holds more than limit
// bytes, the new ones too when they alone are more. The number dropped.
CResult<int64_t> AppendToOutbox(IOutboxTransaction& transaction, const COutboxRecord& outbox,
                                const std::vector<COutboxMessage>& messages, uint64_t limit);

// Removes the messages of these seqs (delivered) that are still there; one
// dropped meanwhile is no longer counted twice.
CStatus RemoveFromOutbox(IOutboxTransaction& transaction, const std::vector<int64_t>& seqs);

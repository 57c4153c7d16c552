// A station's archived events as an event file's bytes, from rows as a
// shared database may hold them: another program (or an older one) may
// have written any bytes into a row's slots and the station's header. The
// history made of them is an event file the walk reads to its end, with one
// entry for each row that holds an event and its record slot where the
// history says, whatever the rows hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/archive/archived_history.h"
#include "core/events/event_buffer.h"
#include "core/events/event_record.h"
#include "core/events/ring_walk.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // 16 bytes of header, then rows: a length byte and that many bytes.
    if (size < 16) {
        return 0;
    }
    std::array<uint8_t, 16> header{};
    std::memcpy(header.data(), data, header.size());
    CEventRows rows;
    size_t at = 16;
    int64_t seq = 1;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        rows.Append({0, seq++, 1}, data + at + 1, length);
        at += 1 + length;
    }
    const CArchivedHistory history = ArchivedHistoryOf(header, rows);
    Check(history.slots.size() == rows.Size());
    const uint64_t length = history.buffer->GetLength();
    Check(length % kSlotSize == 0 && length >= 2 * kSlotSize);
    size_t entries = 0;
    VisitRingEntries(*history.buffer, false, [&](const CEventRecord& record) {
        Check(record.GetPosition() <= length);
        ++entries;
    });
    size_t events = 0;
    for (size_t i = 0; i < rows.Size(); ++i) {
        if (history.slots[i] == 0) {
            continue;  // no event: not listed
        }
        ++events;
        Check(uint64_t{history.slots[i]} * kSlotSize + kSlotSize <= length);
        Check(std::memcmp(history.buffer->Data() + uint64_t{history.slots[i]} * kSlotSize,
                          rows.Bytes(i).data(), 14) == 0);
    }
    Check(entries == events);
    return 0;
}

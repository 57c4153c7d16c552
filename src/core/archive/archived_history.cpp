#include "core/archive/archived_history.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/archive/load_entries.h"
#include "core/events/event_file_header.h"
#include "core/events/event_record.h"

namespace {

constexpr size_t kRolloverByte = 1;
constexpr size_t kDescriptorByte = 14;

size_t SlotsFor(size_t bytes) {
    return (bytes + kSlotSize - 1) / kSlotSize;
}

// The bytes of a row that make its entry: none for a row that holds no
// event (less than a record slot, or a slot that is empty as listed, which
// would end the walk: a cut-short entry's descriptor is told anew), and no
// more than its record and continuation slots (more would be read as
// entries of their own). The archive writes nothing else, but a database a
// plant shares may hold what another program wrote; archive check names
// such rows.
size_t EntryBytesOf(std::span<const uint8_t> row) {
    if (row.size() < kSlotSize) {
        return 0;
    }
    const size_t infoLength = row[kDescriptorByte] & 0x7Fu;
    const size_t continuation = (infoLength + kSlotSize - 1) / kSlotSize;
    const size_t bytes = std::min(row.size(), kSlotSize * (1 + continuation));
    const bool toldAnew = bytes < kSlotSize + infoLength;
    bool empty = true;
    for (size_t i = 0; i < kSlotSize && empty; ++i) {
        empty = (i == kDescriptorByte && toldAnew ? row[i] & 0x80u : row[i]) == 0;
    }
    return empty ? 0 : bytes;
}

// The descriptor that names the bytes an entry holds.
uint8_t ToldDescriptor(const uint8_t* entry, size_t size) {
    const auto held = static_cast<uint8_t>(size - kSlotSize);
    return static_cast<uint8_t>((entry[kDescriptorByte] & 0x80u) | held);
}

}  // namespace

namespace {

CArchivedHistory HistoryOfParts(const std::array<uint8_t, 16>& header,
                                const std::vector<const CEventRows*>& parts) {
    size_t slots = 1;  // the header
    size_t events = 0;
    for (const CEventRows* part : parts) {
        const CEventRows& rows = *part;
        events += rows.Size();
        for (size_t i = 0; i < rows.Size(); ++i) {
            slots += SlotsFor(EntryBytesOf(rows.Bytes(i)));
        }
    }
    ++slots;  // the empty slot behind the data
    const size_t size = slots * kSlotSize;
    // Every byte is written below: the entries, the zeros that end a short
    // one's last slot, the empty slot.
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    std::memcpy(bytes.get(), header.data(), header.size());
    // A ring that never wrapped, of the one version the walk reads.
    bytes[0] = static_cast<uint8_t>(kSupportedVersion);
    bytes[kRolloverByte] = 0;

    CArchivedHistory history;
    history.slots.reserve(events);
    size_t at = kSlotSize;
    for (const CEventRows* part : parts) {
        const CEventRows& rows = *part;
        // The bytes of whole entries lie as the buffer holds them: one copy.
        size_t whole = 0;
        while (whole < rows.Size() && rows.Length(whole) % kSlotSize == 0 &&
               EntryBytesOf(rows.Bytes(whole)) > 0 &&
               EntryBytesOf(rows.Bytes(whole)) == rows.Length(whole) &&
               !IsCutShort(rows.Bytes(whole).data(), rows.Length(whole))) {
            ++whole;
        }
        const size_t wholeBytes = whole == 0 ? 0 : rows.Offset(whole - 1) + rows.Length(whole - 1);
        if (wholeBytes > 0) {
            std::memcpy(bytes.get() + at, rows.AllBytes().data(), wholeBytes);
        }
        for (size_t i = 0; i < whole; ++i) {
            history.slots.push_back(static_cast<uint32_t>((at + rows.Offset(i)) / kSlotSize));
        }
        at += wholeBytes;
        for (size_t i = whole; i < rows.Size(); ++i) {
            const std::span<const uint8_t> entry = EntryOfRow(rows.Bytes(i));
            if (entry.empty()) {
                history.slots.push_back(0);  // no event: not listed
                continue;
            }
            PutEntrySlots(bytes.get() + at, entry);
            history.slots.push_back(static_cast<uint32_t>(at / kSlotSize));
            at += SlotsFor(entry.size()) * kSlotSize;
        }
    }
    std::memset(bytes.get() + at, 0, kSlotSize);
    history.buffer = std::make_shared<const CEventBuffer>(std::move(bytes), size);
    return history;
}

}  // namespace

std::span<const uint8_t> EntryOfRow(std::span<const uint8_t> row) {
    return row.first(EntryBytesOf(row));
}

size_t SlotsOfEntry(size_t bytes) {
    return SlotsFor(bytes);
}

void PutEntrySlots(uint8_t* at, std::span<const uint8_t> entry) {
    const size_t padded = SlotsFor(entry.size()) * kSlotSize;
    std::memcpy(at, entry.data(), entry.size());
    std::memset(at + entry.size(), 0, padded - entry.size());
    if (IsCutShort(entry.data(), entry.size())) {
        at[kDescriptorByte] = ToldDescriptor(entry.data(), entry.size());
    }
}

CArchivedHistory ArchivedHistoryOf(const std::array<uint8_t, 16>& header, const CEventRows& rows) {
    return HistoryOfParts(header, {&rows});
}

CArchivedHistory ArchivedHistoryOf(const std::array<uint8_t, 16>& header,
                                   const std::vector<CEventRows>& parts) {
    std::vector<const CEventRows*> pointers;
    for (const CEventRows& part : parts) {
        pointers.push_back(&part);
    }
    return HistoryOfParts(header, pointers);
}

CEventBufferPtr WithCutShortEntryTold(const CEventBufferPtr& load, uint64_t lastEntryOffset,
                                      uint32_t lastEntrySize) {
    const uint8_t* entry = load->Data() + lastEntryOffset;
    if (!IsCutShort(entry, lastEntrySize)) {
        return load;
    }
    const size_t size = static_cast<size_t>(load->GetLength());
    auto bytes = std::make_unique<uint8_t[]>(size);
    std::memcpy(bytes.get(), load->Data(), size);
    bytes[lastEntryOffset + kDescriptorByte] = ToldDescriptor(entry, lastEntrySize);
    return std::make_shared<const CEventBuffer>(std::move(bytes), size);
}

#include "core/events/event_record.h"

#include <algorithm>

uint8_t CEventRecord::ReadPartial() {
    // A short read leaves stale bytes behind; clear them so that an
    // incomplete slot can never pass for the previous record.
    m_slot.fill(0);
    const size_t read = m_buffer->Read(m_position, m_slot.data(), kSlotSize);
    m_position += read;
    m_read = static_cast<uint8_t>(read);
    DecodeWords();
    return m_read;
}

std::string_view CEventRecord::ReadInfo() {
    const unsigned length = InfoLength();
    if (length == 0) {
        return {};
    }
    // The bytes lie back to back, 16 to a slot from the first continuation
    // slot on, so the first n bytes behind the record slot are the information.
    const uint64_t bufferLength = m_buffer->GetLength();
    const uint64_t start = std::min(m_position, bufferLength);
    const uint64_t available = bufferLength - start;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(length, available));
    const char* bytes = reinterpret_cast<const char*>(m_buffer->Data()) + start;
    // Behind the last continuation slot, or at the end of a buffer that ends first.
    const uint64_t slotsBytes = uint64_t{ContinuationSlots()} * kSlotSize;
    m_position = std::max(m_position, std::min(m_position + slotsBytes, bufferLength));
    return {bytes, count};
}

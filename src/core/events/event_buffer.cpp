/*
 * Copies bytes into a buffer's own memory and out again, clipping reads at its end.
 */
#include "core/events/event_buffer.h"

#include <algorithm>
#include <cstring>

CEventBuffer::CEventBuffer(const std::vector<uint8_t>& bytes)
    : m_bytes(std::make_unique_for_overwrite<uint8_t[]>(bytes.size())),
      m_data(m_bytes.get()),
      m_size(bytes.size()) {
    if (!bytes.empty()) {
        std::memcpy(m_bytes.get(), bytes.data(), bytes.size());
    }
}

size_t CEventBuffer::Read(uint64_t offset, void* destination, size_t size) const {
    if (offset >= m_size) {
        return 0;
    }
    // Cannot wrap, as offset is below m_size: 20 bytes asked at 90 of 100 give 10.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(size, m_size - offset));
    std::memcpy(destination, m_data + offset, count);
    return count;
}

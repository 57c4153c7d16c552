#include "core/events/event_buffer.h"

#include <algorithm>
#include <cstring>

size_t CEventBuffer::Read(uint64_t offset, void* destination, size_t size) const {
    if (offset >= m_bytes.size()) {
        return 0;
    }
    const size_t count = static_cast<size_t>(std::min<uint64_t>(size, m_bytes.size() - offset));
    std::memcpy(destination, m_bytes.data() + offset, count);
    return count;
}

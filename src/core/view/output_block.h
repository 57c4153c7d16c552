#pragma once
// A block of an export's output: lines are written straight into its
// memory (Room, then Commit), without a string per text or per line. It
// grows as needed and keeps its memory when cleared, so a block reused for
// the next rows allocates nothing.
#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class COutputBlock {
  public:
    // At least n bytes to write at the end; valid until the next Room or Append.
    char* Room(size_t n) {
        if (m_capacity - m_size < n) {
            Grow(n);
        }
        return m_data.get() + m_size;
    }
    // Room for n more bytes, without writing.
    void Reserve(size_t n) {
        if (m_capacity - m_size < n) {
            Grow(n);
        }
    }
    // The end of what was written into the room.
    void Commit(const char* end) {
        assert(end >= m_data.get() + m_size && end <= m_data.get() + m_capacity);
        m_size = static_cast<size_t>(end - m_data.get());
    }

    void Append(std::string_view bytes) {
        char* p = Room(bytes.size());
        if (!bytes.empty()) {
            std::memcpy(p, bytes.data(), bytes.size());
        }
        m_size += bytes.size();
    }
    void clear() { m_size = 0; }
    size_t size() const { return m_size; }
    std::string_view View() const { return {m_data.get(), m_size}; }

  private:
    void Grow(size_t n) {
        size_t capacity = m_capacity < 4096 ? 4096 : m_capacity;
        while (capacity - m_size < n) {
            capacity *= 2;
        }
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size != 0) {
            std::memcpy(data.get(), m_data.get(), m_size);
        }
        m_data = std::move(data);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

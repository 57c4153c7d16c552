#pragma once
// The bytes of the current event file, unchanged, held in memory. A loaded
// buffer is never changed again: a new load makes a new buffer, so the rows
// of a refresh can keep referring to the bytes they were made from.
#include <cstdint>
#include <memory>
#include <vector>

// Files above this size are refused (by disk and by FTP alike).
inline constexpr uint64_t kMaxEventFileSize = 256ull * 1024 * 1024;

class CEventBuffer {
  public:
    CEventBuffer() = default;
    explicit CEventBuffer(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    uint64_t GetLength() const { return m_bytes.size(); }
    bool IsEmpty() const { return m_bytes.empty(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    // Copies up to size bytes from offset; returns the number copied (0 past the end).
    size_t Read(uint64_t offset, void* destination, size_t size) const;

  private:
    std::vector<uint8_t> m_bytes;
};

using CEventBufferPtr = std::shared_ptr<const CEventBuffer>;

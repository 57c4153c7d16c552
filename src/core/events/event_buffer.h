#pragma once
// The bytes of the current event file, unchanged, held in memory. A loaded
// buffer is never changed again: a new load makes a new buffer, so the rows
// of a refresh can keep referring to the bytes they were made from.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Files above this size are refused (by disk and by FTP alike).
inline constexpr uint64_t kMaxEventFileSize = 256ull * 1024 * 1024;

class CEventBuffer {
  public:
    // What keeps bytes that lie elsewhere (a file's pages mapped into
    // memory) as they are for as long as it lives.
    class IHolder {
      public:
        virtual ~IHolder() = default;
    };

    CEventBuffer() = default;
    explicit CEventBuffer(const std::vector<uint8_t>& bytes);
    // Takes the memory of a load: size bytes at bytes.
    CEventBuffer(std::unique_ptr<uint8_t[]> bytes, size_t size)
        : m_bytes(std::move(bytes)), m_data(m_bytes.get()), m_size(size) {}
    // Size bytes at bytes, kept by the holder.
    CEventBuffer(std::unique_ptr<IHolder> holder, const uint8_t* bytes, size_t size)
        : m_holder(std::move(holder)), m_data(bytes), m_size(size) {}

    uint64_t GetLength() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    const uint8_t* Data() const { return m_data; }
    std::span<const uint8_t> Bytes() const { return {m_data, m_size}; }
    // The bytes are a file's pages mapped into memory, not a copy.
    bool IsMapped() const { return m_holder != nullptr; }

    // Copies up to size bytes from offset; returns the number copied (0 past the end).
    size_t Read(uint64_t offset, void* destination, size_t size) const;

  private:
    std::unique_ptr<uint8_t[]> m_bytes;
    std::unique_ptr<IHolder> m_holder;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

using CEventBufferPtr = std::shared_ptr<const CEventBuffer>;

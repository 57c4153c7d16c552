/*
 * Runs the bytes of both views through one table-driven register, so "ab" and "c" give the same
 * sum as "abc"; empty input gives 0.
 */
#include "core/forward/crc32.h"

#include <array>

namespace {

class CCrc32Table {
  public:
    CCrc32Table() {
        // Entry n is the register after shifting byte n out bit by bit, low bit first, which lets
        // Crc32 take eight bits per lookup.
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            m_table[n] = c;
        }
    }
    uint32_t operator[](size_t index) const { return m_table[index]; }

  private:
    std::array<uint32_t, 256> m_table{};
};

}  // namespace

uint32_t Crc32(std::string_view first, std::string_view second) {
    static const CCrc32Table table;
    uint32_t c = 0xFFFFFFFFu;
    for (const std::string_view bytes : {first, second}) {
        for (const char byte : bytes) {
            c = table[(c ^ static_cast<uint8_t>(byte)) & 0xFFu] ^ (c >> 8);
        }
    }
    return c ^ 0xFFFFFFFFu;
}

#pragma once
// Where a text stops being printable ASCII (0x20 to 0x7E): the bytes that
// are the same in every encoding and that no output escapes. Eight bytes at
// a time and inline, for the texts of every row of large files, most of
// which are plain ASCII throughout.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The length of the text's first part that is printable ASCII and holds
// neither of the two stop bytes (DEL, the default, stops anyway).
inline size_t PlainAsciiPrefix(std::string_view text, char stop = '\x7F', char other = '\x7F') {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    // The high bit of a byte that is zero (the test is exact for "any byte").
    const auto zeroBytes = [](uint64_t word) { return (word - kOnes) & ~word; };
    const uint64_t stops = kOnes * static_cast<unsigned char>(stop);
    const uint64_t others = kOnes * static_cast<unsigned char>(other);
    const uint64_t del = kOnes * 0x7Fu;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        // A byte with its high bit, one below 0x20, DEL or a stop byte.
        const uint64_t below = (word - 0x20 * kOnes) & ~word;
        if (((word | below | zeroBytes(word ^ del) | zeroBytes(word ^ stops) |
              zeroBytes(word ^ others)) &
             kHighBits) != 0) {
            break;
        }
    }
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7F || text[i] == stop || text[i] == other) {
            break;
        }
    }
    return i;
}

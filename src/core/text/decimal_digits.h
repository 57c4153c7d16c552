#pragma once
// Unsigned numbers in decimal, as "%u", "%<w>.<w>u" (pad '0') or "%<w>u"
// (pad ' ') write them: the one writer of digits for the column texts, the
// station times and the numbers of the data formats. It writes straight into
// memory, since the exports write several numbers for every row of files
// with sixteen million slots.
#include <cassert>
#include <charconv>
#include <cstring>
#include <string>

// The most digits an unsigned value has, and the widest padding asked for.
inline constexpr int kMaxDecimalDigits = 10;
inline constexpr int kMaxDecimalWidth = 16;

// Writes the value with at least `width` places, padded in front; returns the
// end. Room: the larger of width and kMaxDecimalDigits. The digits go
// straight to their place, and move only when padding comes before them.
inline char* PutDecimal(char* p, unsigned value, int width = 1, char pad = '0') {
    static_assert(sizeof(unsigned) <= 4, "kMaxDecimalDigits is for 32 bits");
    char* end = std::to_chars(p, p + kMaxDecimalDigits, value).ptr;
    const auto count = static_cast<int>(end - p);
    if (count < width) {
        const auto shift = static_cast<size_t>(width - count);
        std::memmove(p + shift, p, static_cast<size_t>(count));
        std::memset(p, pad, shift);
        end += shift;
    }
    return end;
}

inline void AppendDecimal(std::string& out, unsigned value, int width = 1) {
    assert(width <= kMaxDecimalWidth);
    char text[kMaxDecimalWidth > kMaxDecimalDigits ? kMaxDecimalWidth : kMaxDecimalDigits];
    out.append(text, PutDecimal(text, value, width));
}

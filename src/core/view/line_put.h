#pragma once
// The fields of a line of the station's exports and of the tables made from
// them, written straight into the caller's memory: each shown column's text
// (padded to its width where there are widths) followed by the separator,
// the separator's characters trimmed off the end. Inline, for the loops
// that write a line per row of files with sixteen million slots.
#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/events/list_columns.h"

namespace nsLinePut {

// Whether the byte is one of the separator's characters (what a line's end
// loses); a separator of one character, the usual one, costs one compare.
class CSeparatorSet {
  public:
    explicit CSeparatorSet(std::string_view separator) : m_separator(separator) {}
    bool Holds(char c) const {
        return m_separator.size() == 1 ? c == m_separator[0]
                                       : m_separator.find(c) != std::string_view::npos;
    }

  private:
    std::string_view m_separator;
};

inline char* PutBytes(char* p, std::string_view bytes) {
    if (bytes.size() == 1) {
        *p++ = bytes[0];
    } else if (!bytes.empty()) {
        std::memcpy(p, bytes.data(), bytes.size());
        p += bytes.size();
    }
    return p;
}

// The room for the separators of every column.
inline size_t SeparatorsRoom(std::string_view separator) {
    return kColumnCount * separator.size();
}

// The room the padding of every column may take.
inline size_t WidthsRoom(const CColumnWidths* widths) {
    if (widths == nullptr) {
        return 0;
    }
    size_t room = 0;
    for (const int width : *widths) {
        room += width > 0 ? static_cast<size_t>(width) : 0;
    }
    return room;
}

// The fields of one line at p, without its line end; returns the end.
// put(p, column) writes the column's text and returns its end;
// charactersOf(column, bytes) tells how many characters the bytes just
// written take, which the padding fills up to the width (the bytes
// themselves where a byte is a character). Trims this line's end only: the
// memory before p may hold earlier lines. Room: the texts, the widths and a
// separator per column.
template <typename PutText, typename CharactersOf>
char* PutFields(char* p, const CColumnFlags& flags, std::string_view separator,
                const CColumnWidths* widths, PutText put, CharactersOf charactersOf) {
    char* const start = p;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (flags[column] != 1) {
            continue;
        }
        char* const text = p;
        p = put(p, column);
        if (widths != nullptr) {
            const ptrdiff_t width = (*widths)[column];
            const ptrdiff_t taken = charactersOf(column, static_cast<size_t>(p - text));
            if (taken < width) {
                std::memset(p, ' ', static_cast<size_t>(width - taken));
                p += width - taken;
            }
        }
        p = PutBytes(p, separator);
    }
    const CSeparatorSet trimmed(separator);
    while (p > start && trimmed.Holds(p[-1])) {
        --p;
    }
    return p;
}

// PutFields where every byte is a character.
template <typename PutText>
char* PutFields(char* p, const CColumnFlags& flags, std::string_view separator,
                const CColumnWidths* widths, PutText put) {
    return PutFields(p, flags, separator, widths, put,
                     [](size_t, size_t bytes) { return static_cast<ptrdiff_t>(bytes); });
}

}  // namespace nsLinePut

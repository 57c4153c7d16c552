#include "core/view/export_lines.h"

#include <cstring>
#include <numeric>

#include "core/events/column_text_put.h"
#include "core/events/row_fields.h"

namespace {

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

char* PutBytes(char* p, std::string_view bytes) {
    if (bytes.size() == 1) {
        *p++ = bytes[0];
    } else if (!bytes.empty()) {
        std::memcpy(p, bytes.data(), bytes.size());
        p += bytes.size();
    }
    return p;
}

// One line from the texts of the shown columns, written at p: each text
// (padded to its width when there are widths) followed by the separator,
// the separator's characters trimmed off the end, then the line end.
// put(p, column) writes the column's text and returns its end. Room: the
// texts, the widths, a separator per column and the line end.
template <typename PutText>
char* PutLine(char* p, const CColumnFlags& flags, std::string_view separator,
              const CColumnWidths* widths, PutText put) {
    char* const start = p;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (flags[column] != 1) {
            continue;
        }
        char* const text = p;
        p = put(p, column);
        if (widths != nullptr) {
            const ptrdiff_t width = (*widths)[column];
            if (p - text < width) {
                std::memset(p, ' ', static_cast<size_t>(width - (p - text)));
                p = text + width;
            }
        }
        p = PutBytes(p, separator);
    }
    // Trim this line's end only: the memory before it may hold earlier lines.
    const CSeparatorSet trimmed(separator);
    while (p > start && trimmed.Holds(p[-1])) {
        --p;
    }
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

size_t LineEndRoom(std::string_view separator) {
    return kColumnCount * separator.size() + 2;
}

size_t WidthsRoom(const CColumnWidths* widths) {
    if (widths == nullptr) {
        return 0;
    }
    size_t room = 0;
    for (const int width : *widths) {
        room += static_cast<size_t>(std::max(width, 0));
    }
    return room;
}

template <typename TextOf>
void AppendLine(std::string& out, const CColumnFlags& flags, std::string_view separator,
                const CColumnWidths* widths, TextOf textOf) {
    size_t room = LineEndRoom(separator) + WidthsRoom(widths);
    for (size_t column = 0; column < kColumnCount; ++column) {
        room += flags[column] == 1 ? textOf(column).size() : 0;
    }
    const size_t start = out.size();
    out.resize(start + room);
    char* const end =
        PutLine(out.data() + start, flags, separator, widths, [&textOf](char* p, size_t column) {
            const std::string_view text = textOf(column);
            if (!text.empty()) {
                std::memcpy(p, text.data(), text.size());
            }
            return p + text.size();
        });
    out.resize(static_cast<size_t>(end - out.data()));
}

}  // namespace

std::string PadRight(const std::string& text, int width) {
    std::string padded;
    AppendPadded(padded, text, width);
    return padded;
}

void AppendPadded(std::string& line, std::string_view text, int width) {
    line += text;
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        line.append(static_cast<size_t>(width) - text.size(), ' ');
    }
}

std::string BuildHeaderLine(const CColumnFlags& flags, std::string_view separator,
                            const CColumnWidths* widths) {
    std::string line;
    AppendLine(line, flags, separator, widths,
               [](size_t column) { return std::string_view(kListColumns[column].header); });
    return line;
}

void AppendRowLine(std::string& out, const CRowTexts& texts, const CColumnFlags& flags,
                   std::string_view separator, const CColumnWidths* widths) {
    AppendLine(out, flags, separator, widths,
               [&texts](size_t column) { return std::string_view(texts[column]); });
}

std::string BuildRowLine(const CRowTexts& texts, const CColumnFlags& flags,
                         std::string_view separator, const CColumnWidths* widths) {
    std::string line;
    AppendRowLine(line, texts, flags, separator, widths);
    return line;
}

CRecordLineWriter::CRecordLineWriter(const CEventTextSnapshot& texts, const CColumnFlags& flags,
                                     std::string_view separator, const CColumnWidths* widths)
    : m_texts(&texts),
      m_flags(flags),
      m_separator(separator),
      m_widths(widths),
      m_fixedRoom(kFormattedRowRoom + LineEndRoom(separator) + WidthsRoom(widths)),
      m_lineBytes(widths != nullptr ? LineEndRoom(separator) + WidthsRoom(widths) : 128) {}

void CRecordLineWriter::Append(COutputBlock& out, const CEventRecord& record,
                               uint32_t counter) const {
    // The texts of the catalogue are the only ones of no fixed bound.
    size_t room = m_fixedRoom;
    if (m_flags[kColName] == 1) {
        room += m_texts->GetTaskName(record.TaskId()).size();
    }
    if (m_flags[kColText] == 1) {
        room += m_texts->GetEventText(record.EventCode()).size();
    }
    char* const end =
        PutLine(out.Room(room), m_flags, m_separator, m_widths, [&](char* p, size_t column) {
            return PutColumnText(p, static_cast<EColumn>(column), record, counter, *m_texts);
        });
    out.Commit(end);
}

std::string BuildRulerLine(const CColumnFlags& flags, const CColumnWidths& widths) {
    std::string line;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (flags[column] == 1 && widths[column] > 0) {
            line.append(static_cast<size_t>(widths[column]), '-');
        }
        if (flags[column] == 1) {
            line += '+';
        }
    }
    return line + kLineEnd;
}

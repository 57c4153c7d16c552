/*
 * Builds the header, row and ruler lines of the text exports. Header and ready-made row texts go
 * through AppendLine into a string, while CRecordLineWriter formats records straight into an
 * output block; both end in PutLine. The shared scheme is to reserve an upper bound of bytes,
 * write through a raw pointer, and keep only what lies before the returned end.
 */
#include "core/view/export_lines.h"

#include <cstring>
#include <numeric>

#include "core/events/column_text_put.h"
#include "core/events/row_fields.h"
#include "core/view/line_put.h"

namespace {

using namespace nsLinePut;

// One line from the texts of the shown columns, written at p: the fields,
// then the line end. Room: the texts, the widths and LineEndRoom.
template <typename PutText>
char* PutLine(char* p, const CColumnFlags& flags, std::string_view separator,
              const CColumnWidths* widths, PutText put) {
    // Nothing here checks the space: a caller that reserves too little gets a write past its
    // buffer.
    p = PutFields(p, flags, separator, widths, put);
    *p++ = '\r';
    *p++ = '\n';
    return p;
}

// The 2 is for the carriage return and line feed that PutLine adds.
size_t LineEndRoom(std::string_view separator) {
    return SeparatorsRoom(separator) + 2;
}

template <typename TextOf>
void AppendLine(std::string& out, const CColumnFlags& flags, std::string_view separator,
                const CColumnWidths* widths, TextOf textOf) {
    // textOf is asked twice per shown column, here for the size and later for the copy, so it must
    // give the same text both times.
    size_t room = LineEndRoom(separator) + WidthsRoom(widths);
    for (size_t column = 0; column < kColumnCount; ++column) {
        room += flags[column] == 1 ? textOf(column).size() : 0;
    }
    const size_t start = out.size();
    out.resize(start + room);
    // The data pointer is taken after the resize, which may have moved the string's storage.
    char* const end =
        PutLine(out.data() + start, flags, separator, widths, [&textOf](char* p, size_t column) {
            const std::string_view text = textOf(column);
            if (!text.empty()) {
                // An empty view may hold a null pointer, which memcpy must not be given even for
                // zero bytes.
                std::memcpy(p, text.data(), text.size());
            }
            return p + text.size();
        });
    // Cuts the unused part of the reserved room; the length counts from the start of out, so
    // earlier lines are kept.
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
    // The sign is tested before the cast, as a negative width would turn into a huge count. "abc"
    // at width 8 gets five blanks; a text longer than the width is kept whole, not cut.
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

// The snapshot and the widths are held by pointer and must outlive the writer. The fixed room is
// summed once here, so that Append adds only what differs per record. The line size is kept apart
// from it: it follows the widths, or is a flat 128 without them, and does not bound a line.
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
    // A hidden column writes nothing, so its catalogue text is neither looked up nor counted.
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
    // The room was only an upper bound, so the block is told where the line really ended.
    out.Commit(end);
}

std::string BuildRulerLine(const CColumnFlags& flags, const CColumnWidths& widths) {
    std::string line;
    for (size_t column = 0; column < kColumnCount; ++column) {
        // Widths 4 and 2 give "----+--+": the plus also follows the last shown column, and a shown
        // column of width 0 still gets its plus.
        if (flags[column] == 1 && widths[column] > 0) {
            line.append(static_cast<size_t>(widths[column]), '-');
        }
        if (flags[column] == 1) {
            line += '+';
        }
    }
    return line + kLineEnd;
}

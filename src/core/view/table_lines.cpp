#include "core/view/table_lines.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "core/events/column_text_put.h"
#include "core/events/row_fields.h"
#include "core/text/plain_ascii.h"
#include "core/view/export_lines.h"
#include "core/view/line_put.h"
#include "core/view/output_block.h"
#include "core/view/row_blocks_writer.h"

namespace {

using namespace nsLinePut;
using nsColumnText::InfoOf;
using nsColumnText::PutChars;

// The columns whose texts come from outside: the catalogue's task names and
// event texts, the record's additional information. The others are made from
// numbers and fixed words and never hold a control character.
constexpr EColumn kOutsideColumns[] = {kColName, kColText, kColAddInfo};

// The most bytes of an AddInfo of characters.
constexpr size_t kMaxInfoCharacters = 127;

void RaiseWidths(CColumnWidths& widths, const CColumnWidths& more) {
    for (size_t column = 0; column < kColumnCount; ++column) {
        widths[column] = std::max(widths[column], more[column]);
    }
}

class CVisibleWidthsBlock final : public IRowTextsMeasure::IBlock {
  public:
    void Observe(const std::array<std::string_view, kColumnCount>& texts) override {
        for (const EColumn column : kOutsideColumns) {
            widths[column] =
                std::max(widths[column], static_cast<int>(VisibleLength(texts[column])));
        }
    }
    CColumnWidths widths{};
};

void AppendLeads(std::string& out, const CTableLayout& layout,
                 const std::vector<std::string_view>& texts) {
    for (size_t i = 0; i < layout.lead.size(); ++i) {
        AppendPadded(out, i < texts.size() ? texts[i] : std::string_view(), layout.lead[i].width);
        out += layout.separator;
    }
}

std::vector<std::string_view> LeadHeaders(const CTableLayout& layout) {
    std::vector<std::string_view> headers;
    for (const CLeadColumn& column : layout.lead) {
        headers.emplace_back(column.header);
    }
    return headers;
}

// What a text's bytes ask of its way to the reader, per byte: nothing
// (printable ASCII), a form of their own in UTF-8 (the code page's other
// letters and signs), or the visible escape (the control characters).
enum EByteKind : uint8_t { kPlainByte = 0, kHighByte = 1, kControlByte = 2 };

struct CByteKinds {
    std::array<uint8_t, 256> kind{};
    CByteKinds() {
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            kind[b] = IsControlByte(byte) ? kControlByte : byte >= 0x80 ? kHighByte : kPlainByte;
        }
    }
};

const CByteKinds& ByteKinds() {
    static const CByteKinds table;
    return table;
}

// The kinds a text's bytes have together, and its control characters.
struct CTextKinds {
    unsigned kinds = 0;
    size_t controls = 0;
};

CTextKinds KindsOf(std::string_view text) {
    const CByteKinds& table = ByteKinds();
    CTextKinds result;
    for (size_t i = PlainAsciiPrefix(text); i < text.size(); ++i) {
        const uint8_t kind = table.kind[static_cast<unsigned char>(text[i])];
        result.kinds |= kind;
        result.controls += kind >> 1;
    }
    return result;
}

// The kinds of the catalogue's texts of a list, found once: a table's rows
// meet the same few texts again and again.
struct CCatalogueKinds {
    std::array<CTextKinds, 256> tasks{};
    std::vector<CTextKinds> events;

    explicit CCatalogueKinds(const CEventTextSnapshot& texts) : events(kEventTextCodeCount) {
        for (unsigned task = 0; task < tasks.size(); ++task) {
            tasks[task] = KindsOf(texts.GetTaskName(static_cast<uint8_t>(task)));
        }
        for (unsigned code = 0; code < kEventTextCodeCount; ++code) {
            events[code] = KindsOf(texts.GetEventText(code));
        }
    }
};

// The bytes of a plain separator are the same in every encoding and no
// text's form of a character other than plain ASCII ends in one of them:
// the texts are then written in their final form as they are put in the
// line, and the separator's trim at the line's end takes the same bytes.
bool IsPlainText(std::string_view text) {
    return KindsOf(text).kinds == kPlainByte;
}

// The lines of the rows of a table, written straight from the records into
// an output block. Only reads what it holds, so one writer serves several
// threads.
class CTableRowWriter {
  public:
    CTableRowWriter(const CTableLayout& layout, const CTableShape& shape)
        : m_layout(layout), m_shape(shape), m_final(IsPlainText(layout.separator)) {
        size_t colorRoom = 0;
        for (const std::string_view color : shape.levelColor) {
            colorRoom = std::max(colorRoom, color.size());
        }
        size_t leadRoom = 0;
        for (const CLeadColumn& column : layout.lead) {
            leadRoom += static_cast<size_t>(std::max(column.width, 0)) + layout.separator.size();
        }
        m_lineBytes = leadRoom + WidthsRoom(&layout.widths) + SeparatorsRoom(layout.separator) +
                      shape.lineEnd.size();
        m_fixedRoom = colorRoom + shape.colorEnd.size() + m_lineBytes + kFormattedRowRoom +
                      VisibleRoom(kMaxInfoCharacters);
    }

    size_t LineBytes() const { return m_lineBytes; }

    void Append(COutputBlock& out, const CEventList& list, const CCatalogueKinds& catalogue,
                const CMergedRow& row, const CTableLeadOf& leadOf) const {
        const CEventRecord record = list.RecordAt(row.row);
        const uint32_t counter = list.Row(row.row).counter;
        const CEventTextSnapshot& texts = list.Texts();
        // The lead texts and the catalogue's are the only ones of no fixed bound.
        size_t room = m_fixedRoom;
        if (m_layout.columns[kColName] == 1) {
            room += VisibleRoom(texts.GetTaskName(record.TaskId()).size());
        }
        if (m_layout.columns[kColText] == 1) {
            room += VisibleRoom(texts.GetEventText(record.EventCode()).size());
        }
        std::array<std::string_view, kMaxLeadColumns> leadTexts{};
        const size_t leads = std::min(m_layout.lead.size(), kMaxLeadColumns);
        for (size_t i = 0; i < leads; ++i) {
            leadTexts[i] = leadOf ? leadOf(row, i) : std::string_view();
            room += VisibleRoom(leadTexts[i].size());
        }

        const std::string_view color =
            m_shape.levelColor[PriorityLevelOfCode(record.PriorityCode())];
        char* p = out.Room(room);
        p = PutChars(p, color);
        char* const line = p;
        for (size_t i = 0; i < leads; ++i) {
            p = PutLead(p, leadTexts[i], m_layout.lead[i].width);
        }
        // The characters the last outside text written takes, where its
        // bytes are more (UTF-8).
        ptrdiff_t excess = 0;
        p = PutFields(
            p, m_layout.columns, m_layout.separator, &m_layout.widths,
            [&](char* at, size_t column) {
                excess = 0;
                switch (column) {
                    case kColName:
                        return PutOutside(at, texts.GetTaskName(record.TaskId()),
                                          catalogue.tasks[record.TaskId()], excess);
                    case kColText:
                        return PutOutside(at, texts.GetEventText(record.EventCode()),
                                          catalogue.events[record.EventCode()], excess);
                    case kColAddInfo:
                        if (!record.InfoIsHex()) {
                            const std::string_view info = AddInfoCharacters(InfoOf(record));
                            return PutOutside(at, info, KindsOf(info), excess);
                        }
                        break;
                    default:
                        break;
                }
                return PutColumnText(at, static_cast<EColumn>(column), record, counter, texts);
            },
            [&excess](size_t, size_t bytes) { return static_cast<ptrdiff_t>(bytes) - excess; });
        if (m_shape.trimBlanks) {
            while (p > line && p[-1] == ' ') {
                --p;
            }
        }
        if (!m_final) {
            p = PutLineInShape(out, line, p);
        }
        if (!color.empty()) {
            p = PutChars(p, m_shape.colorEnd);
        }
        out.Commit(PutChars(p, m_shape.lineEnd));
    }

  private:
    // A text from outside: in its final form where the separator allows,
    // otherwise in code page 1252 for the line's conversion; control
    // characters visible in both. Room: VisibleRoom of the text.
    char* PutOutside(char* p, std::string_view text, const CTextKinds& kinds,
                     ptrdiff_t& excess) const {
        if (kinds.kinds == kPlainByte) {
            return PutChars(p, text);
        }
        if (!m_final) {
            return (kinds.kinds & kControlByte) != 0
                       ? PutVisible(p, text, EVisibleEncoding::kCp1252)
                       : PutChars(p, text);
        }
        char* const end = PutVisible(p, text, m_shape.encoding);
        excess = (end - p) - static_cast<ptrdiff_t>(text.size() + 3 * kinds.controls);
        return end;
    }

    // A lead text padded to its width by its bytes, then the separator.
    char* PutLead(char* p, std::string_view text, int width) const {
        p = m_final && !IsPlainText(text) ? PutVisible(p, text, m_shape.encoding)
                                          : PutChars(p, text);
        if (static_cast<ptrdiff_t>(text.size()) < width) {
            const size_t blanks = static_cast<size_t>(width) - text.size();
            std::memset(p, ' ', blanks);
            p += blanks;
        }
        return PutBytes(p, m_layout.separator);
    }

    // The line from `line` to `end`, code page 1252, rewritten in the
    // shape's encoding with every control character visible (the
    // separator's too); returns the end, with room behind it for the
    // colour's end and the line end.
    char* PutLineInShape(COutputBlock& out, char* line, char* end) const {
        thread_local std::string raw;
        raw.assign(line, end);
        out.Commit(line);
        return PutVisible(
            out.Room(VisibleRoom(raw.size()) + m_shape.colorEnd.size() + m_shape.lineEnd.size()),
            raw, m_shape.encoding);
    }

    const CTableLayout& m_layout;
    const CTableShape& m_shape;
    bool m_final;
    size_t m_lineBytes = 0;
    size_t m_fixedRoom = 0;
};

}  // namespace

void CTableLayout::AddLead(const std::string& header, const std::vector<std::string>& texts) {
    assert(lead.size() < kMaxLeadColumns);
    CLeadColumn column{header, static_cast<int>(header.size())};
    for (const std::string& text : texts) {
        column.width = std::max(column.width, static_cast<int>(text.size()));
    }
    lead.push_back(std::move(column));
}

void CTableLayout::Widen(const CColumnWidths& more) {
    RaiseWidths(widths, more);
}

std::unique_ptr<IRowTextsMeasure::IBlock> CVisibleWidths::StartBlock() const {
    return std::make_unique<CVisibleWidthsBlock>();
}

void CVisibleWidths::MergeBlock(IBlock& block) {
    RaiseWidths(m_widths, static_cast<CVisibleWidthsBlock&>(block).widths);
}

CWalkObservers TableWalkObservers(CVisibleWidths& widths) {
    CWalkObservers observers;
    observers.measure = &widths;
    return observers;
}

std::string TableHeaderLine(const CTableLayout& layout) {
    std::string line;
    AppendLeads(line, layout, LeadHeaders(layout));
    return line + BuildHeaderLine(layout.columns, layout.separator, &layout.widths);
}

std::string TableRulerLine(const CTableLayout& layout) {
    std::string line;
    for (const CLeadColumn& column : layout.lead) {
        line.append(static_cast<size_t>(column.width), '-');
        line += '+';
    }
    return line + BuildRulerLine(layout.columns, layout.widths);
}

void AppendTableLine(std::string& out, std::string_view line, const CTableShape& shape,
                     std::string_view color) {
    if (line.ends_with(kLineEnd)) {
        line.remove_suffix(std::string_view(kLineEnd).size());
    } else if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    if (shape.trimBlanks) {
        while (!line.empty() && line.back() == ' ') {
            line.remove_suffix(1);
        }
    }
    out += color;
    AppendVisible(out, line, shape.encoding);
    if (!color.empty()) {
        out += shape.colorEnd;
    }
    out += shape.lineEnd;
}

void AppendTableHeading(std::string& out, const CTableLayout& layout, const CTableShape& shape) {
    AppendTableLine(out, TableHeaderLine(layout), shape);
    AppendTableLine(out, TableRulerLine(layout), shape);
}

bool WriteTable(const CTableLayout& layout, const CTableShape& shape, std::string_view opening,
                const CTableRows& rows, const CByteSink& sink) {
    const CTableRowWriter writer(layout, shape);
    std::vector<CCatalogueKinds> catalogues;
    catalogues.reserve(rows.lists.size());
    for (const CEventList* list : rows.lists) {
        catalogues.emplace_back(list->Texts());
    }
    const std::vector<CMergedRow>* order = rows.order;
    const size_t count = order != nullptr     ? order->size()
                         : rows.lists.empty() ? 0
                                              : rows.lists.front()->RowCount();
    return WriteRowBlocks<COutputBlock>(
        count, writer.LineBytes(), opening,
        [&](size_t begin, size_t end, COutputBlock& out) {
            for (size_t i = begin; i < end; ++i) {
                const CMergedRow row =
                    order != nullptr ? (*order)[i] : CMergedRow{0, static_cast<uint32_t>(i)};
                writer.Append(out, *rows.lists[row.list], catalogues[row.list], row, rows.leadOf);
            }
        },
        sink);
}

#pragma once
// The table show, diff and watch print: the ASCII export's layout (each text
// padded to its column's width and followed by the separator), with lead
// columns before the list's own where rows come from several histories (the
// station of each row, the change of a comparison), in the shape its reader
// takes (CTableShape: the encoding, the line end, trimmed blanks, colours).
//
// A text with control characters is printed with them visible (\xHH,
// visible_text.h) and its column is as wide as that form, so the table stays
// in line: the texts come from the event file and the catalogue, and a
// crafted one must never reach a terminal as escape sequences. Rows without
// them are the ASCII export's bytes, in the shape's encoding.
//
// The rows' lines are made straight from the records, in blocks of rows on
// the pool of threads and handed on in order (row_blocks_writer.h), as the
// ASCII export makes its lines.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/list_columns.h"
#include "core/events/merged_lists.h"
#include "core/events/priority.h"
#include "core/events/ring_walk.h"
#include "core/text/visible_text.h"
#include "core/view/export.h"

// Lead columns a table has at most: the station and the change.
inline constexpr size_t kMaxLeadColumns = 2;

struct CLeadColumn {
    std::string header;
    int width = 0;  // at least the header's length
};

struct CTableLayout {
    std::vector<CLeadColumn> lead;
    CColumnFlags columns{};
    CColumnWidths widths{};
    std::string separator;  // code page 1252

    // A lead column as wide as the longest of its header and texts (at most
    // kMaxLeadColumns).
    void AddLead(const std::string& header, const std::vector<std::string>& texts);
    // Widens the list's columns to take in another history's texts.
    void Widen(const CColumnWidths& more);
};

// Measures, in the walk that lists a history, the width the texts from
// outside (task names, event texts, additional information) take in the
// table once their control characters are visible: per column at least as
// wide as the walk's own widths, wider where they hold control characters.
class CVisibleWidths final : public IRowTextsMeasure {
  public:
    std::unique_ptr<IBlock> StartBlock() const override;
    void MergeBlock(IBlock& block) override;
    const CColumnWidths& Widths() const { return m_widths; }

  private:
    CColumnWidths m_widths{};
};

// The observers of a walk whose rows the table prints.
CWalkObservers TableWalkObservers(CVisibleWidths& widths);

// The header and ruler lines, code page 1252 with CR LF.
std::string TableHeaderLine(const CTableLayout& layout);
std::string TableRulerLine(const CTableLayout& layout);

// How the table's lines reach their reader.
struct CTableShape {
    EVisibleEncoding encoding = EVisibleEncoding::kUtf8;
    bool trimBlanks = false;  // no blanks before a line's end
    std::string_view lineEnd = "\n";
    // Per level the sequence that starts its rows, and the one that ends
    // them; an empty one: no colour.
    std::array<std::string_view, kPriorityLevelCount> levelColor{};
    std::string_view colorEnd;
};

// Appends one line given as the station's exports write it (code page 1252,
// ending in CR LF, in "\n" or in nothing) in the shape, in the colour given
// (none when empty), its control characters visible.
void AppendTableLine(std::string& out, std::string_view line, const CTableShape& shape,
                     std::string_view color = {});
// The header and the ruler in the shape.
void AppendTableHeading(std::string& out, const CTableLayout& layout, const CTableShape& shape);

// The text of a row's lead column (0 to the layout's lead columns - 1), code
// page 1252. Called on several threads at once: it may only read.
using CTableLeadOf = std::function<std::string_view(const CMergedRow& row, size_t leadColumn)>;

// The rows a table lists: those of several lists in the order given, or,
// without an order, every row of the first list in list order.
struct CTableRows {
    const std::vector<const CEventList*>& lists;
    const std::vector<CMergedRow>* order = nullptr;
    CTableLeadOf leadOf;
};

// Writes the opening (already in shape: info lines, the heading) and then a
// line per row to the sink; false when the sink refused bytes, which stops
// the work.
bool WriteTable(const CTableLayout& layout, const CTableShape& shape, std::string_view opening,
                const CTableRows& rows, const CByteSink& sink);

#pragma once
// The table show, diff and watch print: the ASCII export's layout (each text
// padded to its column's width and followed by the separator), with lead
// columns before the list's own where rows come from several histories (the
// station of each row, the change of a comparison). Lines are code page 1252
// with CR LF, as the export's, for AppendTerminalLine.
//
// A text with control characters is printed with them visible (\xHH,
// visible_text.h) and its column is as wide as that form, so the table stays
// in line; rows without them are the ASCII export's bytes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/list_columns.h"
#include "core/events/ring_walk.h"

struct CLeadColumn {
    std::string header;
    int width = 0;  // at least the header's length
};

struct CTableLayout {
    std::vector<CLeadColumn> lead;
    CColumnFlags columns{};
    CColumnWidths widths{};
    std::string separator;

    // A lead column as wide as the longest of its header and texts.
    void AddLead(const std::string& header, const std::vector<std::string>& texts);
    // Widens the list's columns to take in another history's texts.
    void Widen(const CColumnWidths& more);
};

// Measures, in the walk that lists a history, the width the texts from
// outside (task names, event texts, additional information) take in the
// table: wider than the walk's own widths where they hold control
// characters, 0 where a column's texts hold none.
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

std::string TableHeaderLine(const CTableLayout& layout);
std::string TableRulerLine(const CTableLayout& layout);
// One row: its lead texts (one per lead column), then its list texts; the
// texts' control characters are made visible in place.
void AppendTableRow(std::string& out, const CTableLayout& layout,
                    const std::vector<std::string_view>& leadTexts, CRowTexts& texts);

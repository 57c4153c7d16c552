#include "cli/cli_table.h"

#include <algorithm>

#include "core/text/visible_text.h"
#include "core/view/export_lines.h"

namespace {

// The columns whose texts come from outside: the catalogue's task names and
// event texts, the record's additional information. The others are made from
// numbers and fixed words and never hold a control character.
constexpr EColumn kOutsideColumns[] = {kColName, kColText, kColAddInfo};

void RaiseWidths(CColumnWidths& widths, const CColumnWidths& more) {
    for (size_t column = 0; column < kColumnCount; ++column) {
        widths[column] = std::max(widths[column], more[column]);
    }
}

class CVisibleWidthsBlock final : public IRowTextsMeasure::IBlock {
  public:
    void Observe(const std::array<std::string_view, kColumnCount>& texts) override {
        for (const EColumn column : kOutsideColumns) {
            const std::string_view text = texts[column];
            if (HasControlBytes(text)) {
                widths[column] = std::max(widths[column], static_cast<int>(VisibleLength(text)));
            }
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

}  // namespace

void CTableLayout::AddLead(const std::string& header, const std::vector<std::string>& texts) {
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

void AppendTableRow(std::string& out, const CTableLayout& layout,
                    const std::vector<std::string_view>& leadTexts, CRowTexts& texts) {
    for (const EColumn column : kOutsideColumns) {
        if (layout.columns[column] == 1 && HasControlBytes(texts[column])) {
            texts[column] = VisibleText(texts[column]);
        }
    }
    AppendLeads(out, layout, leadTexts);
    AppendRowLine(out, texts, layout.columns, layout.separator, &layout.widths);
}

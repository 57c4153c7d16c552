/*
 * Finds how many pixels the widest cell of each column needs without measuring every text with the
 * font. The constructor fills a table of advances per byte; a collection from Start() sums each
 * observed text from that table and keeps only texts near the widest sum, and Result() measures
 * just those with the cell-width function. Collections filled on several threads each hold their
 * own candidates and only read the shared table, until Merge() joins them. A collection keeps a
 * pointer to its measure, so the measure must outlive it.
 */
#include "gui/view/column_measure.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "gui/kit/qt_text.h"

namespace {

// Sums within this many 1/64 pixels of the widest are measured as cells.
constexpr int64_t kTolerance = 64;
// Texts kept per column for that; with more ties they are all as wide.
constexpr size_t kMaxCandidates = 32;

}  // namespace

QFont ListFont(QFont font) {
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

CColumnMeasure::CColumnMeasure(const QFont& font, const QPaintDevice* device, CCellWidth cellWidth)
    : m_cellWidth(std::move(cellWidth)) {
    const QFontMetricsF metrics(font, device);
    for (size_t byte = 0; byte < m_advances.size(); ++byte) {
        const char c = static_cast<char>(byte);
        const double advance = metrics.horizontalAdvance(ToQString(std::string_view(&c, 1)));
        // Whole 1/64 pixels make the sums exact integers, whatever the order of adding: an advance
        // of 7.25 pixels becomes 464.
        m_advances[byte] = std::llround(advance * 64.0);
    }
}

// The limit itself still counts as near: with widest at 6400, a sum of 6336 may stay and 6335 is
// dropped. As widest starts at -1, even an empty text with sum 0 can become a candidate and have
// its cell measured.
void CColumnMeasure::CWidestCells::CColumn::Offer(std::string_view text, int64_t sum) {
    if (sum < widest - kTolerance) {
        return;
    }
    if (sum > widest) {
        widest = sum;
        std::erase_if(candidates,
                      [this](const CCandidate& kept) { return kept.sum < widest - kTolerance; });
        if (candidates.size() >= kMaxCandidates) {
            // The narrowest kept one makes room for the new widest.
            candidates.erase(std::min_element(
                candidates.begin(), candidates.end(),
                [](const CCandidate& a, const CCandidate& b) { return a.sum < b.sum; }));
        }
    } else if (candidates.size() >= kMaxCandidates) {
        return;
    }
    // A repeated text would use up the places for candidates and add nothing to the result.
    for (const CCandidate& kept : candidates) {
        if (kept.text == text) {
            return;
        }
    }
    // A copy, since the view may point into row texts that the caller overwrites with the next
    // row.
    candidates.push_back({sum, std::string(text)});
}

void CColumnMeasure::CWidestCells::Observe(const CRowTexts& texts) {
    std::array<std::string_view, kColumnCount> views;
    for (size_t column = 0; column < kColumnCount; ++column) {
        views[column] = texts[column];
    }
    Observe(views);
}

void CColumnMeasure::CWidestCells::Observe(
    const std::array<std::string_view, kColumnCount>& texts) {
    const std::array<int64_t, 256>& advances = m_measure->m_advances;
    for (size_t column = 0; column < kColumnCount; ++column) {
        int64_t sum = 0;
        for (const char c : texts[column]) {
            // Through unsigned char, since a plain char may be signed: byte 0xB5 must index entry
            // 181, not -75.
            sum += advances[static_cast<unsigned char>(c)];
        }
        m_columns[column].Offer(texts[column], sum);
    }
}

// Takes over the sums already made, so both collections must come from the same measure.
void CColumnMeasure::CWidestCells::Merge(const CWidestCells& other) {
    for (size_t column = 0; column < kColumnCount; ++column) {
        CColumn& merged = m_columns[column];
        const CColumn& part = other.m_columns[column];
        // The part's widest first: it raises the bar the others are kept by.
        std::vector<const CCandidate*> offered;
        offered.reserve(part.candidates.size());
        for (const CCandidate& candidate : part.candidates) {
            offered.push_back(&candidate);
        }
        std::stable_sort(offered.begin(), offered.end(),
                         [](const CCandidate* a, const CCandidate* b) { return a->sum > b->sum; });
        for (const CCandidate* candidate : offered) {
            merged.Offer(candidate->text, candidate->sum);
        }
    }
}

CPixelWidths CColumnMeasure::CWidestCells::Result() const {
    CPixelWidths widths{};
    for (size_t column = 0; column < kColumnCount; ++column) {
        for (const CCandidate& candidate : m_columns[column].candidates) {
            widths[column] =
                std::max(widths[column], m_measure->m_cellWidth(ToQString(candidate.text)));
        }
    }
    return widths;
}

CPixelWidths CColumnMeasure::WidestCells(const CEventList& rows) const {
    CWidestCells widest = Start();
    CRowTexts texts;
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        rows.GetRowTexts(row, texts);
        widest.Observe(texts);
    }
    return widest.Result();
}

namespace {

class CWidestCellsBlock final : public IRowTextsMeasure::IBlock {
  public:
    explicit CWidestCellsBlock(CColumnMeasure::CWidestCells cells) : m_cells(std::move(cells)) {}
    void Observe(const std::array<std::string_view, kColumnCount>& texts) override {
        m_cells.Observe(texts);
    }
    const CColumnMeasure::CWidestCells& Cells() const { return m_cells; }

  private:
    CColumnMeasure::CWidestCells m_cells;
};

}  // namespace

std::unique_ptr<IRowTextsMeasure::IBlock> CColumnMeasure::CWidestCellsInBlocks::StartBlock() const {
    return std::make_unique<CWidestCellsBlock>(m_measure->Start());
}

// The cast is unchecked: the block must be one that StartBlock() of this class made.
void CColumnMeasure::CWidestCellsInBlocks::MergeBlock(IBlock& block) {
    m_merged.Merge(static_cast<CWidestCellsBlock&>(block).Cells());
}

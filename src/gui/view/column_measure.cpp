#include "view/column_measure.h"

#include <QFontMetricsF>
#include <algorithm>
#include <string>
#include <vector>

#include "app/qt_text.h"

namespace {

// Sums within this many pixels of the widest are measured with the font.
constexpr double kTolerance = 1.0;
// Texts kept per column for that; with more ties they are all as wide.
constexpr size_t kMaxCandidates = 32;

struct CCandidate {
    double sum;
    std::string text;
};

struct CCandidates {
    double widest = -1.0;
    std::vector<CCandidate> texts;

    void Offer(const std::string& text, double sum) {
        if (sum < widest - kTolerance) {
            return;
        }
        if (sum > widest) {
            widest = sum;
            std::erase_if(texts,
                          [this](const CCandidate& c) { return c.sum < widest - kTolerance; });
            if (texts.size() >= kMaxCandidates) {
                // The narrowest kept one makes room for the new widest.
                texts.erase(std::min_element(
                    texts.begin(), texts.end(),
                    [](const CCandidate& a, const CCandidate& b) { return a.sum < b.sum; }));
            }
        } else if (texts.size() >= kMaxCandidates) {
            return;
        }
        for (const CCandidate& kept : texts) {
            if (kept.text == text) {
                return;
            }
        }
        texts.push_back({sum, text});
    }
};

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
        m_advances[byte] = metrics.horizontalAdvance(ToQString(std::string_view(&c, 1)));
    }
}

CPixelWidths CColumnMeasure::WidestCells(const CEventList& rows) const {
    std::array<CCandidates, kColumnCount> candidates;
    CRowTexts texts;
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        rows.GetRowTexts(row, texts);
        for (size_t column = 0; column < kColumnCount; ++column) {
            double width = 0.0;
            for (const char c : texts[column]) {
                width += m_advances[static_cast<unsigned char>(c)];
            }
            candidates[column].Offer(texts[column], width);
        }
    }
    CPixelWidths widths{};
    for (size_t column = 0; column < kColumnCount; ++column) {
        for (const CCandidate& candidate : candidates[column].texts) {
            widths[column] = std::max(widths[column], m_cellWidth(ToQString(candidate.text)));
        }
    }
    return widths;
}

#pragma once
// The widest cell text of each column, in pixels of the list's font, over
// every row of a refresh. Measuring a million texts with the font would take
// seconds, so each text is first summed from a table of character advances
// (the list's font draws without kerning and shaping, so the sum is the
// text's width); only the texts that come within a pixel of the widest sum
// are then measured as the list measures a cell.
#include <QFont>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/ring_walk.h"

using CPixelWidths = std::array<int, kColumnCount>;

// The font the list draws its cells with: the given one without kerning
// and without shaping, so a text is as wide as the sum of its characters.
QFont ListFont(QFont font);

// The width a cell needs to show the text whole, as the list's style
// measures it (text and margins).
using CCellWidth = std::function<int(const QString& text)>;

class CColumnMeasure {
  public:
    // The font's metrics on the device the list draws on.
    CColumnMeasure(const QFont& font, const QPaintDevice* device, CCellWidth cellWidth);

    // Collects the rows' texts one row at a time (as a refresh makes them).
    // Collections of parts of the rows, made on several threads at once,
    // merge into the one of all of them: per column the widest sum, and the
    // texts that come near it in any part.
    class CWidestCells {
      public:
        explicit CWidestCells(const CColumnMeasure& measure) : m_measure(&measure) {}
        void Observe(const CRowTexts& texts);
        void Observe(const std::array<std::string_view, kColumnCount>& texts);
        // The rows of the other collection, as if they came after these.
        void Merge(const CWidestCells& other);
        // Per column the width its widest cell needs (0 without rows).
        CPixelWidths Result() const;

      private:
        struct CCandidate {
            int64_t sum;
            std::string text;
        };
        struct CColumn {
            int64_t widest = -1;
            std::vector<CCandidate> candidates;
            void Offer(std::string_view text, int64_t sum);
        };
        const CColumnMeasure* m_measure;
        std::array<CColumn, kColumnCount> m_columns;
    };

    CWidestCells Start() const { return CWidestCells(*this); }
    // The same fed by a refresh's threads, block by block.
    class CWidestCellsInBlocks;
    // The same over the rows of a list already made.
    CPixelWidths WidestCells(const CEventList& rows) const;

  private:
    CCellWidth m_cellWidth;
    // Per byte its advance in 1/64 pixel, as the font engine adds them up.
    std::array<int64_t, 256> m_advances{};
};

// The measure as a refresh feeds it from its threads: one collection per
// block of rows, merged in block order on the refresh's own thread.
class CColumnMeasure::CWidestCellsInBlocks final : public IRowTextsMeasure {
  public:
    explicit CWidestCellsInBlocks(const CColumnMeasure& measure)
        : m_measure(&measure), m_merged(measure) {}
    std::unique_ptr<IBlock> StartBlock() const override;
    void MergeBlock(IBlock& block) override;
    CPixelWidths Result() const { return m_merged.Result(); }

  private:
    const CColumnMeasure* m_measure;
    CWidestCells m_merged;
};

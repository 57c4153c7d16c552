#pragma once
// The widest cell text of each column, in pixels of the list's font, over
// every row of a refresh. Measuring a million texts with the font would take
// seconds, so each text is first summed from a table of character advances
// (the list's font draws without kerning and shaping, so the sum is the
// text's width); only the texts that come within a pixel of the widest sum
// are then measured with the font itself.
#include <QFont>
#include <QFontMetrics>
#include <array>
#include <functional>
#include <string_view>

#include "events/event_list.h"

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

    // Per column the width its widest cell needs (0 for a list without rows).
    CPixelWidths WidestCells(const CEventList& rows) const;

  private:
    CCellWidth m_cellWidth;
    std::array<double, 256> m_advances{};
};

#pragma once
// The colours that tell Fatal, Error and Warn rows apart: three hues (magenta,
// red, amber) whose lightness is taken from the palette, dark tones on a light
// base and light ones on a dark base, each made to keep a contrast of at
// least 4.5 to 1 on the list's base and on the mark of new rows. The mark of
// new rows is a background, so it stays apart from these text colours.
#include <QColor>
#include <QPalette>
#include <array>

#include "core/events/timeline_counts.h"

struct CSeverityColours {
    // Text colours of the rows, most severe first; kSeverityOther keeps the
    // palette's text colour.
    std::array<QColor, kSeverityClassCount> text;
    // Fills of the timeline's stacks, in the same order.
    std::array<QColor, kSeverityClassCount> fill;
    // The mark of text a search found: a fill and the text on it.
    QColor matchFill;
    QColor matchText;
};

// The background of the rows of new events on this palette.
QColor NewRowBackground(const QPalette& palette);

CSeverityColours SeverityColoursFor(const QPalette& palette);

// The contrast ratio of two colours as the accessibility guidelines count it (1 to 21).
double ContrastRatio(const QColor& a, const QColor& b);

/*
 * Paints the strip left of the list's rows: up to three mark glyphs in fixed places, then the
 * station's name. A row is first turned into a record slot through m_slotOf, and the slot then
 * looks up both the annotation and the station. The setters store their data and call Relayout,
 * which settles width and visibility, so painting measures no names. MarksWidth is the shared
 * measure: Relayout reserves that room and paintSection divides it up again.
 */
#include "gui/view/row_lead.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

namespace {

constexpr int kPadding = 4;

bool IsDark(const QPalette& colours) {
    return colours.color(QPalette::Base).lightness() < 128;
}

// The marks' colours, readable on the header's light or dark face.
QColor BookmarkColour(const QPalette& colours) {
    return IsDark(colours) ? QColor(0xFF, 0xC8, 0x3D) : QColor(0xC2, 0x7C, 0x00);
}
QColor AcknowledgedColour(const QPalette& colours) {
    return IsDark(colours) ? QColor(0x7C, 0xD9, 0x92) : QColor(0x1E, 0x7B, 0x34);
}

}  // namespace

CRowLeadHeader::CRowLeadHeader(QWidget* parent, std::function<uint32_t(size_t row)> slotOf)
    : QHeaderView(Qt::Vertical, parent), m_slotOf(std::move(slotOf)) {
    setObjectName(QStringLiteral("rowLead"));
    // A header view built by hand takes no section clicks until told to; selecting a row from here
    // depends on it.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CRowLeadHeader::SetStations(std::vector<QString> names,
                                 std::shared_ptr<const std::vector<uint16_t>> stationOfSlot) {
    m_names = std::move(names);
    m_stationOfSlot = std::move(stationOfSlot);
    Relayout();
}

// Only the pointer is kept, so the object must stay alive until another pointer, or null, is set.
void CRowLeadHeader::SetMarks(const CSlotAnnotations* marks) {
    m_marks = marks;
    Relayout();
}

// The marks are edited in place behind the stored pointer, so the header learns of a change only
// through this call. The first mark added or the last one removed can also show or hide it.
void CRowLeadHeader::MarksChanged() {
    Relayout();
    viewport()->update();
}

void CRowLeadHeader::changeEvent(QEvent* event) {
    QHeaderView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        Relayout();
    }
}

int CRowLeadHeader::MarksWidth() const {
    const QFontMetrics metrics(font());
    const int glyph = std::max({metrics.horizontalAdvance(QChar(kBookmarkGlyph)),
                                metrics.horizontalAdvance(QChar(kNoteGlyph)),
                                metrics.horizontalAdvance(QChar(kAcknowledgedGlyph))});
    // Three places as wide as the widest glyph, with padding at both ends: a glyph of 12 gives 3 *
    // 12 + 8 = 44.
    return 3 * glyph + 2 * kPadding;
}

void CRowLeadHeader::Relayout() {
    const bool marks = m_marks != nullptr && !m_marks->IsEmpty();
    const bool shown = HasStations() || marks;
    m_namesWidth = 0;
    if (HasStations()) {
        const QFontMetrics metrics(font());
        for (const QString& name : m_names) {
            m_namesWidth = std::max(m_namesWidth, metrics.horizontalAdvance(name));
        }
        // Spare room, so the widest name is not elided. With marks 44 wide and a name of 60, the
        // whole is 44 + 64 + 4 = 112, and paintSection leaves the name 112 - 44 - 4 = 64.
        m_namesWidth += kPadding;
    }
    // The table view takes the header's width from its size hint within
    // these bounds; a fixed width spares it measuring millions of rows.
    const int width = MarksWidth() + m_namesWidth + kPadding;
    setMinimumWidth(width);
    setMaximumWidth(width);
    updateGeometry();
    setVisible(shown);
}

QSize CRowLeadHeader::sizeHint() const {
    return {minimumWidth(), defaultSectionSize()};
}

QString CRowLeadHeader::LeadText(size_t row) const {
    const uint32_t slot = m_slotOf(row);
    QString text;
    if (const CEventAnnotation* annotation = m_marks != nullptr ? m_marks->Find(slot) : nullptr) {
        if (annotation->bookmark) {
            text += QChar(kBookmarkGlyph);
        }
        if (!annotation->note.empty()) {
            text += QChar(kNoteGlyph);
        }
        if (annotation->acknowledged) {
            text += QChar(kAcknowledgedGlyph);
        }
    }
    if (HasStations()) {
        // Without a table, or for a slot past its end, the row counts as station 0.
        const size_t station = m_stationOfSlot != nullptr && slot < m_stationOfSlot->size()
                                   ? (*m_stationOfSlot)[slot]
                                   : 0;
        if (!text.isEmpty()) {
            text += u' ';
        }
        text += station < m_names.size() ? m_names[station] : QString();
    }
    return text;
}

void CRowLeadHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid() || logicalIndex < 0) {
        return;
    }
    QStyleOptionHeader option;
    initStyleOption(&option);
    // A row made taller for a gap line above it: its lead at its bottom, as
    // the row's cells are.
    QRect own = rect;
    if (own.height() > defaultSectionSize()) {
        // QRect's bottom is its last pixel row, hence the + 1: top 100, height 50 and a default of
        // 20 give bottom 149 and a new top of 130.
        own.setTop(own.bottom() + 1 - defaultSectionSize());
    }
    option.rect = own;
    option.section = logicalIndex;
    option.position = QStyleOptionHeader::Middle;
    // Draws the section's face alone. The base class's paintSection is not called, so no row
    // number appears under the marks.
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    const auto row = static_cast<size_t>(logicalIndex);
    const uint32_t slot = m_slotOf(row);
    const QPalette& colours = palette();
    const QFontMetrics metrics(font());
    const int glyph = (MarksWidth() - 2 * kPadding) / 3;
    QRect place(own.left() + kPadding, own.top(), glyph, own.height());
    painter->save();
    if (const CEventAnnotation* annotation = m_marks != nullptr ? m_marks->Find(slot) : nullptr) {
        // Each mark at its own place, so the column of bookmarks reads down the list.
        const struct {
            bool shown;
            char16_t glyph;
            QColor colour;
        } marks[] = {
            {annotation->bookmark, kBookmarkGlyph, BookmarkColour(colours)},
            {!annotation->note.empty(), kNoteGlyph, colours.color(QPalette::ButtonText)},
            {annotation->acknowledged.has_value(), kAcknowledgedGlyph, AcknowledgedColour(colours)},
        };
        for (const auto& mark : marks) {
            if (mark.shown) {
                painter->setPen(mark.colour);
                painter->drawText(place, Qt::AlignCenter, QString(QChar(mark.glyph)));
            }
            // Moves on for an absent mark too: with glyphs 12 wide the places start at 4, 16 and
            // 28, and a lone note still stands at 16.
            place.translate(glyph, 0);
        }
    }
    if (HasStations()) {
        const size_t station = m_stationOfSlot != nullptr && slot < m_stationOfSlot->size()
                                   ? (*m_stationOfSlot)[slot]
                                   : 0;
        // Starts behind the marks' room even in a row without marks, so the names line up.
        const QRect name(own.left() + MarksWidth(), own.top(),
                         own.width() - MarksWidth() - kPadding, own.height());
        painter->setPen(colours.color(QPalette::ButtonText));
        painter->drawText(
            name, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(station < m_names.size() ? m_names[station] : QString(),
                               Qt::ElideRight, name.width()));
    }
    painter->restore();
}

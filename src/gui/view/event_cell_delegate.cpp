#include "gui/view/event_cell_delegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include "gui/kit/qt_text.h"

CEventCellDelegate::CEventCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CEventCellDelegate::SetMarkColours(const QColor& fill, const QColor& text) {
    m_markFill = fill;
    m_markText = text;
}

void CEventCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    cell.state &= ~QStyle::State_HasFocus;
    // A row made taller for the line of a gap above it keeps its own
    // height at its bottom; the list draws the line in the room above.
    if (const auto* view = qobject_cast<const QTableView*>(option.widget)) {
        const int plain = view->verticalHeader()->defaultSectionSize();
        if (cell.rect.height() > plain) {
            cell.rect.setTop(cell.rect.bottom() + 1 - plain);
        }
    }
    QStyledItemDelegate::paint(painter, cell, index);
    if (m_search == nullptr || !m_search->Searches(static_cast<size_t>(index.column()))) {
        return;
    }
    initStyleOption(&cell, index);
    if (!cell.text.isEmpty()) {
        PaintMarks(painter, cell, cell.text);
    }
}

void CEventCellDelegate::PaintMarks(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QString& text) const {
    // Each character of the cell is one byte of the code page, so the
    // search's offsets are the text's.
    const std::vector<CTextSpan> spans = m_search->Spans(FromQString(text));
    if (spans.empty()) {
        return;
    }
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Where the style puts the text: its rectangle less the text margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget)
                           .adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(option.font);
    painter->save();
    // Keeps a mark that runs past the cell's edge out of the next column; restore() lifts the clip
    // again.
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    for (const CTextSpan& span : spans) {
        const auto begin = static_cast<qsizetype>(span.begin);
        const auto length = static_cast<qsizetype>(span.end - span.begin);
        // The width of the text before the match gives its start: for a span from 3 to 6, that of
        // the first 3 characters.
        const int left = area.left() + metrics.horizontalAdvance(text.left(begin));
        const QString marked = text.mid(begin, length);
        const QRect box(left, option.rect.top() + 1, metrics.horizontalAdvance(marked),
                        option.rect.height() - 2);
        painter->fillRect(box, m_markFill);
        painter->setPen(m_markText);
        painter->drawText(QRect(left, area.top(), box.width() + 1, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, marked);
    }
    painter->restore();
}

/*
 * Writes one event as plain text into a read-only editor and keeps an optional widget along its
 * bottom edge. ShowRow replaces the whole text on each call. SetFooter, resizeEvent and
 * eventFilter all end in PlaceFooter, which reserves a viewport margin as high as the footer and
 * lays the footer over it.
 */
#include "gui/view/details_pane.h"

#include <QEvent>
#include <QFontDatabase>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/view/event_details.h"
#include "gui/kit/core_texts.h"
#include "gui/kit/qt_text.h"

CDetailsPane::CDetailsPane(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("detailsPane"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSizeF() is -1 for a font sized in pixels; the floor of 7 keeps the size valid then.
    font.setPointSizeF(std::max(7.0, this->font().pointSizeF()));
    setFont(font);
    setPlaceholderText(tr("The details of the current row show here."));
}

QSize CDetailsPane::sizeHint() const {
    // The fields and a few lines of dump.
    const int footer =
        m_footer != nullptr && !m_footer->isHidden() ? m_footer->sizeHint().height() : 0;
    return {400, fontMetrics().lineSpacing() * 12 + 2 * frameWidth() + 8 + footer};
}

void CDetailsPane::SetFooter(QWidget* footer) {
    m_footer = footer;
    // The pane now owns the footer. Reparenting leaves it invisible until it is shown, and the
    // filter makes room for it then.
    footer->setParent(this);
    footer->installEventFilter(this);
    PlaceFooter();
}

void CDetailsPane::PlaceFooter() {
    if (m_footer == nullptr) {
        return;
    }
    // isHidden(), not isVisible(): a footer also counts as invisible while the pane itself is not
    // yet shown.
    const int height = m_footer->isHidden() ? 0 : m_footer->sizeHint().height();
    setViewportMargins(0, 0, 0, height);
    const QRect inside = contentsRect();
    // QRect::bottom() is the last row inside: with bottom 200 and height 30 the footer covers 171
    // to 200.
    m_footer->setGeometry(inside.left(), inside.bottom() + 1 - height, inside.width(), height);
}

void CDetailsPane::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceFooter();
}

bool CDetailsPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_footer &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent ||
         event->type() == QEvent::LayoutRequest)) {
        PlaceFooter();
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

void CDetailsPane::ShowRow(const CEventList& rows, std::optional<size_t> row) {
    if (!row || *row >= rows.RowCount()) {
        clear();
        return;
    }
    const CEventDetails details = MakeEventDetails(rows, *row);
    // The labels in the program's language, the values as the record gives them.
    std::vector<QString> labels;
    qsizetype labelWidth = 0;
    for (const CDetailField& field : details.fields) {
        labels.push_back(DetailLabelText(field.label));
        labelWidth = std::max(labelWidth, labels.back().size());
    }
    QString fields;
    for (size_t i = 0; i < details.fields.size(); ++i) {
        // Values line up: with a longest label of 8, a label of 4 gets 6 spaces, and both values
        // start at column 11.
        fields += labels[i] + u':' + QString(labelWidth + 2 - labels[i].size(), u' ');
        fields += ToQString(details.fields[i].value) + u'\n';
    }
    std::string text;
    if (!details.addInfo.empty()) {
        text += '\n';
        text += details.addInfo;
        text += '\n';
    }
    if (!details.hexDump.empty()) {
        text += '\n';
        for (const std::string& line : details.hexDump) {
            text += line;
            text += '\n';
        }
    }
    QString shown = fields + ToQString(text);
    // Drops the last line's newline, which would show as an empty line.
    shown.chop(1);
    setPlainText(shown);
}

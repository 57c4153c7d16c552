/*
 * Turns one row of the event list into plain text: aligned lines of label and value, then the
 * additional information and the hex dump, each set off by a blank line and left out when empty.
 * ShowRow() replaces the whole text on each call.
 */
#include "gui/view/details_pane.h"

#include <QFontDatabase>
#include <algorithm>
#include <cstring>

#include "core/view/event_details.h"
#include "gui/kit/qt_text.h"

CDetailsPane::CDetailsPane(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("detailsPane"));
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font set in pixels reports a point size of -1, so the floor of 7 covers that case too.
    font.setPointSizeF(std::max(7.0, this->font().pointSizeF()));
    setFont(font);
    setPlaceholderText(QStringLiteral("The details of the current row show here."));
}

QSize CDetailsPane::sizeHint() const {
    // The fields and a few lines of dump.
    return {400, fontMetrics().lineSpacing() * 12 + 2 * frameWidth() + 8};
}

void CDetailsPane::ShowRow(const CEventList& rows, std::optional<size_t> row) {
    if (!row || *row >= rows.RowCount()) {
        clear();
        return;
    }
    const CEventDetails details = MakeEventDetails(rows, *row);
    size_t labelWidth = 0;
    for (const CDetailField& field : details.fields) {
        labelWidth = std::max(labelWidth, field.label.size());
    }
    std::string text;
    for (const CDetailField& field : details.fields) {
        text += field.label;
        text += ':';
        // With a longest label of 8 characters, a label of 4 gets 6 blanks after its colon, so
        // each value starts at offset 11.
        text.append(labelWidth + 2 - field.label.size(), ' ');
        text += field.value;
        text += '\n';
    }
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
    text.pop_back();
    setPlainText(ToQString(text));
}

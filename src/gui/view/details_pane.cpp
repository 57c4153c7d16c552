#include "gui/view/details_pane.h"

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
    font.setPointSizeF(std::max(7.0, this->font().pointSizeF()));
    setFont(font);
    setPlaceholderText(tr("The details of the current row show here."));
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
    // The labels in the program's language, the values as the record gives them.
    std::vector<QString> labels;
    qsizetype labelWidth = 0;
    for (const CDetailField& field : details.fields) {
        labels.push_back(DetailLabelText(field.label));
        labelWidth = std::max(labelWidth, labels.back().size());
    }
    QString fields;
    for (size_t i = 0; i < details.fields.size(); ++i) {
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
    shown.chop(1);
    setPlainText(shown);
}

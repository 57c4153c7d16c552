#include "gui/kit/tooltip.h"

#include <QWidget>

#include "gui/kit/qt_text.h"

QString ToolTipHtml(const QString& text) {
    QString html;
    html.reserve(text.size() + 40);
    // Kept as typed: the texts indent with blanks and end with them.
    html += QStringLiteral("<p style='white-space:pre'>");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            html += QStringLiteral("<br>");
        } else if (c == u'<') {
            // "<<" is one "<"; a lone "<" would open a tag, which no text has.
            if (i + 1 < text.size() && text.at(i + 1) == u'<') {
                ++i;
            }
            html += QStringLiteral("&lt;");
        } else if (c == u'>') {
            html += QStringLiteral("&gt;");
        } else if (c == u'&') {
            html += QStringLiteral("&amp;");
        } else if (c == u'"') {
            html += QStringLiteral("&quot;");
        } else {
            html += c;
        }
    }
    html += QStringLiteral("</p>");
    return html;
}

QString ToolTipHtml(const std::string& cp1252Text) {
    return ToolTipHtml(ToQString(cp1252Text));
}

void CPPToolTip::AddTool(QWidget* control, const QString& text) {
    control->setToolTip(ToolTipHtml(text));
}

#pragma once
// The program's tooltips: Qt's rich-text tips, fed with the texts in their
// own small markup ("\n" a line break, "<<" a single "<", a "<" at the very
// end a "<"). Each control shows its tip while the pointer rests on it.
#include <QString>
#include <string>

class QWidget;

// The markup as Qt rich text; everything else is escaped, blanks kept.
QString ToolTipHtml(const QString& text);
QString ToolTipHtml(const std::string& cp1252Text);

class CPPToolTip {
  public:
    // The tip of the whole control, in the program's language (its
    // translation keeps the markup).
    static void AddTool(QWidget* control, const QString& text);
};

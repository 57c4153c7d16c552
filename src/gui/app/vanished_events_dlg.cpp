/*
 * Formats a list of events as text in two forms, padded for reading and tab-separated for pasting,
 * and shows them in a dialog. Both forms take their columns and cells from the same helpers, so
 * they agree in content and order; only the padded one is cut at a limit. ShowEvents builds both
 * at once and keeps the second as a string, so Copy All does not need the event list any more.
 */
#include "gui/app/vanished_events_dlg.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <vector>

#include "gui/kit/qt_text.h"
#include "gui/kit/ui_seams.h"

namespace {

// A table this long is read, not scrolled through; Copy All has the rest.
constexpr size_t kShownEventLimit = 10000;
constexpr const char* kColumnGap = "  ";

// Gives the indices of the shown columns in ascending order, which fixes the order of cells in
// headers and rows alike. Only a flag of exactly 1 counts as shown.
std::vector<size_t> ShownColumns(const CColumnFlags& shown) {
    std::vector<size_t> columns;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (shown[column] == 1) {
            columns.push_back(column);
        }
    }
    return columns;
}

// The row's texts are fetched in one call, then the shown ones are picked in the order of the
// given columns.
std::vector<QString> RowCells(const CEventList& events, size_t row,
                              const std::vector<size_t>& columns) {
    CRowTexts texts;
    events.GetRowTexts(row, texts);
    std::vector<QString> cells;
    cells.reserve(columns.size());
    for (const size_t column : columns) {
        cells.push_back(ToQString(texts[column]));
    }
    return cells;
}

std::vector<QString> HeaderCells(const std::vector<size_t>& columns) {
    std::vector<QString> cells;
    for (const size_t column : columns) {
        cells.push_back(ToQString(kListColumns[column].header));
    }
    return cells;
}

}  // namespace

// Works in three passes, because no line can be padded before the widest cell of its column is
// known: gather the cells, measure them, write them out. With a limit of 10000 and 10005 events
// the text has the header, 10000 rows and a last line that tells of 5 more.
QString VanishedTable(const CEventList& events, const CColumnFlags& shown, size_t limit) {
    const std::vector<size_t> columns = ShownColumns(shown);
    const size_t rows = std::min(events.RowCount(), limit);
    std::vector<std::vector<QString>> lines;
    lines.reserve(rows + 1);
    lines.push_back(HeaderCells(columns));
    for (size_t row = 0; row < rows; ++row) {
        lines.push_back(RowCells(events, row, columns));
    }
    // The header line is measured with the rows, so a column is never narrower than its title.
    std::vector<qsizetype> widths(columns.size(), 0);
    for (const std::vector<QString>& line : lines) {
        for (size_t cell = 0; cell < line.size(); ++cell) {
            widths[cell] = std::max(widths[cell], line[cell].size());
        }
    }
    QString text;
    for (const std::vector<QString>& line : lines) {
        QString out;
        for (size_t cell = 0; cell < line.size(); ++cell) {
            // With widths 4 and 3, the cells "ab" and "c" give "ab", two blanks of padding, two of
            // gap, then "c" and four blanks, which the trimming below removes.
            out += line[cell].leftJustified(widths[cell]) + QLatin1String(kColumnGap);
        }
        // No blanks at the ends of lines, whichever cells are empty.
        qsizetype end = out.size();
        // A line whose cells are all blank shrinks to nothing, and the test for 0 comes first so
        // that the index stays in range.
        while (end > 0 && out[end - 1] == u' ') {
            --end;
        }
        text += out.left(end) + u'\n';
    }
    if (rows < events.RowCount()) {
        text += QCoreApplication::translate("CVanishedEventsDlg",
                                            "... and %1 more (Copy All copies every one)\n")
                    .arg(events.RowCount() - rows);
    }
    return text;
}

// Takes no limit, so it holds the events the padded table leaves out.
QString VanishedTabSeparated(const CEventList& events, const CColumnFlags& shown) {
    const std::vector<size_t> columns = ShownColumns(shown);
    const auto append = [](QString& text, const std::vector<QString>& cells) {
        for (size_t cell = 0; cell < cells.size(); ++cell) {
            // Tabs go between cells only: three columns give two tabs. An empty cell keeps its
            // tab, so later cells stay in their columns when pasted.
            if (cell > 0) {
                text += u'\t';
            }
            text += cells[cell];
        }
        text += u'\n';
    };
    QString text;
    append(text, HeaderCells(columns));
    for (size_t row = 0; row < events.RowCount(); ++row) {
        append(text, RowCells(events, row, columns));
    }
    return text;
}

CVanishedEventsDlg::CVanishedEventsDlg(QWidget* parent)
    : QDialog(parent),
      m_summary(new QLabel(this)),
      m_table(new QPlainTextEdit(this)),
      m_copyAll(new QPushButton(tr("&Copy All"), this)) {
    setObjectName(QStringLiteral("vanishedEvents"));
    setWindowTitle(tr(kVanishedCaption));
    m_summary->setObjectName(QStringLiteral("vanishedSummary"));
    // Plain text keeps Qt from reading angle brackets in the summary as markup.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_table->setObjectName(QStringLiteral("vanishedTable"));
    m_table->setReadOnly(true);
    // Wrapped lines or a proportional font would break the columns, which are lined up by counting
    // characters.
    m_table->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_copyAll->setObjectName(QStringLiteral("vanishedCopyAll"));
    // Buttons in a dialog are auto-default, so Enter would press Copy All while it has the focus;
    // with this off, Enter goes to Close, the default button.
    m_copyAll->setAutoDefault(false);
    m_copyAll->setToolTip(tr("Every vanished event as tab-separated text, as Ctrl+C copies rows"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("vanishedClose"));
    close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_copyAll);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    // Reads m_copyText at the click, so it copies what the last ShowEvents left there.
    connect(m_copyAll, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_copyText); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The size is reckoned in the dialog's own font, about 110 letters by 24 lines, so it grows
    // with larger fonts.
    const int letter = fontMetrics().horizontalAdvance(QLatin1Char('x'));
    resize(letter * 110, fontMetrics().height() * 24);
    WidenForCaption(*this);
}

// Replaces the summary, the table and the copy text together, so one dialog can be filled again
// for another comparison.
void CVanishedEventsDlg::ShowEvents(const QString& summary, const CEventList& events,
                                    const CColumnFlags& shown) {
    m_summary->setText(summary);
    m_table->setPlainText(VanishedTable(events, shown, kShownEventLimit));
    m_copyText = VanishedTabSeparated(events, shown);
    // Without events the table still shows its header line, but Copy All is disabled.
    m_copyAll->setEnabled(!events.IsEmpty());
}

QString CVanishedEventsDlg::SummaryText() const {
    return m_summary->text();
}

QString CVanishedEventsDlg::TableText() const {
    return m_table->toPlainText();
}

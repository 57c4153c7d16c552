/*
 * Serves an immutable event list to Qt's views and makes cell texts only when they are asked for.
 * SetRows swaps in a list and its marks under a model reset, while SetNewMarks swaps the marks
 * alone and announces just the colours. data() answers by role; display texts and tooltips both
 * come through RowTexts, which keeps the last row it formatted.
 */
#include "gui/view/event_list_model.h"

#include "gui/kit/qt_text.h"
#include "gui/kit/tooltip.h"
#include "gui/view/column_widgets.h"

namespace {

// The list's headers as the core names its columns (the exports' headers
// and the settings' keys, which stay as they are), marked for the
// translation of the list's own header.
[[maybe_unused]] constexpr const char* kHeaderWords[] = {
    QT_TRANSLATE_NOOP("CEventListModel", "Cntr"),    QT_TRANSLATE_NOOP("CEventListModel", "Date"),
    QT_TRANSLATE_NOOP("CEventListModel", "Time"),    QT_TRANSLATE_NOOP("CEventListModel", "ms"),
    QT_TRANSLATE_NOOP("CEventListModel", "\u00B5s"), QT_TRANSLATE_NOOP("CEventListModel", "Id"),
    QT_TRANSLATE_NOOP("CEventListModel", "Name"),    QT_TRANSLATE_NOOP("CEventListModel", "Adr"),
    QT_TRANSLATE_NOOP("CEventListModel", "Prio"),    QT_TRANSLATE_NOOP("CEventListModel", "Code"),
    QT_TRANSLATE_NOOP("CEventListModel", "Text"),    QT_TRANSLATE_NOOP("CEventListModel", "Rep"),
    QT_TRANSLATE_NOOP("CEventListModel", "AddInfo"),
};

}  // namespace

// The model starts with an empty list, not a null one, so the methods here use m_rows without a
// check.
CEventListModel::CEventListModel(QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::make_shared<const CEventList>()) {
    for (size_t column = 0; column < kColumnCount; ++column) {
        // lupdate cannot see a word passed at run time, which is why the headers also stand in
        // kHeaderWords. The texts are looked up once, so the translators have to be installed
        // before the model is made.
        m_headers[column] = tr(ToQString(kListColumns[column].header).toUtf8().constData());
        m_headerTips[column] = ToolTipHtml(tr(kColumnWidgets[column].headerTip));
    }
}

void CEventListModel::SetRows(CEventList rows, std::shared_ptr<const CNewEventMarks> marks) {
    beginResetModel();
    m_rows = std::make_shared<const CEventList>(std::move(rows));
    m_marks = std::move(marks);
    // The cache is keyed by row number alone: without this, row 5 of the new list could show the
    // texts of row 5 of the old one.
    m_cachedRow.reset();
    endResetModel();
}

void CEventListModel::SetNewMarks(std::shared_ptr<const CNewEventMarks> marks) {
    m_marks = std::move(marks);
    // Without rows the bottom right index would be row -1, which is invalid. The cached texts
    // stay, as marks change colours only.
    if (!m_rows->IsEmpty()) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole});
    }
}

// Only stores the colours; no dataChanged goes out, so views pick them up when they next ask for
// the cells.
void CEventListModel::SetNewRowColours(const QColor& background, const QColor& text) {
    m_newBackground = background;
    m_newText = text;
}

int CEventListModel::rowCount(const QModelIndex& parent) const {
    // A table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows->RowCount());
}

int CEventListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kColumnCount);
}

const std::array<QString, kColumnCount>& CEventListModel::RowTexts(size_t row) const {
    // An unset cache differs from every row, so the first call fills it. Drawing the 13 cells of a
    // row one after another formats that row once. The reference returned holds the texts of
    // another row after the next miss, and as this const method writes the cache, it must not run
    // on two threads at once.
    if (m_cachedRow != row) {
        CRowTexts texts;
        m_rows->GetRowTexts(row, texts);
        for (size_t column = 0; column < kColumnCount; ++column) {
            m_cachedTexts[column] = ToQString(texts[column]);
        }
        m_cachedRow = row;
    }
    return m_cachedTexts;
}

bool CEventListModel::IsNewRow(size_t row) const {
    // Marks go by the record's slot, not by the row's place in the list, so the row is turned into
    // its slot first.
    return m_marks != nullptr && m_marks->IsNew(m_rows->Row(row).slot);
}

ESeverityClass CEventListModel::SeverityOf(size_t row) const {
    return SeverityClassOfCode(m_rows->RecordAt(row).PriorityCode());
}

QVariant CEventListModel::Foreground(size_t row) const {
    const ESeverityClass severity = SeverityOf(row);
    // A severity's own colour wins over the new-row text colour, so a new row of such a severity
    // shows its newness by the background alone. kSeverityOther is ruled out before the array is
    // indexed. An empty QVariant leaves the colour to the view.
    if (severity != kSeverityOther && m_severity.text[severity].isValid()) {
        return m_severity.text[severity];
    }
    return IsNewRow(row) && m_newText.isValid() ? QVariant(m_newText) : QVariant();
}

QVariant CEventListModel::ToolTip(size_t row, size_t column) const {
    if (column != kColText && column != kColAddInfo) {
        return {};
    }
    const QString& text = RowTexts(row)[column];
    if (text.isEmpty()) {
        return {};
    }
    // Rich text, so a long text wraps; escaped, so it shows as it is.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QVariant CEventListModel::data(const QModelIndex& index, int role) const {
    // An index kept from before a reset may lie beyond a shorter list, so the row is checked
    // against the current one.
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_rows->RowCount()) {
        return {};
    }
    const auto row = static_cast<size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return RowTexts(row)[static_cast<size_t>(index.column())];
        case Qt::BackgroundRole:
            return IsNewRow(row) && m_newBackground.isValid() ? QVariant(m_newBackground)
                                                              : QVariant();
        case Qt::ForegroundRole:
            return Foreground(row);
        case Qt::ToolTipRole:
            return ToolTip(row, static_cast<size_t>(index.column()));
        default:
            return {};
    }
}

QVariant CEventListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        static_cast<size_t>(section) >= kColumnCount) {
        // The base class answers for row headers, numbering them from 1.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
            return m_headers[static_cast<size_t>(section)];
        case Qt::ToolTipRole:
            return m_headerTips[static_cast<size_t>(section)];
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

Qt::ItemFlags CEventListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

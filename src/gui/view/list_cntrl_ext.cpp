/*
 * Shows the event rows as a read-only table moved through by row, with a copy to the clipboard,
 * bands above rows that follow a gap, and one focus frame around the current row. SetRows hands
 * the rows to the model and their measured widths to a cache, which the fit functions read and
 * fill themselves when it is empty. ApplyFont derives the measure, the row height and the colours
 * from font and palette, and runs again whenever one of them or the style changes. Gap lines name
 * rows by number, so they are set after the rows they belong to.
 */
#include "gui/view/list_cntrl_ext.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>

CListCntrlExt::CListCntrlExt(QWidget* parent)
    : QTableView(parent),
      m_model(new CEventListModel(this)),
      m_delegate(new CEventCellDelegate(this)),
      m_lead(new CRowLeadHeader(this, [this](size_t row) {
          // A row past the end yields slot 0 instead of a read beyond the rows. m_model is
          // declared before m_lead, so it is already set when the lead can first call this.
          return row < m_model->Rows().RowCount() ? m_model->Rows().Row(row).slot : 0;
      })) {
    // The lead replaces Qt's own row header before anything else, so that every later
    // verticalHeader(), here and in the other methods, means the lead.
    setVerticalHeader(m_lead);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // Tab leaves the list for the next widget instead of stepping through cells.
    setTabKeyNavigation(false);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // A hidden column is one of width 0, so the header's minimum has to allow that width.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A double-click on a divider changes no width (the view would fit the
    // column to the rows it happens to show).
    disconnect(header, SIGNAL(sectionHandleDoubleClicked(int)), this,
               SLOT(resizeColumnToContents(int)));

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // Fixed only stops the user from dragging row heights; resizeSection() from code still works,
    // and SetGapLines relies on it.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Last, because it uses the model, the delegate and the row header set up above.
    ApplyFont();
}

// ListFont turns the widget's font into the one the list uses. If they differ, setFont sends a
// FontChange at once, and changeEvent calls this method again from inside that call; the inner
// pass does the work and the outer one returns. This ends only as long as ListFont leaves a font
// it has already adapted unchanged.
void CListCntrlExt::ApplyFont() {
    const QFont font = ListFont(this->font());
    const QFont current = this->font();
    if (font != current || font.kerning() != current.kerning() ||
        font.styleStrategy() != current.styleStrategy()) {
        setFont(font);  // comes back here once, with the font as it is now
        return;
    }
    m_measure.emplace(font, this, [this](const QString& text) { return CellWidth(text); });
    // Widths measured with the old font are void; WidestTexts measures again when next asked.
    m_widest.reset();
    verticalHeader()->setMinimumSectionSize(1);
    // Text height plus 4 pixels: a font 15 pixels high gives rows of 19. SetGapLines and the
    // painting read this value back as the plain row height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    const QPalette colours = palette();
    // Model and delegate receive finished colours, so these follow a new palette only because
    // PaletteChange leads here.
    m_model->SetNewRowColours(NewRowBackground(colours), colours.color(QPalette::Text));
    const CSeverityColours severity = SeverityColoursFor(colours);
    m_model->SetSeverityColours(severity);
    m_delegate->SetMarkColours(severity.matchFill, severity.matchText);
}

// The base class handles the event first, so that ApplyFont works on a view that has already taken
// in the change. A new style counts as well, since CellWidth asks the style for its sizes.
void CListCntrlExt::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
            ApplyFont();
            break;
        default:
            break;
    }
}

// The widths are taken over unchecked: they must come from these very rows and from the measure of
// the current font. Passing none empties the cache, so that widths of the earlier rows are not
// used for the new ones. Gap lines are left as they are and still carry the earlier row numbers
// until SetGapLines is called again.
void CListCntrlExt::SetRows(CEventList rows, std::shared_ptr<const CNewEventMarks> marks,
                            std::optional<CPixelWidths> widest) {
    m_model->SetRows(std::move(rows), std::move(marks));
    m_widest = widest;
    // Without rows there is nothing to scroll to sideways, whatever the
    // columns' widths: the header starts at the left, without a scroll bar.
    const bool empty = m_model->Rows().IsEmpty();
    setHorizontalScrollBarPolicy(empty ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (empty) {
        horizontalScrollBar()->setValue(0);
    }
}

// Measures all rows at most once until SetRows or ApplyFont empties the cache. The reference
// points into that cache, so it is for immediate use and not to be kept across either call.
const CPixelWidths& CListCntrlExt::WidestTexts() {
    if (!m_widest) {
        m_widest = m_measure->WidestCells(m_model->Rows());
    }
    return *m_widest;
}

// Looks up a width that was measured for all columns together, so fitting every column in turn
// costs one pass over the rows at most. A column number outside the table gives 0.
int CListCntrlExt::FitToContentsWidth(int column) {
    if (column < 0 || static_cast<size_t>(column) >= kColumnCount) {
        return 0;
    }
    const int widest = WidestTexts()[static_cast<size_t>(column)];
    // A column without rows is as wide as the margins of an empty cell.
    return widest > 0 ? widest : CellWidth({});
}

int CListCntrlExt::CellWidth(const QString& text) const {
    // As the delegate measures a cell, so that the fitted width shows it whole.
    QStyleOptionViewItem option;
    option.initFrom(this);
    // initFrom fills the general style fields but not the view item's own font, so font and
    // metrics are set here as a pair.
    option.font = font();
    option.fontMetrics = fontMetrics();
    // Without this flag the style leaves the text out of the size.
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = Qt::ElideNone;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
}

int CListCntrlExt::FitToHeaderWidth(int column) {
    return std::max(horizontalHeader()->sectionSizeHint(column), FitToContentsWidth(column));
}

// Works out whether a vertical bar will be needed instead of asking whether one is visible. With
// an area 500 high, a header of 20 and rows of 490 in total, 490 exceeds the remaining 480, so the
// bar's extent is taken off: 800 wide with a bar of 17 leaves 783.
int CListCntrlExt::ClientWidth() const {
    const QRect area = contentsRect();
    const int rowsHeight = verticalHeader()->length();
    const int headerHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    const bool scrollsVertically = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
                                   (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                                    rowsHeight > area.height() - headerHeight);
    const int bar = scrollsVertically ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                             verticalScrollBar())
                                      : 0;
    return std::max(0, area.width() - bar);
}

void CListCntrlExt::SetColumnWidth(int column, int width) {
    // A negative width becomes 0, which hides the column.
    horizontalHeader()->resizeSection(column, std::max(width, 0));
}

std::vector<size_t> CListCntrlExt::SelectedRows() const {
    // Whole rows are selected: every range spans the columns.
    std::vector<size_t> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(static_cast<size_t>(row));
        }
    }
    // Ranges come in the order of selecting, not of the list, and might overlap. unique() drops
    // only neighbouring duplicates, hence the sort before it: ranges 5 to 6 and 2 to 5 give 5, 6,
    // 2, 5 and end as 2, 5, 6.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString CListCntrlExt::SelectedRowsText() const {
    const std::vector<size_t> rows = SelectedRows();
    // No selection gives no text at all, not even the header line, and CopySelection takes that as
    // the sign to leave the clipboard alone.
    if (rows.empty()) {
        return {};
    }
    const auto appendLine = [this](QString& text, auto&& cellOf) {
        // The tab depends on whether a column has been written, not on the column's number: with
        // column 0 hidden, the line must still begin with text and not with a tab.
        bool first = true;
        for (size_t column = 0; column < kColumnCount; ++column) {
            if (m_shown[column] != 1) {
                continue;
            }
            if (!first) {
                text += u'\t';
            }
            text += cellOf(column);
            first = false;
        }
        text += u'\n';
    };
    QString text;
    appendLine(text, [this](size_t column) {
        return m_model->headerData(static_cast<int>(column), Qt::Horizontal, Qt::DisplayRole)
            .toString();
    });
    for (const size_t row : rows) {
        const auto& texts = m_model->RowTexts(row);
        appendLine(text, [&texts](size_t column) { return texts[column]; });
    }
    return text;
}

void CListCntrlExt::CopySelection() const {
    const QString text = SelectedRowsText();
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

void CListCntrlExt::SetSearch(std::shared_ptr<const CTextSearch> search) {
    m_delegate->SetSearch(std::move(search));
    // A new search changes no data in the model, so no signal would cause a repaint; it is asked
    // for here.
    viewport()->update();
}

void CListCntrlExt::SelectRow(size_t row) {
    if (row >= m_model->Rows().RowCount()) {
        return;
    }
    // Without a current cell column() is -1, which becomes 0; otherwise the current column is
    // kept.
    const int column = std::max(0, currentIndex().column());
    const QModelIndex index = m_model->index(static_cast<int>(row), column);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The row in view, the horizontal scroll as it was.
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    horizontalScrollBar()->setValue(horizontal);
}

std::optional<size_t> CListCntrlExt::CurrentRow() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return std::nullopt;
    }
    return static_cast<size_t>(current.row());
}

QString CListCntrlExt::CellText(size_t row, size_t column) const {
    if (row >= m_model->Rows().RowCount() || column >= kColumnCount) {
        return {};
    }
    return m_model->RowTexts(row)[column];
}

QModelIndex CListCntrlExt::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and last row, with or without Ctrl (the
    // table view would go to the first and last column).
    const int rows = m_model->rowCount();
    const int column = std::max(0, currentIndex().column());
    // An empty list falls through to Qt's handling, since its last row would be -1.
    if (rows > 0 && (cursorAction == MoveHome || cursorAction == MoveEnd)) {
        return m_model->index(cursorAction == MoveHome ? 0 : rows - 1, column);
    }
    // Sideways moves stay on the current cell because the focus goes by rows. Plain Left and Right
    // do not get this far from the keyboard: keyPressEvent uses them for scrolling.
    if (cursorAction == MoveLeft || cursorAction == MoveRight || cursorAction == MoveNext ||
        cursorAction == MovePrevious) {
        return currentIndex();
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void CListCntrlExt::SetLeadStations(std::vector<QString> names,
                                    std::shared_ptr<const std::vector<uint16_t>> stationOfSlot) {
    m_lead->SetStations(std::move(names), std::move(stationOfSlot));
    LeadChanged();
}

void CListCntrlExt::SetLeadMarks(const CSlotAnnotations* marks) {
    m_lead->SetMarks(marks);
    LeadChanged();
}

void CListCntrlExt::LeadMarksChanged() {
    m_lead->MarksChanged();
    LeadChanged();
}

void CListCntrlExt::LeadChanged() {
    // The rows' area is as wide as the lead leaves it.
    updateGeometries();
    viewport()->update();
}

void CListCntrlExt::SetGapLines(std::vector<CGapLine> lines) {
    QHeaderView* rows = verticalHeader();
    const int plain = rows->defaultSectionSize();
    const int count = rows->count();
    // The rows may have been replaced since these numbers were noted, so any beyond the present
    // count are skipped.
    for (const int row : m_tallRows) {
        if (row < count) {
            rows->resizeSection(row, plain);
        }
    }
    m_tallRows.clear();
    m_gapLines = std::move(lines);
    // The room of a line: its text's height, above the row's own.
    const int room = fontMetrics().height() + 4;
    // With text 15 pixels high, a plain row of 19 grows by a room of 19 to 38. The height is set,
    // not added to, so two lines on one row share a single room. A line whose row does not exist
    // stays in m_gapLines but gets no room, and PaintGapLines passes over it.
    for (const CGapLine& gap : m_gapLines) {
        const auto row = static_cast<int>(gap.row);
        if (gap.row < m_model->Rows().RowCount() && row < count) {
            rows->resizeSection(row, plain + room);
            m_tallRows.push_back(row);
        }
    }
    viewport()->update();
}

void CListCntrlExt::PaintGapLines(QPainter& painter) {
    if (m_gapLines.empty()) {
        return;
    }
    const QRect area = viewport()->rect();
    const QPalette& colours = palette();
    const bool dark = colours.color(QPalette::Base).lightness() < 128;
    const QColor line = dark ? QColor(0xFF, 0x8A, 0x65) : QColor(0xC6, 0x28, 0x28);
    for (const CGapLine& gap : m_gapLines) {
        if (gap.row >= m_model->Rows().RowCount()) {
            continue;
        }
        const auto row = static_cast<int>(gap.row);
        const int top = rowViewportPosition(row);
        // What the row has beyond the plain height is the band: 38 less 19 leaves 19. A row that
        // was not made taller gives 0 and is skipped, as are bands scrolled out of view.
        const int room = rowHeight(row) - verticalHeader()->defaultSectionSize();
        if (room <= 0 || top + room < area.top() || top > area.bottom()) {
            continue;
        }
        // A hatched band in the room above the row, its text where the
        // columns begin on the list's own face.
        const QRect band(area.left(), top, area.width(), room);
        // The cells are already painted across the whole tall row, and the hatching leaves gaps,
        // so the ground is cleared first.
        painter.fillRect(band, colours.color(QPalette::Base));
        painter.fillRect(band.adjusted(0, 2, 0, -2), QBrush(line, Qt::BDiagPattern));
        painter.setPen(QPen(line, 1));
        painter.drawLine(band.topLeft() + QPoint(0, 1), band.topRight() + QPoint(0, 1));
        painter.drawLine(band.bottomLeft() - QPoint(0, 1), band.bottomRight() - QPoint(0, 1));
        const QFontMetrics metrics(font());
        // The 10 extra pixels are 5 of padding on each side. A text of 200 in a viewport of 800
        // gets a label of 210 and shows whole; in a viewport of 150 the label stops at 142 and the
        // text is elided to 132.
        const int width = std::min(area.width() - 8, metrics.horizontalAdvance(gap.text) + 10);
        const QRect label(area.left() + 4, top + 1, width, room - 2);
        painter.fillRect(label, colours.color(QPalette::Base));
        painter.drawRect(label.adjusted(0, 0, -1, -1));
        painter.drawText(label.adjusted(5, 0, -5, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(gap.text, Qt::ElideRight, label.width() - 10));
    }
}

void CListCntrlExt::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    {
        // The enclosing scope ends this painter before the one for the frame opens, as a widget
        // takes one active painter at a time.
        QPainter painter(viewport());
        PaintGapLines(painter);
    }
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid()) {
        return;
    }
    // One frame around the whole current row, however it is scrolled.
    // The row's own height, at the bottom of a row that makes room for a
    // gap line.
    const int height = std::min(rowHeight(current.row()), verticalHeader()->defaultSectionSize());
    // A row at 100 that is 38 high, with a plain height of 19, is framed from 119 on, below its
    // gap line. For a plain row the two heights cancel out and the frame begins at the row's top.
    const int top = rowViewportPosition(current.row()) + rowHeight(current.row()) - height;
    QRect row(0, top, viewport()->width(), height);
    if (!row.intersects(viewport()->rect())) {
        return;
    }
    QPainter painter(viewport());
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = row.adjusted(0, 0, -1, -1);
    // Some styles draw the focus frame only if the focus came by keyboard; with this state set it
    // also shows after a mouse click.
    frame.state |= QStyle::State_KeyboardFocusChange;
    frame.backgroundColor = palette().color(QPalette::Highlight);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void CListCntrlExt::keyPressEvent(QKeyEvent* event) {
    // Taken before the base class sees it, because Qt's own handling of Copy puts only the current
    // cell's text on the clipboard.
    if (event == QKeySequence::Copy) {
        CopySelection();
        event->accept();
        return;
    }
    // The focus moves by rows, so Left and Right scroll the columns into view.
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left
                                                 ? QAbstractSlider::SliderSingleStepSub
                                                 : QAbstractSlider::SliderSingleStepAdd);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

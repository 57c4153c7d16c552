#pragma once
// The event list: a report of the refresh's rows, newest first, thirteen
// columns that are never removed (a hidden column has width 0), full-row
// selection of several rows, no sorting. Each header section shows its own
// tooltip, so the tips follow the columns when they move or the list scrolls.
// The keyboard moves by rows: Home and End go to the first and the last row,
// the current row is framed whole, Left and Right scroll sideways.
#include <QTableView>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/text_search.h"
#include "gui/view/column_measure.h"
#include "gui/view/event_cell_delegate.h"
#include "gui/view/event_list_model.h"
#include "gui/view/row_lead.h"

// A line across the list where events may be missing (an archive's gap):
// a band with its text in a room of its own above the row, so that it
// covers no event.
struct CGapLine {
    size_t row = 0;
    QString text;
};

class CListCntrlExt final : public QTableView {
    Q_OBJECT
  public:
    explicit CListCntrlExt(QWidget* parent = nullptr);

    // The measure of the list's cells, to be fed with the rows' texts while
    // a refresh makes them.
    CColumnMeasure::CWidestCells StartMeasure() const { return m_measure->Start(); }
    // The same, fed block by block by the refresh's threads.
    CColumnMeasure::CWidestCellsInBlocks StartBlockMeasure() const {
        return CColumnMeasure::CWidestCellsInBlocks(*m_measure);
    }
    // The rows and which of them are new; with the widths their widest cells
    // need, as measured while they were made (without, they are measured when
    // first asked for).
    void SetRows(CEventList rows, std::shared_ptr<const CNewEventMarks> marks = nullptr,
                 std::optional<CPixelWidths> widest = std::nullopt);
    // Other marks on the rows shown (a comparison with an earlier file).
    void SetNewMarks(std::shared_ptr<const CNewEventMarks> marks) {
        m_model->SetNewMarks(std::move(marks));
    }
    const CEventList& Rows() const { return m_model->Rows(); }
    std::shared_ptr<const CEventList> SharedRows() const { return m_model->SharedRows(); }
    const CEventListModel& Model() const { return *m_model; }

    // Marks the matches of the search in the cells it searches (null: none).
    void SetSearch(std::shared_ptr<const CTextSearch> search);
    // Makes the row the current and only selected one and scrolls to it.
    void SelectRow(size_t row);
    // The current row, if any.
    std::optional<size_t> CurrentRow() const;
    // The selected rows in list order, read from the selection's ranges:
    // Qt's selectedRows() asks every range about every row, which a
    // selection of many pieces (rows kept through a filter) makes quadratic.
    std::vector<size_t> SelectedRows() const;
    // The text of one cell as the list shows it.
    QString CellText(size_t row, size_t column) const;

    // The width that shows the column's widest cell text whole.
    int FitToContentsWidth(int column);
    // The wider of the header text's and the cells' width.
    int FitToHeaderWidth(int column);
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const { return columnWidth(column); }
    // The width of the rows' area, as it is once the list has laid out its
    // rows (Qt shows or hides a scroll bar only later).
    int ClientWidth() const;

    // The lead left of the columns: the marks of each row's event and, for
    // several stations listed together, each row's station (row_lead.h).
    CRowLeadHeader* Lead() const { return m_lead; }
    void SetLeadStations(std::vector<QString> names,
                         std::shared_ptr<const std::vector<uint16_t>> stationOfSlot);
    void SetLeadMarks(const CSlotAnnotations* marks);
    void LeadMarksChanged();
    // The lines where events may be missing; none: no line.
    void SetGapLines(std::vector<CGapLine> lines);
    const std::vector<CGapLine>& GapLines() const { return m_gapLines; }

    // The columns that Copy writes (the shown ones).
    void SetShownColumns(const CColumnFlags& flags) { m_shown = flags; }
    // The selected rows in list order, shown columns only, tab-separated,
    // after a line of their headers.
    QString SelectedRowsText() const;
    void CopySelection() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void ApplyFont();
    int CellWidth(const QString& text) const;
    const CPixelWidths& WidestTexts();

    void PaintGapLines(QPainter& painter);
    void LeadChanged();

    CEventListModel* m_model;
    CEventCellDelegate* m_delegate;
    CRowLeadHeader* m_lead;
    std::vector<CGapLine> m_gapLines;
    // The rows made taller for a gap line's room, given their height back
    // when the lines change.
    std::vector<int> m_tallRows;
    std::optional<CColumnMeasure> m_measure;
    // The widest texts of the current rows, measured once per refresh.
    std::optional<CPixelWidths> m_widest;
    CColumnFlags m_shown = DefaultColumnFlags();
};

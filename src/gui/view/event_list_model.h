#pragma once
// The rows of the last refresh as a table model. A row holds no texts: they
// are made when the view asks, and the texts of the last asked row are kept,
// since the view asks for a row's cells one after another. Rows of Fatal,
// Error and Warn events have their severity's text colour (the font stays
// the one the columns are fitted to); the Text and AddInfo cells show their
// whole text as a tooltip.
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "core/events/event_list.h"
#include "gui/view/new_event_marks.h"
#include "gui/view/severity_colours.h"

class CEventListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit CEventListModel(QObject* parent = nullptr);

    // The rows, and which of their entries are new (null: none).
    void SetRows(CEventList rows, std::shared_ptr<const CNewEventMarks> marks = nullptr);
    const CEventList& Rows() const { return *m_rows; }
    // The same rows, shared with work that outlives a refresh (a search).
    std::shared_ptr<const CEventList> SharedRows() const { return m_rows; }
    // The colours of the rows of new events.
    void SetNewRowColours(const QColor& background, const QColor& text);
    void SetSeverityColours(const CSeverityColours& colours) { m_severity = colours; }
    const CSeverityColours& SeverityColours() const { return m_severity; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The row's thirteen texts as the list shows them.
    const std::array<QString, kColumnCount>& RowTexts(size_t row) const;
    bool IsNewRow(size_t row) const;
    ESeverityClass SeverityOf(size_t row) const;

  private:
    QVariant Foreground(size_t row) const;
    QVariant ToolTip(size_t row, size_t column) const;

    std::shared_ptr<const CEventList> m_rows;
    std::shared_ptr<const CNewEventMarks> m_marks;
    mutable std::optional<size_t> m_cachedRow;
    mutable std::array<QString, kColumnCount> m_cachedTexts;
    std::array<QString, kColumnCount> m_headers;
    std::array<QString, kColumnCount> m_headerTips;
    QColor m_newBackground;
    QColor m_newText;
    CSeverityColours m_severity;
};

#pragma once
// How a cell of the event list is drawn: as the style draws an item, with
// the text a search found marked in the searched columns, and without a
// focus frame of its own (the list frames the whole current row).
#include <QStyledItemDelegate>
#include <memory>

#include "core/events/text_search.h"
#include "gui/view/severity_colours.h"

class CEventCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit CEventCellDelegate(QObject* parent = nullptr);

    // The search whose matches are marked; null marks nothing.
    void SetSearch(std::shared_ptr<const CTextSearch> search) { m_search = std::move(search); }
    const CTextSearch* Search() const { return m_search.get(); }
    void SetMarkColours(const QColor& fill, const QColor& text);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    void PaintMarks(QPainter* painter, const QStyleOptionViewItem& option,
                    const QString& text) const;

    std::shared_ptr<const CTextSearch> m_search;
    QColor m_markFill;
    QColor m_markText;
};

#pragma once
// The lead of the event list's rows, left of its thirteen columns (which
// stay as they are): the marks of a row's event (bookmark, note,
// acknowledgement) and, where several stations are listed together, the
// station each row comes from. It is the list's row header, so it stays in
// place while the columns scroll sideways, and a click on it selects its
// row. Shown only while it has something to show.
#include <QHeaderView>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/events/event_annotation.h"

class CRowLeadHeader final : public QHeaderView {
    Q_OBJECT
  public:
    // slotOf: the record slot of a row of the list.
    CRowLeadHeader(QWidget* parent, std::function<uint32_t(size_t row)> slotOf);

    // The stations' names and the station of each record slot; none (or
    // one station): no station shown.
    void SetStations(std::vector<QString> names,
                     std::shared_ptr<const std::vector<uint16_t>> stationOfSlot);
    // The marks of the rows' events (null: none); shown again after each change.
    void SetMarks(const CSlotAnnotations* marks);
    void MarksChanged();

    bool HasStations() const { return m_names.size() > 1; }
    // The station's name and the marks of a row, as the lead shows them
    // ("★✎✓ press 7": bookmark, note, acknowledgement).
    QString LeadText(size_t row) const;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;
    void changeEvent(QEvent* event) override;

  private:
    // Shown while there are several stations or any marks; as wide as the
    // widest name behind the marks' room.
    void Relayout();
    int MarksWidth() const;

    std::function<uint32_t(size_t)> m_slotOf;
    std::vector<QString> m_names;
    std::shared_ptr<const std::vector<uint16_t>> m_stationOfSlot;
    const CSlotAnnotations* m_marks = nullptr;
    int m_namesWidth = 0;
};

// The marks' glyphs, as the lead and the details show them.
inline constexpr char16_t kBookmarkGlyph = u'\u2605';      // ★
inline constexpr char16_t kNoteGlyph = u'\u270E';          // ✎
inline constexpr char16_t kAcknowledgedGlyph = u'\u2713';  // ✓

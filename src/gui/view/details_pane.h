#pragma once
// The details of the current row below the event list: every field with its
// label, the additional information in full and wrapped, and its bytes as a
// hex dump with offsets, in a fixed-pitch font so the dump's columns line
// up. Read-only text the user can select and copy.
#include <QPlainTextEdit>
#include <optional>

#include "core/events/event_list.h"

class CDetailsPane final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit CDetailsPane(QWidget* parent = nullptr);

    // The row of the list, or nothing (no current row).
    void ShowRow(const CEventList& rows, std::optional<size_t> row);
    // A widget along the pane's bottom edge, below the text (a row's note
    // and acknowledgement); the text scrolls above it.
    void SetFooter(QWidget* footer);
    QWidget* Footer() const { return m_footer; }

    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PlaceFooter();

    QWidget* m_footer = nullptr;
};

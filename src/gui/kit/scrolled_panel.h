#pragma once
// A panel of controls that a dialog template places, kept at its own size
// whatever room the window has: shown whole where the room suffices, and
// scrolled where the window is shorter or narrower (a small or scaled
// screen), so every control stays reachable and the layout stays as drawn.
// A control that takes the keyboard focus (Tab, an Alt letter) is scrolled
// into view. The mouse wheel scrolls the panel wherever it points; a combo
// box takes it only while it has the focus, as on Windows, so scrolling
// past a filter's box never changes the filter.
#include <QScrollArea>

class CScrolledPanel final : public QScrollArea {
    Q_OBJECT
  public:
    explicit CScrolledPanel(QWidget* parent = nullptr);
    ~CScrolledPanel() override;

    // The panel the controls are placed on, in its own coordinates.
    QWidget* Panel() const { return m_panel; }
    void SetPanelSize(const QSize& size);
    // The width the panel takes in a room of that height: its own, and a
    // scroll bar's where it is taller than the room.
    int WidthAt(int height) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void OnFocusChanged(QWidget* now);

    QWidget* m_panel;
    bool m_combosWatched = false;
};

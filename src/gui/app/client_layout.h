#pragma once
// The main window's client area: the scrolled panel of the station tool's
// controls at the left, as wide as they are (and a scroll bar more where
// the window is too short for them), and the list's area right of it, which
// begins where the window's template puts the list, or after the panel
// where that is wider. On a screen too narrow for both the panel gives way,
// so the list's area keeps its least width.
#include <QLayout>
#include <QList>

class CScrolledPanel;

class CClientLayout final : public QLayout {
  public:
    CClientLayout(QWidget* client, CScrolledPanel* panel, QWidget* listArea, int listAreaLeft);
    ~CClientLayout() override;
    CClientLayout(const CClientLayout&) = delete;
    CClientLayout& operator=(const CClientLayout&) = delete;

    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

  private:
    CScrolledPanel* m_panel;
    QWidget* m_listArea;
    int m_listAreaLeft;
    QList<QLayoutItem*> m_items;
};

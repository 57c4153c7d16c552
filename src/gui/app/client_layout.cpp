#include "gui/app/client_layout.h"

#include <QWidget>
#include <algorithm>

#include "gui/kit/scrolled_panel.h"

namespace {

// The list's area keeps at least this width beside the panel.
constexpr int kLeastListAreaWidth = 160;

}  // namespace

CClientLayout::CClientLayout(QWidget* client, CScrolledPanel* panel, QWidget* listArea,
                             int listAreaLeft)
    : QLayout(client), m_panel(panel), m_listArea(listArea), m_listAreaLeft(listAreaLeft) {
    setContentsMargins(0, 0, 0, 0);
    addWidget(panel);
    addWidget(listArea);
}

CClientLayout::~CClientLayout() {
    qDeleteAll(m_items);
}

void CClientLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // A minimised window has no client area; restoring it lays out again.
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    const int panelWidth =
        std::min(m_panel->WidthAt(rect.height()), std::max(0, rect.width() - kLeastListAreaWidth));
    m_panel->setGeometry(rect.x(), rect.y(), panelWidth, rect.height());
    const int left = std::max(m_listAreaLeft, panelWidth);
    m_listArea->setGeometry(rect.x() + left, rect.y(), std::max(0, rect.width() - left),
                            rect.height());
}

QSize CClientLayout::sizeHint() const {
    return {m_listAreaLeft + m_listArea->sizeHint().width(),
            std::max(m_panel->widget()->height(), m_listArea->sizeHint().height())};
}

QSize CClientLayout::minimumSize() const {
    // The window's own least size rules (the layout frame, the screen).
    return {0, 0};
}

void CClientLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* CClientLayout::itemAt(int index) const {
    return m_items.value(index);
}

QLayoutItem* CClientLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int CClientLayout::count() const {
    return static_cast<int>(m_items.size());
}

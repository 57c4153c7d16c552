#include "gui/kit/scrolled_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>

CScrolledPanel::CScrolledPanel(QWidget* parent) : QScrollArea(parent), m_panel(new QWidget) {
    setObjectName(QStringLiteral("scrolledPanel"));
    m_panel->setObjectName(QStringLiteral("panel"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The panel is part of the window: no frame, its background the window's.
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    setWidget(m_panel);
    m_panel->setAutoFillBackground(false);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

// The controls go before QObject's own destructor would end the connection:
// their focus leaving as they go must not reach a panel half destroyed.
CScrolledPanel::~CScrolledPanel() {
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void CScrolledPanel::SetPanelSize(const QSize& size) {
    m_panel->setFixedSize(size);
}

int CScrolledPanel::WidthAt(int height) const {
    if (m_panel->height() <= height) {
        return m_panel->width();
    }
    return m_panel->width() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
}

void CScrolledPanel::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // The controls are all there once the panel is first shown.
    if (!m_combosWatched) {
        m_combosWatched = true;
        for (QComboBox* combo : m_panel->findChildren<QComboBox*>()) {
            combo->installEventFilter(this);
        }
    }
}

bool CScrolledPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        if (auto* combo = qobject_cast<QComboBox*>(watched);
            combo != nullptr && !combo->hasFocus()) {
            QCoreApplication::sendEvent(viewport(), event);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void CScrolledPanel::OnFocusChanged(QWidget* now) {
    if (now != nullptr && m_panel->isAncestorOf(now)) {
        // With a margin, so what stands beside it (its label) shows too.
        ensureWidgetVisible(now, 0, now->height());
    }
}

#include "gui/app/window_placer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

CWindowPlacer::CWindowPlacer(QWidget* window, const QWidget* layoutFrame, const QWidget* statusBar)
    : m_window(window), m_layoutFrame(layoutFrame), m_statusBar(statusBar) {
    m_window->installEventFilter(this);
    ApplyMinimumSize();
}

QMargins CWindowPlacer::FrameMargins() const {
    const QRect outer = m_window->frameGeometry();
    const QRect inner = m_window->geometry();
    if (m_window->isVisible() && outer.isValid() && outer != inner) {
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    // Before the window manager has put its frame around the window: at least
    // a title bar above it.
    if (!m_window->isVisible()) {
        return {0, m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_window), 0,
                0};
    }
    return {};
}

void CWindowPlacer::ApplyMinimumSize() {
    // The frame's size as the whole window's: the menu bar is not counted, so
    // the smallest client area is the frame less the menu bar's height. The
    // status bar below the client area comes on top. Where the screen has
    // less room than that inside the window's frame, the room is the limit:
    // the panel then scrolls, and the status bar stays on the screen.
    QSize least = m_layoutFrame->size() + QSize(0, m_statusBar->sizeHint().height());
    const QRect available = AvailableArea(*m_window);
    if (available.isValid()) {
        least = least.boundedTo(available.size().shrunkBy(FrameMargins()));
    }
    m_window->setMinimumSize(least);
}

std::optional<CWindowPlacement> CWindowPlacer::Placement() const {
    if (!m_wasShown) {
        return std::nullopt;
    }
    const bool minimized = m_window->isMinimized();
    const QRect normal = minimized ? m_window->normalGeometry() : m_window->geometry();
    const QPoint corner = minimized ? m_window->normalGeometry().topLeft() : m_window->pos();
    return CWindowPlacement{corner.x(), corner.y(), normal.width(), normal.height()};
}

void CWindowPlacer::LoadSettings(const CDesktopSettings& settings) {
    ApplyMinimumSize();
    if (const std::optional<CWindowPlacement>& saved = settings.window) {
        m_placedAsSaved = true;
        m_window->resize(saved->width, saved->height);
        m_window->move(saved->x, saved->y);
    }
    FitToScreen();
}

void CWindowPlacer::SaveSettings(CDesktopSettings& settings) const {
    if (const std::optional<CWindowPlacement> placement = Placement()) {
        settings.window = placement;
    }
}

void CWindowPlacer::FitToScreen() {
    const QRect available = AvailableArea(*m_window);
    if (!available.isValid()) {
        return;
    }
    ApplyMinimumSize();
    const QMargins frame = FrameMargins();
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = m_window->size();
    const QSize fitted = size.boundedTo(room).expandedTo(m_window->minimumSize().boundedTo(room));
    if (fitted != size) {
        m_window->resize(fitted);
    }
    // The whole frame on the screen: moved in from an edge it crosses.
    const QSize outer = fitted.grownBy(frame);
    QPoint corner = m_window->pos();
    corner.setX(std::clamp(corner.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - outer.width())));
    corner.setY(std::clamp(corner.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - outer.height())));
    if (corner != m_window->pos() && (m_placedAsSaved || m_window->isVisible())) {
        m_window->move(corner);
    }
}

bool CWindowPlacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Show && !m_wasShown) {
        m_wasShown = true;
        // Once the window has its frame, the frame too must fit the screen.
        QTimer::singleShot(0, this, &CWindowPlacer::FitToScreen);
    } else if (watched == m_window && event->type() == QEvent::Move && m_wasShown &&
               !m_fittedWithFrame && m_window->isVisible() &&
               m_window->frameGeometry() != m_window->geometry()) {
        // The window manager frames the window once it is shown, and moves it
        // for that: the first time the frame is known, the window is fitted
        // into the screen with it.
        m_fittedWithFrame = true;
        QTimer::singleShot(0, this, &CWindowPlacer::FitToScreen);
    }
    return CWindowFeature::eventFilter(watched, event);
}

// The main window's size rules: the event list follows the window, every
// other control keeps its place; the window never gets smaller than the
// hidden layout frame. The timeline, the find bar and the details pane take
// their room out of the list's area (the list keeps the growth of the
// window), and the window is remembered and kept within the screen.
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "gui/app/main_window_template.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/scrolled_panel.h"
#include "gui/view/details_pane.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/timeline_view.h"

namespace {

// Room left between the list and the client area's right and bottom edges.
constexpr int kListMargin = 10;
// Room between the list and the views beside it.
constexpr int kViewGap = 3;
// The list keeps at least this height when the window is small, and this
// width beside the panel on a screen narrower than the panel and the list.
constexpr int kLeastListHeight = 80;
constexpr int kLeastListWidth = 160;

QRect AvailableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

void CQuellonDlg::LayoutControls() {
    if (m_list == nullptr || m_client == nullptr) {
        return;
    }
    const QSize client = m_client->size();
    // A minimised window has no client area; restoring it lays out again.
    if (client.width() <= 0 || client.height() <= 0) {
        return;
    }
    // The panel whole where the window is tall enough, with a scroll bar
    // where it is not; the list's area begins after it.
    const int panelWidth = std::min(m_panelArea->WidthAt(client.height()),
                                    std::max(0, client.width() - kLeastListWidth));
    m_panelArea->setGeometry(0, 0, panelWidth, client.height());
    const int left = std::max(m_listAreaTopLeft.x(), panelWidth);
    const int width = std::max(0, client.width() - left - kListMargin);
    int top = m_listAreaTopLeft.y();
    int bottom = client.height() - kListMargin;
    if (!m_timeline->isHidden()) {
        const int height = m_timeline->sizeHint().height();
        m_timeline->setGeometry(left, top, width, height);
        top += height + kViewGap;
    }
    const int findHeight = m_findBar->isHidden() ? 0 : m_findBar->sizeHint().height();
    if (!m_details->isHidden()) {
        // The list is what the user reads: beside the find bar it keeps half
        // its room at least.
        const int shared = bottom - top - (findHeight > 0 ? findHeight + kViewGap : 0);
        const int room = std::max(0, shared - std::max(kLeastListHeight, shared / 2));
        const int height = std::min(m_details->sizeHint().height(), room);
        m_details->setGeometry(left, bottom - height, width, height);
        bottom -= height + kViewGap;
    }
    if (findHeight > 0) {
        m_findBar->setGeometry(left, bottom - findHeight, width, findHeight);
        bottom -= findHeight + kViewGap;
    }
    m_list->setGeometry(left, top, width, std::max(0, bottom - top));
}

QMargins CQuellonDlg::FrameMargins() const {
    if (isVisible() && frameGeometry().isValid() && frameGeometry() != geometry()) {
        const QRect outer = frameGeometry();
        const QRect inner = geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    // Before the window manager has put its frame around the window: at least
    // a title bar above it.
    if (!isVisible()) {
        return {0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), 0, 0};
    }
    return {};
}

void CQuellonDlg::ApplyMinimumSize() {
    const QWidget* frame = m_controls.Find(kIdLayoutFrame);
    if (frame == nullptr) {
        return;
    }
    // The frame's size as the whole window's: the menu bar is not counted, so
    // the smallest client area is the frame less the menu bar's height. The
    // status bar below the client area comes on top. Where the screen has
    // less room than that inside the window's frame, the room is the limit:
    // the panel then scrolls, and the status bar stays on the screen.
    QSize least = frame->size() + QSize(0, m_statusBar->sizeHint().height());
    const QRect available = AvailableArea(*this);
    if (available.isValid()) {
        least = least.boundedTo(available.size().shrunkBy(FrameMargins()));
    }
    setMinimumSize(least);
}

std::optional<CWindowPlacement> CQuellonDlg::Placement() const {
    if (!m_wasShown) {
        return std::nullopt;
    }
    const QRect normal = isMinimized() ? normalGeometry() : geometry();
    const QPoint corner = isMinimized() ? normalGeometry().topLeft() : pos();
    return CWindowPlacement{corner.x(), corner.y(), normal.width(), normal.height()};
}

void CQuellonDlg::RestorePlacement() {
    ApplyMinimumSize();
    if (const std::optional<CWindowPlacement>& saved = m_desktop.window) {
        resize(saved->width, saved->height);
        move(saved->x, saved->y);
    }
    FitToScreen();
}

void CQuellonDlg::FitToScreen() {
    const QRect available = AvailableArea(*this);
    if (!available.isValid()) {
        return;
    }
    ApplyMinimumSize();
    const QMargins frame = FrameMargins();
    const QSize room = available.size().shrunkBy(frame);
    const QSize fitted = size().boundedTo(room).expandedTo(minimumSize().boundedTo(room));
    if (fitted != size()) {
        resize(fitted);
    }
    // The whole frame on the screen: moved in from an edge it crosses.
    const QSize outer = fitted.grownBy(frame);
    QPoint corner = pos();
    corner.setX(std::clamp(corner.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - outer.width())));
    corner.setY(std::clamp(corner.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - outer.height())));
    if (corner != pos() && (m_desktop.window || isVisible())) {
        move(corner);
    }
}

void CQuellonDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // The window manager frames the window once it is shown, and moves it
    // for that: the first time the frame is known, the window is fitted
    // into the screen with it.
    if (m_wasShown && !m_fittedWithFrame && isVisible() && frameGeometry() != geometry()) {
        m_fittedWithFrame = true;
        QTimer::singleShot(0, this, &CQuellonDlg::FitToScreen);
    }
}

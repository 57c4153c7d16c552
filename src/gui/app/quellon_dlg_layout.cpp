// The main window's size rules: the event list follows the window, every
// other control keeps its place; the window never gets smaller than the
// hidden layout frame.
#include <QStyle>
#include <QWidget>

#include "gui/app/main_window_template.h"
#include "gui/app/quellon_dlg.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

// Room left between the list and the client area's right and bottom edges.
constexpr int kListMargin = 10;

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
    const QPoint topLeft = m_list->pos();
    m_list->resize(client.width() - topLeft.x() - kListMargin,
                   client.height() - topLeft.y() - kListMargin);
}

void CQuellonDlg::ApplyMinimumSize() {
    const QWidget* frame = m_controls.Find(kIdLayoutFrame);
    if (frame == nullptr) {
        return;
    }
    // The frame's size as the whole window's: the menu bar is not counted, so
    // the smallest client area is the frame less the menu bar's height.
    setMinimumSize(frame->size());
}

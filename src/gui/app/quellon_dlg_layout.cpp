// The list's area: one table of its panes, top to bottom, and one place
// that makes each pane with the feature that owns it. A pane says how it
// takes its room (above or below the list at its own height, or below the
// handle the user drags) and, where the View menu shows and hides it, its
// toggle and the flag of the settings file that keeps it. The window's
// other controls keep their places: the panel left of the list is laid out
// by the window's template.
#include <QMenu>
#include <QMenuBar>
#include <array>

#include "gui/app/list_area.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/app/quellon_dlg.h"
#include "gui/app/row_details.h"
#include "gui/view/details_pane.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/timeline_view.h"

namespace {

enum class EListPane { kTimeline, kList, kFindBar, kDetails };

struct CListPaneRow {
    EListPane pane;
    EPaneRoom room;
    // The View menu's toggle (0: none; the pane is shown otherwise) and the
    // flag that keeps whether it is shown.
    int viewCommand = 0;
    const char* viewText = nullptr;
    EDesktopView shownFlag = kDesktopViewCount;
};

constexpr auto kListPanes = std::to_array<CListPaneRow>({
    {EListPane::kTimeline, EPaneRoom::kAbove, kCmdViewTimeline,
     QT_TRANSLATE_NOOP("MainMenu", "&Timeline"), kViewTimeline},
    {EListPane::kList, EPaneRoom::kList},
    {EListPane::kFindBar, EPaneRoom::kBelow},
    {EListPane::kDetails, EPaneRoom::kSplit, kCmdViewDetails,
     QT_TRANSLATE_NOOP("MainMenu", "&Details"), kViewDetails},
});

}  // namespace

void CQuellonDlg::BuildListArea() {
    QMenu* viewMenu = MenuTitled(*m_menuBar, kViewMenuTitle);
    auto* views = Adopt(std::make_unique<CPaneViews>(m_listArea));
    for (const CListPaneRow& row : kListPanes) {
        QWidget* pane = nullptr;
        switch (row.pane) {
            case EListPane::kTimeline:
                m_timeline = Adopt(std::make_unique<CTimelineController>(*m_menuBar, m_list,
                                                                         m_statusBar, this, *this));
                pane = m_timeline->Strip();
                break;
            case EListPane::kList:
                pane = m_list;
                break;
            case EListPane::kFindBar:
                m_find = Adopt(std::make_unique<CFindController>(*m_menuBar, m_list, m_statusBar,
                                                                 this, *this));
                pane = m_find->Bar();
                break;
            case EListPane::kDetails:
                m_details = Adopt(std::make_unique<CRowDetails>(m_list, m_statusBar, this));
                pane = m_details->Pane();
                views->KeepHeightOf(pane);
                break;
        }
        m_listArea->AddPane(pane, row.room);
        if (row.viewCommand != 0) {
            views->AddToggle(viewMenu, pane, row.viewCommand, row.viewText, row.shownFlag);
        }
    }
}

CDetailsPane* CQuellonDlg::Details() const {
    return m_details->Pane();
}

#pragma once
// What the list's current row and selection show beside it: the details
// pane below the list (while it is shown), and the status bar's count of the
// selected rows.
#include "gui/app/window_feature.h"

class QWidget;
class CDetailsPane;
class CEventStatusBar;
class CListCntrlExt;

class CRowDetails final : public CWindowFeature {
    Q_OBJECT
  public:
    // The pane is the window's, in the window's font.
    CRowDetails(CListCntrlExt* list, CEventStatusBar* statusBar, QWidget* window);

    CDetailsPane* Pane() const { return m_pane; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowCurrentRow();

    CListCntrlExt* m_list;
    CDetailsPane* m_pane;
};

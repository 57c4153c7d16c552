#pragma once
// The list's area right of the panel: its panes in Qt's layouts, top to
// bottom in the order they are added to each room. The panes of their own
// height stand above and below the list, which takes what they leave; the
// split panes stand below a handle the user drags. A split pane is as tall
// as it asks while the list keeps half the room, or as tall as the user
// dragged it while the list keeps its least height; the window's growth goes
// to the list either way. A hidden pane takes no room, and no gap.
#include <QMargins>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

#include "core/session/desktop_settings.h"
#include "gui/app/window_feature.h"

class QAction;
class QMenu;
class QSplitter;
class QVBoxLayout;

enum class EPaneRoom {
    kAbove,  // above the list, as tall as it asks
    kList,   // the list: the room the others leave
    kBelow,  // between the list and the handle, as tall as it asks
    kSplit,  // below the handle, as tall as the user drags it
};

class CListArea final : public QWidget {
    Q_OBJECT
  public:
    // The margins keep the panes off the area's edges.
    CListArea(QWidget* parent, const QMargins& margins);

    void AddPane(QWidget* pane, EPaneRoom room);

    // A split pane's height as the user dragged it; none: as the pane asks.
    std::optional<int> SplitHeight(const QWidget* pane) const;
    void SetSplitHeight(QWidget* pane, std::optional<int> height);
    QSplitter* Splitter() const { return m_splitter; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class CPaneSplitter;
    void Relayout();
    // Gives the split panes their heights in the splitter's room now.
    void ArrangeSplit();
    void OnSplitterMoved(int index);

    QVBoxLayout* m_outer;
    QSplitter* m_splitter;
    QWidget* m_listPart;
    QVBoxLayout* m_listPartLayout;
    std::vector<QWidget*> m_belowPanes;
    std::vector<QWidget*> m_splitPanes;
    std::map<const QWidget*, int> m_draggedHeights;
};

// The View menu's toggles of the panes that have one, and what the
// settings file keeps of them: which are shown, and the height the user
// dragged the details to.
class CPaneViews final : public CWindowFeature {
    Q_OBJECT
  public:
    explicit CPaneViews(CListArea* area);

    // The toggle of the pane, added to the menu; the flag keeps its state.
    void AddToggle(QMenu* menu, QWidget* pane, int command, const char* text, EDesktopView flag);
    // The split pane whose dragged height the settings file keeps.
    void KeepHeightOf(QWidget* pane) { m_heightKept = pane; }

    void LoadSettings(const CDesktopSettings& settings) override;
    void SaveSettings(CDesktopSettings& settings) const override;

  private:
    struct CToggle {
        QAction* action;
        QWidget* pane;
        EDesktopView flag;
    };
    CListArea* m_area;
    std::vector<CToggle> m_toggles;
    QWidget* m_heightKept = nullptr;
};

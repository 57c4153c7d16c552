#include "gui/app/list_area.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/main_menu.h"

namespace {

// Room between the panes, and the handle's thickness.
constexpr int kPaneGap = 3;
// The list keeps at least this height when the window is small.
constexpr int kLeastListHeight = 80;

}  // namespace

// The splitter that arranges its split panes anew whenever its room changes.
class CPaneSplitter final : public QSplitter {
  public:
    explicit CPaneSplitter(CListArea* area) : QSplitter(Qt::Vertical, area), m_area(area) {}

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        m_area->ArrangeSplit();
    }

  private:
    CListArea* m_area;
};

CListArea::CListArea(QWidget* parent, const QMargins& margins)
    : QWidget(parent),
      m_outer(new QVBoxLayout(this)),
      m_splitter(new CPaneSplitter(this)),
      m_listPart(new QWidget(m_splitter)),
      m_listPartLayout(new QVBoxLayout(m_listPart)) {
    setObjectName(QStringLiteral("listArea"));
    m_outer->setContentsMargins(margins);
    m_outer->setSpacing(kPaneGap);
    m_outer->addWidget(m_splitter, 1);
    m_splitter->setObjectName(QStringLiteral("listSplitter"));
    m_splitter->setHandleWidth(kPaneGap);
    // Dragged to nothing, a pane would seem gone while its View item is on.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_listPart);
    m_splitter->setStretchFactor(0, 1);
    m_listPartLayout->setContentsMargins(0, 0, 0, 0);
    m_listPartLayout->setSpacing(kPaneGap);
    connect(m_splitter, &QSplitter::splitterMoved, this,
            [this](int, int index) { OnSplitterMoved(index); });
}

void CListArea::AddPane(QWidget* pane, EPaneRoom room) {
    switch (room) {
        case EPaneRoom::kAbove:
            pane->setSizePolicy(pane->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
            m_outer->insertWidget(m_outer->indexOf(m_splitter), pane);
            pane->installEventFilter(this);
            break;
        case EPaneRoom::kList:
            m_listPartLayout->insertWidget(0, pane, 1);
            break;
        case EPaneRoom::kBelow:
            pane->setSizePolicy(pane->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
            m_listPartLayout->addWidget(pane);
            // Their height counts in the split panes' room.
            m_belowPanes.push_back(pane);
            pane->installEventFilter(this);
            break;
        case EPaneRoom::kSplit:
            m_splitter->addWidget(pane);
            m_splitter->setStretchFactor(m_splitter->indexOf(pane), 0);
            m_splitPanes.push_back(pane);
            pane->installEventFilter(this);
            break;
    }
}

std::optional<int> CListArea::SplitHeight(const QWidget* pane) const {
    const auto dragged = m_draggedHeights.find(pane);
    return dragged != m_draggedHeights.end() ? std::optional(dragged->second) : std::nullopt;
}

void CListArea::SetSplitHeight(QWidget* pane, std::optional<int> height) {
    if (height) {
        m_draggedHeights[pane] = *height;
    } else {
        m_draggedHeights.erase(pane);
    }
    ArrangeSplit();
}

bool CListArea::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShowToParent || type == QEvent::HideToParent ||
        type == QEvent::LayoutRequest) {
        // Shown, hidden, or asking for another height (the find bar in two
        // rows): the panes are placed anew at once, as whoever showed the
        // pane may look at them next.
        Relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void CListArea::Relayout() {
    m_outer->invalidate();
    m_outer->activate();
    ArrangeSplit();
    m_listPartLayout->invalidate();
    m_listPartLayout->activate();
}

void CListArea::ArrangeSplit() {
    const int total = m_splitter->height();
    if (total <= 0) {
        return;
    }
    // The room of the list and the split panes: the panes below the list
    // keep their own height.
    int shared = total;
    for (const QWidget* pane : m_belowPanes) {
        if (!pane->isHidden()) {
            shared -= pane->sizeHint().height() + kPaneGap;
        }
    }
    QList<int> sizes;
    sizes.reserve(m_splitter->count());
    sizes.append(0);  // the list's part: what the split panes leave
    int used = 0;
    for (const QWidget* pane : m_splitPanes) {
        if (pane->isHidden()) {
            sizes.append(0);
            continue;
        }
        const std::optional<int> dragged = SplitHeight(pane);
        // As tall as it asks, the list keeps half the room (the gap
        // included); as tall as the user made it, the list keeps its least
        // height.
        const int wanted = dragged.value_or(pane->sizeHint().height());
        const int least =
            dragged ? kLeastListHeight + kPaneGap : std::max(kLeastListHeight, shared / 2);
        const int height = std::clamp(wanted, 0, std::max(0, shared - least - used));
        sizes.append(height);
        used += height + kPaneGap;
    }
    sizes[0] = std::max(0, total - used);
    if (sizes != m_splitter->sizes()) {
        m_splitter->setSizes(sizes);
    }
}

void CListArea::OnSplitterMoved(int index) {
    // The user drags the handle above a split pane: it keeps the height it
    // is shown at, where the list keeps its least height.
    if (QWidget* pane = m_splitter->widget(index); pane != nullptr && pane != m_listPart) {
        m_draggedHeights[pane] = m_splitter->sizes().at(index);
        ArrangeSplit();
        m_draggedHeights[pane] = m_splitter->sizes().at(index);
    }
}

CPaneViews::CPaneViews(CListArea* area) : m_area(area) {}

void CPaneViews::AddToggle(QMenu* menu, QWidget* pane, int command, const char* text,
                           EDesktopView flag) {
    QAction* action = menu->addAction(MenuText(text));
    action->setObjectName(QString::number(command));
    action->setCheckable(true);
    connect(action, &QAction::toggled, pane, &QWidget::setVisible);
    m_toggles.push_back({action, pane, flag});
}

void CPaneViews::LoadSettings(const CDesktopSettings& settings) {
    for (const CToggle& toggle : m_toggles) {
        const bool shown = settings.views[toggle.flag];
        toggle.action->setChecked(shown);
        toggle.pane->setVisible(shown);
    }
    if (m_heightKept != nullptr) {
        m_area->SetSplitHeight(m_heightKept, settings.detailsHeight);
    }
}

void CPaneViews::SaveSettings(CDesktopSettings& settings) const {
    for (const CToggle& toggle : m_toggles) {
        settings.views[toggle.flag] = toggle.action->isChecked();
    }
    if (m_heightKept != nullptr) {
        settings.detailsHeight = m_area->SplitHeight(m_heightKept);
    }
}

#pragma once
// The context menu of the event list's rows: Copy as Ctrl+C copies, the
// cell under the pointer, the filter panel set to the row's event code,
// address or task exactly as the user's own clicks and typing would set it
// (the window's own handlers, the list rebuilt once), and the row's time
// shown in the timeline. Where the panel cannot choose a row's address or
// task, the item says so and is disabled.
#include <QPointer>
#include <cstddef>
#include <cstdint>

#include "core/events/event_record.h"
#include "gui/app/window_feature.h"

class QMenu;
class QPoint;
class CListCntrlExt;
class CTimelineController;

class CRowMenu final : public CWindowFeature {
    Q_OBJECT
  public:
    // The filter panel as the row's items set it.
    class IPanelFilters {
      public:
        virtual void FilterOnEventCode(unsigned eventCode) = 0;
        virtual void FilterOnAddress(uint16_t address) = 0;
        virtual void FilterOnTask(uint8_t taskId) = 0;
        // Whether the panel has a choice that shows the row's own event.
        virtual bool CanFilterOnAddress(const CEventRecord& record) const = 0;
        virtual bool CanFilterOnTask(uint8_t taskId) const = 0;

      protected:
        ~IPanelFilters() = default;
    };

    // The menus are the window's.
    CRowMenu(CListCntrlExt* list, CTimelineController& timeline, IPanelFilters& filters,
             QWidget* window);

    // The menu of the row at that place of the list's viewport (none where
    // no row is), shown there.
    QMenu* Show(const QPoint& viewportPosition);

  private:
    void CopyCell(size_t row, size_t column);

    CListCntrlExt* m_list;
    CTimelineController& m_timeline;
    IPanelFilters& m_filters;
    QWidget* m_window;
    // The menu of the last right click lives on until the next one: an item
    // that rebuilds the list closes the menu while the item still runs.
    QPointer<QMenu> m_menu;
};

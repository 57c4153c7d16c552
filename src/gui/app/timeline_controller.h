#pragma once
// The timeline above the list and the time range it selects: the strip
// counts what the list shows over the whole history, a drag across it
// filters the list to a time range, a click and Edit -> Go to Time go to the
// row nearest a time, and a row's time can be shown in it.
#include <cstdint>
#include <optional>

#include "core/events/query.h"
#include "core/events/timeline_counts.h"
#include "gui/app/window_feature.h"
#include "gui/view/timeline_view.h"

class QAction;
class QMenuBar;
class QWidget;
class CEventStatusBar;
class CListCntrlExt;

class CTimelineController final : public CWindowFeature {
    Q_OBJECT
  public:
    class IHost {
      public:
        // Rebuilds the list under the window's query, which takes the time range.
        virtual void ApplyFilter() = 0;

      protected:
        ~IHost() = default;
    };

    // The strip and the dialogs it opens are the window's, in its font.
    CTimelineController(const QMenuBar& menuBar, CListCntrlExt* list, CEventStatusBar* statusBar,
                        QWidget* window, IHost& host);

    CTimelineStrip* Strip() const { return m_strip; }
    const std::optional<CTimeRange>& Range() const { return m_range; }
    // The list filtered to the time range (none: every time).
    void SetRange(std::optional<CTimeRange> range);
    // The time range as the query's bounds in station time.
    void Bound(CQuery& query) const;
    // The counts of the refresh's walk, in the strip and the status bar.
    void ShowCounts(CTimelineCounts counts);
    // Selects the row nearest the time (microseconds as MicrosecondsOf counts them).
    void GoToTime(int64_t micros);
    // Marks the row's time in the strip, which is shown for it.
    void ShowInTimeline(size_t row);

    void OnSourceChosen() override;
    void OnHistoryClosed() override;

  private:
    void OnGoToTime();

    CListCntrlExt* m_list;
    CEventStatusBar* m_statusBar;
    QWidget* m_window;
    IHost& m_host;
    CTimelineStrip* m_strip;
    // Where View -> Timeline is.
    const QMenuBar& m_menuBar;
    std::optional<CTimeRange> m_range;
};

#pragma once
// The status bar of the main window: how many events the list shows of the
// file's, how many of its rows are marked new (the info list's "new" is
// another count, of the refresh before), how many of them are Fatal, Error
// and Warn, how many rows are selected and the time span shown; while a
// load or a refresh runs, its step
// and progress (it is a progress sink beside the progress window). A line
// of its own carries short messages (a search that wrapped, a time that
// could not be gone to). Two parts stay for as long as what they tell
// lasts: the watch of a station (when it fetched, or since when the station
// has not answered) and a comparison with an earlier file (the new and the
// vanished events, the vanished ones a link to their list). Where the window
// is too narrow for every part, the counts that matter least give way (the
// span, the selected rows, the rows marked new, the severities, in this
// order) and their texts
// move into the tooltip of the shown count: the watch's and the
// comparison's lines, and a message, are never cut.
#include <QStatusBar>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/events/progress.h"
#include "core/events/timeline_counts.h"
#include "gui/view/timeline_view.h"

class QLabel;
class QProgressBar;

class CEventStatusBar final : public QStatusBar, public IProgressSink {
    Q_OBJECT
  public:
    explicit CEventStatusBar(QWidget* parent = nullptr);

    // The counts of the last refresh; the shown span from its oldest to its
    // newest row (none without rows).
    void ShowCounts(const CTimelineCounts& counts, const std::optional<CTimeRange>& shownSpan);
    void ShowSelected(size_t rows);
    // The rows the list highlights as new.
    void ShowMarkedNew(size_t rows);
    // Nothing loaded.
    void ShowEmpty();
    // The watch's state, with more in its tooltip; empty: no watch.
    void ShowWatch(const QString& text, const QString& tip = {});
    // A comparison's counts; VanishedLinkActivated when the user clicks the
    // vanished ones. Empty: none.
    void ShowComparison(const QString& text, const QString& tip = {});

    QLabel* WatchLabel() const { return m_watch; }
    QLabel* ComparisonLabel() const { return m_comparison; }

    QLabel* ShownLabel() const { return m_shown; }
    QLabel* SeverityLabel() const { return m_severity; }
    QLabel* SelectedLabel() const { return m_selected; }
    QLabel* MarkedNewLabel() const { return m_marked; }
    QLabel* SpanLabel() const { return m_span; }

    // The progress of a load or a refresh.
    void SetAccessText(const std::string& text) override;
    void SetDbSize(const std::string& text) override;
    void SetRecordCount(const std::string& text) override;
    void StartProgress(int64_t recordCount) override;
    void StepProgress() override;
    // The load has ended: the progress part goes away.
    void EndProgress();

  Q_SIGNALS:
    void VanishedLinkActivated();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowPosition();
    // Shows as many of the counts as fit beside the other parts.
    void FitParts();
    int WidthNeeded() const;

    QLabel* m_step;
    QProgressBar* m_bar;
    QLabel* m_shown;
    QLabel* m_marked;
    QLabel* m_severity;
    QLabel* m_selected;
    QLabel* m_span;
    QLabel* m_watch;
    QLabel* m_comparison;
    int64_t m_range = 0;
    int64_t m_position = 0;
    int64_t m_nextVisible = 0;
};

// "1,234,567": a count as the status bar writes it.
QString CountText(uint64_t count);

#pragma once
// The timeline above the event list: events per bucket of time over the span
// of the loaded history, stacked by severity (Fatal at the bottom, then
// Error, Warn and the rest), with an axis in station time whose buckets are
// readable spans (seconds to days) that fit the strip's width. Hovering
// shows a bucket's span and counts, a click asks for the list to go to that
// time, and a drag selects a time range of whole buckets. The counts come
// from the refresh's walk; a resize only makes new buckets of them.
#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/events/timeline_counts.h"
#include "gui/view/severity_colours.h"

class QLabel;
class QToolButton;

// A time range in microseconds as MicrosecondsOf counts them, both ends included.
struct CTimeRange {
    int64_t from = 0;
    int64_t to = 0;
    bool operator==(const CTimeRange&) const = default;
};

class CTimelineView final : public QWidget {
    Q_OBJECT
  public:
    explicit CTimelineView(QWidget* parent = nullptr);

    void SetCounts(CTimelineCounts counts);
    const CTimelineCounts& Counts() const { return m_counts; }
    void SetRange(std::optional<CTimeRange> range);
    // A mark at one time (Show in timeline); none removes it.
    void SetMarker(std::optional<int64_t> micros);
    // Where events may be missing (an archive's gaps): hatched bands.
    void SetGaps(std::vector<CTimeRange> gaps);
    const std::vector<CTimeRange>& Gaps() const { return m_gaps; }
    std::optional<int64_t> Marker() const { return m_marker; }

    // The buckets as drawn at the current width.
    const CTimelineBuckets& Buckets() const { return m_buckets; }
    // Where a time lies on the strip, and the time at a position.
    double XOfSeconds(double seconds) const;
    double SecondsAtX(double x) const;
    // The bucket under a position, if any.
    std::optional<size_t> BucketAtX(double x) const;
    // The bucket's span and counts, as the hover shows them.
    QString BucketText(size_t bucket) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    void TimeClicked(int64_t micros);
    void RangeSelected(CTimeRange range);
    void BucketsChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QRectF PlotArea() const;
    void MakeBuckets();
    void PaintAxis(QPainter& painter, const QRectF& plot) const;

    CTimelineCounts m_counts;
    CTimelineBuckets m_buckets;
    uint64_t m_tallest = 0;
    std::optional<CTimeRange> m_range;
    std::optional<int64_t> m_marker;
    std::vector<CTimeRange> m_gaps;
    std::optional<size_t> m_hovered;
    std::optional<double> m_pressX;
    std::optional<double> m_dragX;
    CSeverityColours m_colours;
};

// The strip: a line that names the bucket span and, while a time range
// filters the list, the range with a button that clears it; below it the
// timeline itself.
class CTimelineStrip final : public QWidget {
    Q_OBJECT
  public:
    explicit CTimelineStrip(QWidget* parent = nullptr);

    CTimelineView* View() const { return m_view; }
    void ShowRange(const std::optional<CTimeRange>& range);
    QLabel* RangeLabel() const { return m_rangeLabel; }
    QToolButton* ClearButton() const { return m_clear; }

  Q_SIGNALS:
    void RangeCleared();

  private:
    void ShowSpan();

    QLabel* m_spanLabel;
    QLabel* m_rangeLabel;
    QToolButton* m_clear;
    CTimelineView* m_view;
};

// "2013/09/17 17:10:45" of microseconds, as the list shows a time.
QString TimeText(int64_t micros);
// The text of a range as the strip shows it.
QString RangeText(const CTimeRange& range);

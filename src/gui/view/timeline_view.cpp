/*
 * Draws event counts over time as stacked bars above a time axis, and turns clicks and drags on
 * them into times and ranges. SetCounts and each resize regroup the counts into buckets that suit
 * the width, then announce it so that the strip can name the bucket's span. Painting maps time to
 * pixels with XOfSeconds, and the mouse handlers go back through SecondsAtX, so the two must stay
 * inverse. A finished drag is only reported: the lasting band appears once SetRange is called. The
 * strip puts a line with the span, the range and a clear button above the view.
 */
#include "gui/view/timeline_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/events/event_stats.h"
#include "core/events/station_time.h"
#include "gui/kit/qt_text.h"

namespace {

constexpr int kPlotHeight = 44;
constexpr int kAxisHeight = 15;
constexpr int kSideMargin = 4;
// A bucket is at least this wide, so a bar can be seen and pointed at.
constexpr double kLeastBucketPixels = 3.0;
// Labels of the axis stand at least this far apart.
constexpr double kLeastLabelPixels = 110.0;
// A press that moves less than this is a click, not a drag.
constexpr double kDragThreshold = 4.0;
// Buckets and the axis count in whole seconds, while ranges, gaps, the marker and the signals are
// in microseconds. Each crossing between them multiplies or divides by this.
constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kDay = 86400;

// The list's words for the priorities (its Prio column), and the rest.
const char* const kSeverityNames[kSeverityClassCount] = {
    QT_TRANSLATE_NOOP("CTimelineView", "Fatal"), QT_TRANSLATE_NOOP("CTimelineView", "Error"),
    QT_TRANSLATE_NOOP("CTimelineView", "Warn"), QT_TRANSLATE_NOOP("CTimelineView", "other")};

CStationTime TimeAtSeconds(int64_t seconds) {
    return StationTimeAt(seconds * kMicrosPerSecond);
}

}  // namespace

QString TimeText(int64_t micros) {
    return ToQString(ListTimeText(StationTimeAt(micros)));
}

QString RangeText(const CTimeRange& range) {
    return QCoreApplication::translate("CTimelineView", "Time range %1 \u2013 %2")
        .arg(TimeText(range.from), TimeText(range.to));
}

CTimelineView::CTimelineView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("timeline"));
    // Without tracking, moves arrive only while a button is held, and there would be no hover or
    // tooltip.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_colours = SeverityColoursFor(palette());
}

QSize CTimelineView::sizeHint() const {
    return {400, kPlotHeight + kAxisHeight};
}

QSize CTimelineView::minimumSizeHint() const {
    return {60, kPlotHeight + kAxisHeight};
}

void CTimelineView::SetCounts(CTimelineCounts counts) {
    m_counts = std::move(counts);
    // The index belongs to the old buckets; kept, it would shade an unrelated stretch of the new
    // ones.
    m_hovered.reset();
    MakeBuckets();
    update();
}

// Stores and repaints without emitting a signal, so a slot of RangeSelected can call it without
// starting a loop.
void CTimelineView::SetRange(std::optional<CTimeRange> range) {
    m_range = range;
    update();
}

void CTimelineView::SetGaps(std::vector<CTimeRange> gaps) {
    m_gaps = std::move(gaps);
    update();
}

void CTimelineView::SetMarker(std::optional<int64_t> micros) {
    m_marker = micros;
    update();
}

QRectF CTimelineView::PlotArea() const {
    // At least one pixel wide, since both mappings and the axis work with this width as a divisor:
    // a widget 5 wide would otherwise give 5 - 8 = -3.
    return QRectF(kSideMargin, 1, std::max(1, width() - 2 * kSideMargin), kPlotHeight - 2);
}

void CTimelineView::MakeBuckets() {
    // A widget 308 wide has a plot of 300 and asks for 300 / 3 = 100 buckets; a very narrow one
    // still asks for one.
    const auto fit = static_cast<size_t>(std::max(1.0, PlotArea().width() / kLeastBucketPixels));
    m_buckets = m_counts.Buckets(fit);
    m_tallest = 0;
    for (const CSeverityCounts& bucket : m_buckets.counts) {
        uint64_t total = 0;
        for (const uint64_t count : bucket) {
            total += count;
        }
        // The tallest whole stack, all severities together, sets the vertical scale in paintEvent.
        m_tallest = std::max(m_tallest, total);
    }
    Q_EMIT BucketsChanged();
}

double CTimelineView::XOfSeconds(double seconds) const {
    const QRectF plot = PlotArea();
    // With no buckets the span below would be zero and the division meaningless.
    if (m_buckets.counts.empty()) {
        return plot.left();
    }
    const double span =
        static_cast<double>(m_buckets.bucketSeconds) * static_cast<double>(m_buckets.counts.size());
    // Ten buckets of 60 s from second 1000 span 600 s; on a plot 300 wide starting at 4, second
    // 1300 lands at 4 + 300 / 600 * 300 = 154. Times outside the buckets are not clamped and land
    // outside the plot.
    return plot.left() +
           (seconds - static_cast<double>(m_buckets.firstBucket)) / span * plot.width();
}

double CTimelineView::SecondsAtX(double x) const {
    const QRectF plot = PlotArea();
    const double span =
        static_cast<double>(m_buckets.bucketSeconds) * static_cast<double>(m_buckets.counts.size());
    // The inverse of XOfSeconds: x 154 in a plot of 300 from 4, over 600 s from second 1000, gives
    // 1300. A point in the side margin gives a time a little outside the buckets.
    return static_cast<double>(m_buckets.firstBucket) + (x - plot.left()) / plot.width() * span;
}

std::optional<size_t> CTimelineView::BucketAtX(double x) const {
    if (m_buckets.counts.empty()) {
        return std::nullopt;
    }
    const double offset = SecondsAtX(x) - static_cast<double>(m_buckets.firstBucket);
    const auto bucket =
        static_cast<int64_t>(std::floor(offset / static_cast<double>(m_buckets.bucketSeconds)));
    // Points in the margins count for the nearest end bucket. The upper bound matters on the
    // plot's right edge too: with ten buckets of 60 s the offset there is 600, which divides to
    // 10, one past the last index.
    if (bucket < 0) {
        return 0;
    }
    return std::min(static_cast<size_t>(bucket), m_buckets.counts.size() - 1);
}

// The tooltip's text: the bucket's time, its total, and the severities that occur in it. The index
// must lie within the current buckets, as it is not checked here.
QString CTimelineView::BucketText(size_t bucket) const {
    const int64_t start =
        m_buckets.firstBucket + static_cast<int64_t>(bucket) * m_buckets.bucketSeconds;
    const CSeverityCounts& counts = m_buckets.counts[bucket];
    uint64_t total = 0;
    QStringList parts;
    for (size_t i = 0; i < kSeverityClassCount; ++i) {
        total += counts[i];
        if (counts[i] > 0) {
            parts << QStringLiteral("%1 %2").arg(tr(kSeverityNames[i])).arg(counts[i]);
        }
    }
    // The end shown is the bucket's last microsecond, so neighbouring buckets do not seem to share
    // a moment: an end at second 1260 becomes 1,259,999,999.
    const QString span = QStringLiteral("%1 \u2013 %2")
                             .arg(TimeText(start * kMicrosPerSecond),
                                  TimeText(m_buckets.BucketEnd(bucket) * kMicrosPerSecond - 1));
    const QString events = total == 1 ? tr("1 event") : tr("%1 events").arg(total);
    // An empty bucket has no parts, so the colon and the list are left out.
    return parts.isEmpty()
               ? span + u'\n' + events
               : span + u'\n' + events + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

void CTimelineView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // How many buckets fit depends on the width, so they are regrouped, which can also change the
    // span each one covers.
    MakeBuckets();
}

void CTimelineView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The colours are worked out from the palette once and kept, so a switch between light and
        // dark must renew them.
        m_colours = SeverityColoursFor(palette());
        update();
    }
}

void CTimelineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    const QRectF plot = PlotArea();
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(QPointF(plot.left(), plot.bottom() + 0.5),
                     QPointF(plot.right(), plot.bottom() + 0.5));
    // Leaves before the axis as well: PaintAxis takes the bucket count minus one, which would wrap
    // around at zero.
    if (m_buckets.counts.empty()) {
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(plot, Qt::AlignCenter, tr("No events"));
        return;
    }

    const double bucketWidth = plot.width() / static_cast<double>(m_buckets.counts.size());
    // Pixels per event, so that the tallest stack fills the plot: 84 events on a height of 42 give
    // 0.5. Buckets that are all zero give a scale of 0 instead of a division by zero.
    const double scale = m_tallest > 0 ? plot.height() / static_cast<double>(m_tallest) : 0.0;
    for (size_t i = 0; i < m_buckets.counts.size(); ++i) {
        const double left = plot.left() + static_cast<double>(i) * bucketWidth;
        // Bars are parted by one pixel only where there is room: a bucket 4 wide gets a bar of 3,
        // and one 3 wide keeps all 3 and touches its neighbour.
        const double barWidth = std::max(1.0, bucketWidth - (bucketWidth >= 4 ? 1.0 : 0.0));
        // The stack grows upwards from here in severity order, so the most severe events sit on
        // the base line, where their heights compare best.
        double bottom = plot.bottom();
        for (size_t severity = 0; severity < kSeverityClassCount; ++severity) {
            const uint64_t count = m_buckets.counts[i][severity];
            if (count == 0) {
                continue;
            }
            // A single event stays visible beside ten thousand.
            const double height = std::max(1.0, static_cast<double>(count) * scale);
            painter.fillRect(QRectF(left, bottom - height, barWidth, height),
                             m_colours.fill[severity]);
            bottom -= height;
        }
    }

    // Where events may be missing: hatched, at least a few pixels wide.
    const bool dark = colours.color(QPalette::Base).lightness() < 128;
    const QColor gapColour = dark ? QColor(0xFF, 0x8A, 0x65) : QColor(0xC6, 0x28, 0x28);
    for (const CTimeRange& gap : m_gaps) {
        const double x1 = XOfSeconds(static_cast<double>(gap.from) / kMicrosPerSecond);
        const double x2 =
            std::max(x1 + 3, XOfSeconds(static_cast<double>(gap.to) / kMicrosPerSecond));
        const QRectF hatched(x1, plot.top(), x2 - x1, plot.height());
        painter.fillRect(hatched, QBrush(gapColour, Qt::BDiagPattern));
        painter.setPen(gapColour);
        painter.drawLine(QPointF(x1, plot.top()), QPointF(x1, plot.bottom()));
        painter.drawLine(QPointF(x2, plot.top()), QPointF(x2, plot.bottom()));
    }

    // The overlays come after the bars and are translucent, so the counts stay visible through
    // them.
    QColor band = colours.color(QPalette::Highlight);
    band.setAlphaF(0.28f);
    // Takes its edges in either order, because a drag may run to the left.
    const auto paintBand = [&](double x1, double x2) {
        painter.fillRect(QRectF(std::min(x1, x2), plot.top(), std::abs(x2 - x1), plot.height()),
                         band);
    };
    if (m_range) {
        const double x1 = XOfSeconds(static_cast<double>(m_range->from) / kMicrosPerSecond);
        // The range includes its last microsecond, so its right edge is one further: a range to
        // 1,259,999,999 is drawn up to second 1260, exactly on the bucket's border.
        const double x2 = XOfSeconds(static_cast<double>(m_range->to + 1) / kMicrosPerSecond);
        paintBand(x1, std::max(x2, x1 + 1));
        painter.setPen(colours.color(QPalette::Highlight));
        painter.drawLine(QPointF(x1, plot.top()), QPointF(x1, plot.bottom()));
        painter.drawLine(QPointF(x2, plot.top()), QPointF(x2, plot.bottom()));
    }
    // While dragging, the band follows the pointer itself; it is widened to whole buckets only on
    // release.
    if (m_pressX && m_dragX) {
        paintBand(*m_pressX, *m_dragX);
    }
    if (m_hovered && !m_dragX) {
        QColor hover = colours.color(QPalette::Text);
        hover.setAlphaF(0.12f);
        painter.fillRect(QRectF(plot.left() + static_cast<double>(*m_hovered) * bucketWidth,
                                plot.top(), std::max(1.0, bucketWidth), plot.height()),
                         hover);
    }
    if (m_marker) {
        const double x = XOfSeconds(static_cast<double>(*m_marker) / kMicrosPerSecond);
        painter.setPen(QPen(colours.color(QPalette::Text), 2));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    PaintAxis(painter, plot);
}

void CTimelineView::PaintAxis(QPainter& painter, const QRectF& plot) const {
    // A label step of whole buckets, a readable span itself, far enough
    // apart for the labels.
    const double secondsPerPixel = static_cast<double>(m_buckets.bucketSeconds) *
                                   static_cast<double>(m_buckets.counts.size()) / plot.width();
    // The seconds a label's room covers: 600 s on 300 pixels are 2 s per pixel, so 110 pixels need
    // 220 s. The lower bound of 1 in the next call keeps its second argument from going below
    // zero.
    const auto wanted = static_cast<int64_t>(std::ceil(secondsPerPixel * kLeastLabelPixels));
    const int64_t step =
        ChooseBucketSpan(0, std::max<int64_t>(wanted, 1) - 1, 1, m_buckets.bucketSeconds);
    const int64_t end = m_buckets.BucketEnd(m_buckets.counts.size() - 1);
    painter.setPen(palette().color(QPalette::Text));
    QFont font = painter.font();
    // A font set in pixels reports a point size of -1, which the lower bound turns into 6.
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.9));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    std::optional<CStationTime> previous;
    // Starting from a step's own start puts the labels on round times rather than on the first
    // bucket's. That start may lie left of the plot, and is then skipped.
    for (int64_t tick = BucketStart(m_buckets.firstBucket, step); tick <= end; tick += step) {
        if (tick < m_buckets.firstBucket) {
            continue;
        }
        const double x = XOfSeconds(static_cast<double>(tick));
        const CStationTime time = TimeAtSeconds(tick);
        const QString text = ToQString(ListTimeText(time));
        // The date where it changes (and at the first label), the time of
        // day where the step is shorter than a day.
        const bool newDay = !previous || previous->year != time.year ||
                            previous->month != time.month || previous->day != time.day;
        // The labels are cut from the list's text by position: the date is taken from the first
        // ten characters, the year is dropped by starting at 5, and the time of day starts at 11.
        // A change to the format of ListTimeText must be followed here. Steps of whole minutes
        // leave out the seconds, so 14 characters become 11 and 8 become 5.
        QString label;
        if (step % kDay == 0) {
            label = text.left(10);
        } else if (newDay) {
            label = text.mid(5, step % 60 == 0 ? 11 : 14);
        } else {
            label = text.mid(11, step % 60 == 0 ? 5 : 8);
        }
        // Set only for labelled ticks; the skipped ones before the plot leave it empty, so the
        // first visible label gets its date.
        previous = time;
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        const double width = metrics.horizontalAdvance(label);
        const double left = std::clamp(x + 2, 0.0, static_cast<double>(this->width()) - width);
        painter.drawText(QPointF(left, plot.bottom() + 3 + metrics.ascent()), label);
    }
}

void CTimelineView::mousePressEvent(QMouseEvent* event) {
    // Over an empty timeline no press is recorded, so the release that follows selects nothing.
    if (event->button() == Qt::LeftButton && !m_buckets.counts.empty()) {
        m_pressX = event->position().x();
        m_dragX.reset();
    }
    QWidget::mousePressEvent(event);
}

void CTimelineView::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x();
    if (m_pressX && (event->buttons() & Qt::LeftButton)) {
        // Once begun, a drag stays one even if the pointer comes back: pressed at 100, a move to
        // 103 is still a click, 104 starts a drag, and a return to 101 keeps it.
        if (m_dragX || std::abs(x - *m_pressX) >= kDragThreshold) {
            // Moves go on arriving outside the widget while the button is held; clamping lets such
            // a drag reach the first or last bucket.
            m_dragX = std::clamp(x, PlotArea().left(), PlotArea().right());
            update();
        }
        // Hover and tooltip rest while the button is down.
        return;
    }
    const std::optional<size_t> bucket = BucketAtX(x);
    // Repaints only when the pointer enters another bucket, while the tooltip below is renewed
    // with every move.
    if (bucket != m_hovered) {
        m_hovered = bucket;
        update();
    }
    if (bucket) {
        QToolTip::showText(event->globalPosition().toPoint(), BucketText(*bucket), this);
    }
}

void CTimelineView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressX) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const double pressX = *m_pressX;
    const std::optional<double> dragX = m_dragX;
    // The press is copied and cleared before a signal goes out, so a slot that calls back into the
    // view finds no drag in progress.
    m_pressX.reset();
    m_dragX.reset();
    update();
    if (!dragX) {
        // A click is not rounded to a bucket: it reports the time under the pointer at release, so
        // x 154 in the example of XOfSeconds gives 1,300,000,000.
        const double seconds = SecondsAtX(event->position().x());
        Q_EMIT TimeClicked(static_cast<int64_t>(std::llround(seconds * kMicrosPerSecond)));
        return;
    }
    // Whole buckets from the one the drag began in to the one it ended in.
    const size_t first = *BucketAtX(std::min(pressX, *dragX));
    const size_t last = *BucketAtX(std::max(pressX, *dragX));
    const int64_t from =
        (m_buckets.firstBucket + static_cast<int64_t>(first) * m_buckets.bucketSeconds) *
        kMicrosPerSecond;
    // Both ends are included, hence the - 1. With 60 s buckets from second 1000, a drag from
    // bucket 2 to bucket 4 starts at 1120 s and ends one microsecond before 1300 s.
    const int64_t to = m_buckets.BucketEnd(last) * kMicrosPerSecond - 1;
    Q_EMIT RangeSelected({from, to});
}

void CTimelineView::leaveEvent(QEvent* event) {
    // No moves arrive once the pointer is outside, so the last bucket would otherwise stay shaded.
    m_hovered.reset();
    update();
    QWidget::leaveEvent(event);
}

CTimelineStrip::CTimelineStrip(QWidget* parent)
    : QWidget(parent),
      m_spanLabel(new QLabel(this)),
      m_rangeLabel(new QLabel(this)),
      m_clear(new QToolButton(this)),
      m_view(new CTimelineView(this)) {
    setObjectName(QStringLiteral("timelineStrip"));
    m_spanLabel->setObjectName(QStringLiteral("timelineSpan"));
    m_rangeLabel->setObjectName(QStringLiteral("timeRange"));
    m_clear->setObjectName(QStringLiteral("timeRangeClear"));
    m_clear->setText(tr("Clear"));
    m_clear->setToolTip(tr("Show every time again"));
    m_clear->setAutoRaise(true);
    m_spanLabel->setToolTip(
        tr("Drag across the timeline to show only that time; click to go to a time"));
    // The line is as tall with the range and its button as without them, so
    // a range set never takes its height from the timeline's axis.
    m_spanLabel->setMinimumHeight(
        std::max(m_clear->sizeHint().height(), m_rangeLabel->sizeHint().height()));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    header->addWidget(m_spanLabel);
    header->addStretch(1);
    header->addWidget(m_rangeLabel);
    header->addWidget(m_clear);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_view);
    // Puts the line into its first state: range and button hidden, and a text for the span before
    // any buckets have been announced.
    ShowRange(std::nullopt);
    // The button only passes the wish on; the range stays on show until ShowRange is called
    // without one.
    connect(m_clear, &QToolButton::clicked, this, &CTimelineStrip::RangeCleared);
    connect(m_view, &CTimelineView::BucketsChanged, this, &CTimelineStrip::ShowSpan);
}

// Sets the view's band and the line's text together, so a range should be shown through here
// rather than on the view alone.
void CTimelineStrip::ShowRange(const std::optional<CTimeRange>& range) {
    m_view->SetRange(range);
    m_rangeLabel->setVisible(range.has_value());
    m_clear->setVisible(range.has_value());
    m_rangeLabel->setText(range ? RangeText(*range) : QString());
    ShowSpan();
}

void CTimelineStrip::ShowSpan() {
    // Read back from the view each time, as the span follows from the width as well as from the
    // counts. It is used only when there are buckets.
    const CTimelineBuckets& buckets = m_view->Buckets();
    m_spanLabel->setText(
        buckets.counts.empty()
            ? tr("Timeline")
            : tr("Events per %1").arg(ToQString(BucketSpanText(buckets.bucketSeconds))));
}

/*
 * Lays out labels and a progress bar in a status bar and hides some of the counts when the window
 * is too narrow. The methods that change a text or show a part call FitParts, which measures the
 * parts with WidthNeeded and decides anew which counts stay, so what is shown depends only on the
 * present texts and width. Progress runs from StartProgress through StepProgress, once for each
 * step, to EndProgress. These share m_range, m_position and m_nextVisible, so that the bar is
 * redrawn only when its value changes.
 */
#include "gui/view/event_status_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <algorithm>
#include <limits>

#include "gui/kit/core_texts.h"
#include "gui/kit/qt_text.h"

namespace {

// Steps of the bar: a hundred are plenty for a status bar.
constexpr int64_t kBarSteps = 100;
// What the status bar's layout puts around and between its parts, taken a
// little wide: a count that gives way a few pixels early costs nothing.
constexpr int kPartGap = 10;
constexpr int kBarMargins = 24;

QLabel* NamedLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

QString CountText(uint64_t count) {
    QString digits = QString::number(count);
    // Commas go in from the right, so that an insertion never shifts a place still to come:
    // "1234567" gets one at 4, then one at 1. With three digits or fewer the loop does not run.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, u',');
    }
    return digits;
}

CEventStatusBar::CEventStatusBar(QWidget* parent)
    : QStatusBar(parent),
      m_step(NamedLabel(this, "statusStep")),
      m_bar(new QProgressBar(this)),
      m_shown(NamedLabel(this, "statusShown")),
      m_marked(NamedLabel(this, "statusMarkedNew")),
      m_severity(NamedLabel(this, "statusSeverity")),
      m_selected(NamedLabel(this, "statusSelected")),
      m_span(NamedLabel(this, "statusSpan")),
      m_watch(NamedLabel(this, "statusWatch")),
      m_comparison(NamedLabel(this, "statusComparison")) {
    setObjectName(QStringLiteral("statusBar"));
    setSizeGripEnabled(false);
    m_bar->setObjectName(QStringLiteral("statusProgress"));
    m_bar->setMaximumWidth(160);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, static_cast<int>(kBarSteps));
    addWidget(m_step);
    addWidget(m_bar);
    addWidget(m_watch);
    addWidget(m_comparison);
    // The link in the comparison's text is an anchor, so the text given to ShowComparison is read
    // as HTML, and a literal "<" in it has to be escaped.
    m_comparison->setTextFormat(Qt::RichText);
    connect(m_comparison, &QLabel::linkActivated, this,
            [this](const QString&) { Q_EMIT VanishedLinkActivated(); });
    // Permanent widgets stand on the right and are not covered by a message, which is why
    // WidthNeeded counts them in both of its cases.
    addPermanentWidget(m_shown);
    addPermanentWidget(m_marked);
    m_marked->setToolTip(
        tr("The rows highlighted as new: events that arrived since the load before "
           "of the same source, or that the file compared with does not hold.\n"
           "The info list's \"new\" counts the rows the last refresh listed more "
           "than the refresh before, whatever its filter."));
    addPermanentWidget(m_severity);
    addPermanentWidget(m_selected);
    addPermanentWidget(m_span);
    // Clear of the window's edge.
    m_span->setContentsMargins(0, 0, 8, 0);
    m_step->hide();
    m_bar->hide();
    m_watch->hide();
    m_comparison->hide();
    // A message that comes or goes changes what takes up the left side, so the counts are fitted
    // again each time.
    connect(this, &QStatusBar::messageChanged, this, [this] { FitParts(); });
    ShowEmpty();
}

void CEventStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    FitParts();
}

// Adds up the size hints of the parts not hidden, with a gap for each. A message 200 pixels wide
// beside a shown count of 150 needs 24 + 210 + 160 = 394. It asks isHidden, not isVisible, so it
// also works before the window is on screen.
int CEventStatusBar::WidthNeeded() const {
    int needed = kBarMargins;
    if (const QString message = currentMessage(); !message.isEmpty()) {
        // A message covers the parts on the left while it lasts.
        needed += fontMetrics().horizontalAdvance(message) + kPartGap;
    } else {
        const QWidget* const left[] = {m_step, m_bar, m_watch, m_comparison};
        for (const QWidget* part : left) {
            if (!part->isHidden()) {
                needed += part->sizeHint().width() + kPartGap;
            }
        }
    }
    for (const QLabel* count : {m_shown, m_marked, m_severity, m_selected, m_span}) {
        if (!count->isHidden()) {
            needed += count->sizeHint().width() + kPartGap;
        }
    }
    return needed;
}

void CEventStatusBar::FitParts() {
    // The order here is the order of giving way. m_shown is not in it: it stays and carries the
    // texts of the others.
    QLabel* const givingWay[] = {m_span, m_selected, m_marked, m_severity};
    for (QLabel* count : givingWay) {
        // Every count with a text comes back first, which undoes the hiding of an earlier call.
        // Without this a count would stay away after the window grew.
        count->setVisible(!count->text().isEmpty());
    }
    QStringList moved;
    for (QLabel* count : givingWay) {
        // Measured again on each pass, since each count hidden makes the need smaller.
        if (WidthNeeded() <= width()) {
            break;
        }
        if (!count->isHidden()) {
            count->hide();
            // Prepending turns the order of hiding round: with the span and then the selected rows
            // hidden, the tooltip lists the selected rows above the span.
            moved.prepend(count->text());
        }
    }
    // With nothing moved the joined text is empty, which also clears an earlier tooltip.
    m_shown->setToolTip(moved.join(u'\n'));
}

void CEventStatusBar::ShowWatch(const QString& text, const QString& tip) {
    m_watch->setText(text);
    m_watch->setToolTip(tip);
    m_watch->setVisible(!text.isEmpty());
    FitParts();
}

void CEventStatusBar::ShowComparison(const QString& text, const QString& tip) {
    m_comparison->setText(text);
    m_comparison->setToolTip(tip);
    m_comparison->setVisible(!text.isEmpty());
    FitParts();
}

void CEventStatusBar::ShowEmpty() {
    m_shown->setText(tr("No events loaded"));
    // An empty text is what hides a count: FitParts shows only those that have one.
    m_marked->clear();
    m_severity->clear();
    m_selected->clear();
    m_span->clear();
    FitParts();
}

void CEventStatusBar::ShowCounts(const CTimelineCounts& counts,
                                 const std::optional<CTimeRange>& shownSpan) {
    m_shown->setText(
        tr("%1 of %2 events shown").arg(CountText(counts.ShownTotal()), CountText(counts.entries)));
    m_severity->setText(tr("Fatal %1  Error %2  Warn %3")
                            .arg(CountText(counts.shown[kSeverityFatal]),
                                 CountText(counts.shown[kSeverityError]),
                                 CountText(counts.shown[kSeverityWarn])));
    // Without a span the text is empty, and FitParts hides the label.
    m_span->setText(
        shownSpan
            ? QStringLiteral("%1 \u2013 %2").arg(TimeText(shownSpan->from), TimeText(shownSpan->to))
            : QString());
    FitParts();
}

void CEventStatusBar::ShowSelected(size_t rows) {
    m_selected->setText(rows == 1 ? tr("1 row selected")
                                  : tr("%1 rows selected").arg(CountText(rows)));
    FitParts();
}

void CEventStatusBar::ShowMarkedNew(size_t rows) {
    m_marked->setText(rows == 1 ? tr("1 row marked new")
                                : tr("%1 rows marked new").arg(CountText(rows)));
    FitParts();
}

void CEventStatusBar::SetAccessText(const std::string& text) {
    m_step->setText(LoadStepText(text));
    m_step->show();
    FitParts();
    // Drawn at once, without waiting for the next return to the event loop.
    m_step->repaint();
}

// The bar has no part for the texts of these two sink calls.
void CEventStatusBar::SetDbSize(const std::string&) {}

void CEventStatusBar::SetRecordCount(const std::string&) {}

void CEventStatusBar::StartProgress(int64_t recordCount) {
    // A negative count is taken as zero, which ShowPosition handles as an unknown length.
    m_range = std::max<int64_t>(recordCount, 0);
    m_position = 0;
    m_nextVisible = 0;
    m_bar->show();
    FitParts();
    ShowPosition();
}

void CEventStatusBar::StepProgress() {
    // Most steps move the bar by less than a step: they cost one compare.
    if (++m_position >= m_nextVisible) {
        ShowPosition();
    }
}

void CEventStatusBar::ShowPosition() {
    // Keeps the division below from a zero range. The bar stays at 0, and the far limit keeps the
    // following steps from coming here again.
    if (m_range <= 0) {
        m_bar->setValue(0);
        m_nextVisible = std::numeric_limits<int64_t>::max();
        return;
    }
    // The position is capped, so more steps than announced leave the bar full.
    const int64_t shown = std::min(m_position, m_range) * kBarSteps / m_range;
    m_bar->setValue(static_cast<int>(shown));
    m_bar->repaint();
    // The first position that gives the next value, rounded up. With a range of 250 the value 0
    // gives (250 + 99) / 100 = 3: position 2 still gives 0, position 3 gives 1. A full bar needs
    // no more drawing.
    m_nextVisible = shown >= kBarSteps ? std::numeric_limits<int64_t>::max()
                                       : ((shown + 1) * m_range + kBarSteps - 1) / kBarSteps;
}

void CEventStatusBar::EndProgress() {
    m_step->hide();
    m_bar->hide();
    // A step that still arrives after the end meets the zero range and does not divide by it.
    m_range = 0;
    FitParts();
}

#include "gui/view/event_status_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <limits>

#include "gui/kit/qt_text.h"

namespace {

// Steps of the bar: a hundred are plenty for a status bar.
constexpr int64_t kBarSteps = 100;

QLabel* NamedLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

QString CountText(uint64_t count) {
    QString digits = QString::number(count);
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
      m_severity(NamedLabel(this, "statusSeverity")),
      m_selected(NamedLabel(this, "statusSelected")),
      m_span(NamedLabel(this, "statusSpan")) {
    setObjectName(QStringLiteral("statusBar"));
    setSizeGripEnabled(false);
    m_bar->setObjectName(QStringLiteral("statusProgress"));
    m_bar->setMaximumWidth(160);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, static_cast<int>(kBarSteps));
    addWidget(m_step);
    addWidget(m_bar);
    addPermanentWidget(m_shown);
    addPermanentWidget(m_severity);
    addPermanentWidget(m_selected);
    addPermanentWidget(m_span);
    // Clear of the window's edge.
    m_span->setContentsMargins(0, 0, 8, 0);
    m_step->hide();
    m_bar->hide();
    ShowEmpty();
}

void CEventStatusBar::ShowEmpty() {
    m_shown->setText(QStringLiteral("No events loaded"));
    m_severity->clear();
    m_selected->clear();
    m_span->clear();
}

void CEventStatusBar::ShowCounts(const CTimelineCounts& counts,
                                 const std::optional<CTimeRange>& shownSpan) {
    m_shown->setText(QStringLiteral("%1 of %2 events shown")
                         .arg(CountText(counts.ShownTotal()), CountText(counts.entries)));
    m_severity->setText(QStringLiteral("Fatal %1  Error %2  Warn %3")
                            .arg(CountText(counts.shown[kSeverityFatal]),
                                 CountText(counts.shown[kSeverityError]),
                                 CountText(counts.shown[kSeverityWarn])));
    m_span->setText(
        shownSpan
            ? QStringLiteral("%1 \u2013 %2").arg(TimeText(shownSpan->from), TimeText(shownSpan->to))
            : QString());
}

void CEventStatusBar::ShowSelected(size_t rows) {
    m_selected->setText(rows == 1 ? QStringLiteral("1 row selected")
                                  : QStringLiteral("%1 rows selected").arg(CountText(rows)));
}

void CEventStatusBar::SetAccessText(const std::string& text) {
    m_step->setText(ToQString(text));
    m_step->show();
    m_step->repaint();
}

void CEventStatusBar::SetDbSize(const std::string&) {}

void CEventStatusBar::SetRecordCount(const std::string&) {}

void CEventStatusBar::StartProgress(int64_t recordCount) {
    m_range = std::max<int64_t>(recordCount, 0);
    m_position = 0;
    m_nextVisible = 0;
    m_bar->show();
    ShowPosition();
}

void CEventStatusBar::StepProgress() {
    // Most steps move the bar by less than a step: they cost one compare.
    if (++m_position >= m_nextVisible) {
        ShowPosition();
    }
}

void CEventStatusBar::ShowPosition() {
    if (m_range <= 0) {
        m_bar->setValue(0);
        m_nextVisible = std::numeric_limits<int64_t>::max();
        return;
    }
    const int64_t shown = std::min(m_position, m_range) * kBarSteps / m_range;
    m_bar->setValue(static_cast<int>(shown));
    m_bar->repaint();
    m_nextVisible = shown >= kBarSteps ? std::numeric_limits<int64_t>::max()
                                       : ((shown + 1) * m_range + kBarSteps - 1) / kBarSteps;
}

void CEventStatusBar::EndProgress() {
    m_step->hide();
    m_bar->hide();
    m_range = 0;
}

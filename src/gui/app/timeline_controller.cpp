/*
 * Holds the selected time range and ties the timeline strip to the list, the status bar and the Go
 * to Time command. A drag in the strip, or clearing its range, goes through SetRange, which stores
 * the range and has the host rebuild the list; Bound is how the range gets into a query, and
 * ShowCounts takes the counts that follow. Ranges and markers are in microseconds, while the
 * counts give their first and last time in seconds.
 */
#include "gui/app/timeline_controller.h"

#include <QAction>
#include <QMenuBar>

#include "core/events/row_search.h"
#include "core/events/station_time.h"
#include "gui/app/go_to_time_dlg.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int kNoteMs = 4000;

int64_t RowMicros(const CEventList& rows, size_t row) {
    return MicrosecondsOf(StationTimeOf(rows.RecordAt(row)));
}

}  // namespace

CTimelineController::CTimelineController(const QMenuBar& menuBar, CListCntrlExt* list,
                                         CEventStatusBar* statusBar, QWidget* window, IHost& host)
    : m_list(list),
      m_statusBar(statusBar),
      m_window(window),
      m_host(host),
      m_strip(new CTimelineStrip(window)),
      m_menuBar(menuBar) {
    connect(MenuCommand(menuBar, kCmdGoToTime), &QAction::triggered, this,
            &CTimelineController::OnGoToTime);
    connect(m_strip->View(), &CTimelineView::TimeClicked, this, &CTimelineController::GoToTime);
    connect(m_strip->View(), &CTimelineView::RangeSelected, this,
            [this](CTimeRange range) { SetRange(range); });
    connect(m_strip, &CTimelineStrip::RangeCleared, this, [this] { SetRange(std::nullopt); });
}

// With a range set, both bounds of the query are overwritten; with none, the query keeps the
// bounds it came with.
void CTimelineController::Bound(CQuery& query) const {
    if (m_range) {
        query.since = CTimeBound{StationTimeAt(m_range->from), std::nullopt};
        query.until = CTimeBound{StationTimeAt(m_range->to), std::nullopt};
    }
}

void CTimelineController::ShowCounts(CTimelineCounts counts) {
    std::optional<CTimeRange> shown;
    // Both ends are needed, or no range is shown. Seconds 10 and 12 become 10,000,000 and
    // 12,000,000 microseconds.
    if (counts.shownFirstSecond && counts.shownLastSecond) {
        shown = CTimeRange{*counts.shownFirstSecond * kMicrosPerSecond,
                           *counts.shownLastSecond * kMicrosPerSecond};
    }
    m_statusBar->ShowCounts(counts, shown);
    // The selection count and the marker belong to the rows before the refresh, so both are
    // cleared.
    m_statusBar->ShowSelected(0);
    m_strip->View()->SetMarker(std::nullopt);
    // The counts are moved away here, so this has to stay behind the status bar's use of them.
    m_strip->View()->SetCounts(std::move(counts));
}

void CTimelineController::SetRange(std::optional<CTimeRange> range) {
    // Stored before ApplyFilter, because the host's query takes the range from here while the list
    // is rebuilt.
    m_range = range;
    m_strip->ShowRange(range);
    m_host.ApplyFilter();
}

// Drops the range without calling ApplyFilter, unlike SetRange.
void CTimelineController::OnSourceChosen() {
    // A time range of another history means nothing for this one.
    m_range.reset();
    m_strip->ShowRange(std::nullopt);
}

void CTimelineController::OnHistoryClosed() {
    OnSourceChosen();
    m_strip->View()->SetCounts({});
}

void CTimelineController::GoToTime(int64_t micros) {
    const std::optional<size_t> row = NearestRowToTime(m_list->Rows(), micros);
    if (!row) {
        m_statusBar->showMessage(tr("No rows to go to"), kNoteMs);
        return;
    }
    m_list->SelectRow(*row);
    m_list->setFocus(Qt::OtherFocusReason);
}

void CTimelineController::OnGoToTime() {
    const CEventList& rows = m_list->Rows();
    if (rows.IsEmpty()) {
        m_statusBar->showMessage(tr("No rows to go to"), kNoteMs);
        return;
    }
    // With no current row the first one is proposed; the check for an empty list above makes row 0
    // valid.
    const size_t proposed = m_list->CurrentRow().value_or(0);
    CGoToTimeDlg dialog(ToQString(ListTimeText(StationTimeOf(rows.RecordAt(proposed)))),
                        StationTimeOf(rows.RecordAt(0)), m_window);
    if (dialog.exec() == QDialog::Accepted && dialog.Time()) {
        GoToTime(*dialog.Time());
    }
}

void CTimelineController::ShowInTimeline(size_t row) {
    // The row menu captures its row number when it opens, and the list may have become shorter by
    // the time the item runs.
    if (row >= m_list->Rows().RowCount()) {
        return;
    }
    // Goes through the menu command rather than the strip itself, so that the check mark agrees
    // with what is shown.
    if (QAction* shown = MenuCommand(m_menuBar, kCmdViewTimeline); !shown->isChecked()) {
        shown->setChecked(true);
    }
    m_strip->View()->SetMarker(RowMicros(m_list->Rows(), row));
}

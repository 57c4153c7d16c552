// The timeline, its time range and Go to time; the details pane and the
// status bar that follow the current row and the selection.
#include <QAction>

#include "core/config/path.h"
#include "core/events/row_search.h"
#include "core/events/station_time.h"
#include "core/text/cp1252.h"
#include "core/view/save_event_file.h"
#include "gui/app/go_to_time_dlg.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/qt_text.h"
#include "gui/view/details_pane.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/timeline_view.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int kNoteMs = 4000;

int64_t RowMicros(const CEventList& rows, size_t row) {
    return MicrosecondsOf(StationTimeOf(rows.RecordAt(row)));
}

}  // namespace

// Starts from the panel filter and adds the time range and the search only while each applies, so
// a query with neither is the panel filter alone.
CQuery CQuellonDlg::CurrentQuery() const {
    CQuery query;
    query.panel = m_filter;
    if (m_timeRange) {
        query.since = CTimeBound{StationTimeAt(m_timeRange->from), std::nullopt};
        query.until = CTimeBound{StationTimeAt(m_timeRange->to), std::nullopt};
    }
    // A search kept in m_search narrows the rows only while the find bar is open with its
    // only-matches choice on; otherwise it stays out of the query.
    if (m_search != nullptr && !m_findBar->isHidden() && m_findBar->OnlyMatches()) {
        query.search = *m_search;
    }
    return query;
}

CServiceReportFeature::CSubject CQuellonDlg::ReportSubject() const {
    CServiceReportFeature::CSubject subject;
    subject.history = &m_history;
    subject.query = CurrentQuery();
    subject.catalog = &m_catalog;
    if (m_comparison) {
        subject.earlier =
            CEarlierHistory{CPath::GetFileName(m_comparison->path), m_comparison->earlier};
    }
    subject.loadedFile = LoadedFilePath();
    subject.proposedName = Cp1252ToUtf8(DefaultFileName(m_history));
    return subject;
}

void CQuellonDlg::ShowTimelineCounts(CTimelineCounts counts) {
    std::optional<CTimeRange> shown;
    // Both ends must be known, or no range is shown. They come in whole seconds and are scaled to
    // microseconds: 5 and 9 become 5,000,000 and 9,000,000.
    if (counts.shownFirstSecond && counts.shownLastSecond) {
        shown = CTimeRange{*counts.shownFirstSecond * kMicrosPerSecond,
                           *counts.shownLastSecond * kMicrosPerSecond};
    }
    m_statusBar->ShowCounts(counts, shown);
    m_statusBar->ShowSelected(0);
    m_timeline->View()->SetMarker(std::nullopt);
    // The counts are moved away here, so this must stay after ShowCounts, which still reads them.
    m_timeline->View()->SetCounts(std::move(counts));
}

// The range is stored before ApplyFilter because CurrentQuery reads it from m_timeRange;
// std::nullopt lifts the limit.
void CQuellonDlg::SetTimeRange(std::optional<CTimeRange> range) {
    m_timeRange = range;
    m_timeline->ShowRange(range);
    ApplyFilter();
}

void CQuellonDlg::OnTimeRangeSelected(CTimeRange range) {
    SetTimeRange(range);
}

void CQuellonDlg::GoToTime(int64_t micros) {
    const std::optional<size_t> row = NearestRowToTime(m_list->Rows(), micros);
    if (!row) {
        m_statusBar->showMessage(QStringLiteral("No rows to go to"), kNoteMs);
        return;
    }
    m_list->SelectRow(*row);
    m_list->setFocus(Qt::OtherFocusReason);
}

void CQuellonDlg::OnTimelineClicked(int64_t micros) {
    GoToTime(micros);
}

void CQuellonDlg::OnGoToTime() {
    const CEventList& rows = m_list->Rows();
    if (rows.IsEmpty()) {
        m_statusBar->showMessage(QStringLiteral("No rows to go to"), kNoteMs);
        return;
    }
    // Without a current row the first one is proposed; the check for an empty list above
    // guarantees that row 0 exists.
    const size_t proposed = m_list->CurrentRow().value_or(0);
    CGoToTimeDlg dialog(ToQString(ListTimeText(StationTimeOf(rows.RecordAt(proposed)))),
                        StationTimeOf(rows.RecordAt(0)), this);
    if (dialog.exec() == QDialog::Accepted && dialog.Time()) {
        GoToTime(*dialog.Time());
    }
}

// A row past the end of the list is ignored, as RecordAt must not be asked for it.
void CQuellonDlg::ShowInTimeline(size_t row) {
    if (row >= m_list->Rows().RowCount()) {
        return;
    }
    if (!m_timelineAction->isChecked()) {
        m_timelineAction->setChecked(true);
    }
    m_timeline->View()->SetMarker(RowMicros(m_list->Rows(), row));
}

void CQuellonDlg::OnViewTimeline(bool shown) {
    m_desktop.timeline = shown;
    m_timeline->setVisible(shown);
    LayoutControls();
}

void CQuellonDlg::OnViewDetails(bool shown) {
    m_desktop.details = shown;
    m_details->setVisible(shown);
    // A hidden pane is not kept up to date by OnCurrentRowChanged, so it is filled with the
    // current row when it appears.
    if (shown) {
        m_details->ShowRow(m_list->Rows(), m_list->CurrentRow());
    }
    LayoutControls();
}

void CQuellonDlg::OnCurrentRowChanged() {
    if (!m_details->isHidden()) {
        m_details->ShowRow(m_list->Rows(), m_list->CurrentRow());
    }
    if (!m_findBar->isHidden()) {
        ShowFindCount();
    }
}

void CQuellonDlg::OnSelectionChanged() {
    m_statusBar->ShowSelected(m_list->SelectedRows().size());
}

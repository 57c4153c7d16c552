// File -> Compare with...: the loaded history beside an earlier saved file
// of the station. The list marks the events the earlier file does not hold
// (they stay marked through re-filters, until the next load), the status bar
// counts them and the vanished ones, and the vanished ones are listed in a
// window of their own; counts and list follow the filter, as the marks do. Events are matched by
// their records, so a ring that wrapped in between or a station that was cleared is told right.
//
// A file of another station or station file is compared all the same (an
// engineer may mean it, as after a station was given a new address), and the
// status bar and the list of vanished events say whose file it is.
#include <QApplication>

#include "core/config/path.h"
#include "core/events/event_file_header.h"
#include "core/events/file_codes.h"
#include "core/events/history_comparison.h"
#include "core/events/query.h"
#include "core/text/format.h"
#include "core/view/export.h"
#include "gui/app/main_window_template.h"
#include "gui/app/quellon_dlg.h"
#include "gui/app/vanished_events_dlg.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

// "192.168.0.11, CpuEventRam_cr.bin": whose file the header says it is.
std::string StationOf(const CEventFileHeader& header) {
    const std::array<uint8_t, 4>& ip = header.stationIp;
    return StrFormat("%i.%i.%i.%i, %s", ip[0], ip[1], ip[2], ip[3],
                     CPath::GetFileName(RemoteEventFileName(header.fileCode)).c_str());
}

// The earlier file's station and station file when they are not the
// loaded history's; empty when they are.
std::string OtherStation(const CEventBuffer& earlier, const CEventBuffer& loaded) {
    const std::optional<CEventFileHeader> before = ReadEventFileHeader(earlier);
    const std::optional<CEventFileHeader> now = ReadEventFileHeader(loaded);
    if (!before || !now ||
        (before->stationIp == now->stationIp && before->fileCode == now->fileCode)) {
        return {};
    }
    return StationOf(*before);
}

// The vanished events the query shows, as rows of the earlier file, newest
// first; their counter numbers them from the oldest, as the list numbers its
// rows.
CEventList VanishedRows(const CEarlierFileComparison& comparison, const CQuery& query) {
    const CQueryMatcher matcher(query, std::nullopt);
    std::vector<uint32_t> shown;
    for (const uint32_t slot : comparison.vanishedSlots) {
        CEventRecord record(*comparison.earlier);
        record.Seek(uint64_t{slot} * kSlotSize);
        record.ReadNext();
        if (matcher.Matches(record, *comparison.texts)) {
            shown.push_back(slot);
        }
    }
    std::vector<CEventRow> rows;
    rows.reserve(shown.size());
    for (size_t i = shown.size(); i > 0; --i) {
        rows.push_back({shown[i - 1], static_cast<uint32_t>(i)});
    }
    return CEventList(comparison.earlier, comparison.texts, std::move(rows), 1);
}

QString FileNameOf(const std::string& path) {
    return PathToQString(CPath::GetFileName(path));
}

}  // namespace

void CQuellonDlg::OnCompareWith() {
    if (const CStatus loaded = CheckDataLoaded(m_history); !loaded) {
        ShowMessage(loaded);
        return;
    }
    const std::optional<std::string> path =
        m_fileChooser->ChooseOpenFile(this, {kEventFileFilter, kEventFileExtension, {}});
    if (!path) {
        return;
    }
    CompareWithFile(*path);
}

void CQuellonDlg::CompareWithFile(const std::string& path) {
    CEventSource source;
    source.sourceFlag = kSourceLocal;
    source.localPath = path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CStatus atOnce = CheckFileReadsAtOnce(path);
    CResult<CEventBufferPtr> read =
        atOnce ? ReadEventFile(path, source, *m_statusBar) : CResult<CEventBufferPtr>(atOnce);
    m_statusBar->EndProgress();
    CStatus readable = read ? CheckListableHeader(*read.Value()) : read.Status();
    std::optional<CEarlierFileComparison> result;
    if (readable) {
        CEarlierFileComparison compared;
        compared.path = path;
        compared.earlier = std::move(read).Value();
        compared.texts = std::make_shared<const CEventTextSnapshot>(m_catalog.TakeSnapshot());
        CHistoryComparison comparison = CompareHistories(*compared.earlier, *m_history.buffer);
        compared.vanishedSlots = comparison.VanishedSlots();
        compared.otherStation = OtherStation(*compared.earlier, *m_history.buffer);
        result = std::move(compared);
        m_newMarks =
            std::make_shared<const CNewEventMarks>(CNewEventMarks::Of(std::move(comparison)));
    }
    QApplication::restoreOverrideCursor();
    if (!readable) {
        // The list and its marks stay as they were.
        ShowMessage(readable);
        return;
    }
    m_list->SetNewMarks(m_newMarks);
    m_statusBar->ShowMarkedNew(NewRowsListed());
    m_comparison = std::move(result);
    ShowComparisonCounts();
    if (!m_comparison->vanishedShown.IsEmpty() || !m_comparison->otherStation.empty()) {
        ShowVanishedEvents();
    }
}

size_t CQuellonDlg::NewRowsListed() const {
    if (m_newMarks == nullptr || m_newMarks->NewCount() == 0) {
        return 0;
    }
    const CEventList& rows = m_list->Rows();
    size_t marked = 0;
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        marked += m_newMarks->IsNew(rows.Row(row).slot) ? 1 : 0;
    }
    return marked;
}

void CQuellonDlg::ShowComparisonCounts() {
    if (!m_comparison) {
        return;
    }
    CEarlierFileComparison& shown = *m_comparison;
    // Counted as the list shows them: the marked rows are the new ones, and
    // the vanished are those the same filter would show of the earlier file.
    shown.freshShown = NewRowsListed();
    shown.vanishedShown = VanishedRows(shown, CurrentQuery());

    const size_t vanished = shown.vanishedShown.RowCount();
    const QString vanishedText = QStringLiteral("%1 vanished").arg(CountText(vanished));
    QString text =
        QStringLiteral("Since %1: %2 new, %3")
            .arg(FileNameOf(shown.path).toHtmlEscaped(), CountText(shown.freshShown),
                 vanished > 0 ? QStringLiteral("<a href=\"vanished\">%1</a>").arg(vanishedText)
                              : vanishedText);
    if (!shown.otherStation.empty()) {
        text += QStringLiteral(" (a file of another station or station file: %1)")
                    .arg(ToQString(shown.otherStation).toHtmlEscaped());
    }
    m_statusBar->ShowComparison(
        text, QStringLiteral("Compared with %1: the events the filter shows; the new ones are "
                             "marked in the list")
                  .arg(PathToQString(shown.path).toHtmlEscaped()));
    if (m_vanishedDlg != nullptr && !m_vanishedDlg->isHidden()) {
        ShowVanishedEvents();
    }
}

void CQuellonDlg::ShowVanishedEvents() {
    if (!m_comparison) {
        return;
    }
    if (m_vanishedDlg == nullptr) {
        m_vanishedDlg = new CVanishedEventsDlg(this);
    }
    const CEarlierFileComparison& shown = *m_comparison;
    QString summary = QStringLiteral(
                          "%1 events of %2 are no longer in the loaded history "
                          "(overwritten by the station's ring, or cleared); %3 are "
                          "new since, marked in the list. Both count the events the "
                          "filter shows.")
                          .arg(CountText(shown.vanishedShown.RowCount()), PathToQString(shown.path),
                               CountText(shown.freshShown));
    if (!shown.otherStation.empty()) {
        summary += QStringLiteral("\nThat file is of another station or station file: %1.")
                       .arg(ToQString(shown.otherStation));
    }
    ReadControls();
    m_vanishedDlg->ShowEvents(summary, shown.vanishedShown, m_columnFlags);
    m_vanishedDlg->show();
    m_vanishedDlg->raise();
}

void CQuellonDlg::ClearComparison() {
    m_comparison.reset();
    m_statusBar->ShowComparison({});
    if (m_vanishedDlg != nullptr) {
        m_vanishedDlg->close();
    }
}

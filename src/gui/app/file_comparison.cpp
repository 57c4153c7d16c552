/*
 * Compares the loaded history with an earlier file and shows the outcome in three places: marks in
 * the list, counts in the status bar, and a window of vanished events. CompareWithFile reads and
 * matches once and keeps the result in m_comparison. ShowCounts then derives the visible part from
 * it at each refresh of the list, because the filter may have changed, and ShowVanishedEvents
 * displays what ShowCounts stored. A load or a close of the history empties m_comparison, after
 * which both return without doing anything.
 */
#include "gui/app/file_comparison.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>

#include "core/config/path.h"
#include "core/events/event_file_header.h"
#include "core/events/file_codes.h"
#include "core/events/history_comparison.h"
#include "core/events/query.h"
#include "core/text/format.h"
#include "core/view/export.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/event_status_bar.h"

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
    // When either header cannot be read, nothing is claimed about the station and the result is
    // empty, just as for a match. A difference in either the address or the file code is enough to
    // name the earlier file's station.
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
        // The slot number becomes a byte offset. It is widened to 64 bits before the
        // multiplication, so the product cannot overflow 32 bits.
        record.Seek(uint64_t{slot} * kSlotSize);
        record.ReadNext();
        if (matcher.Matches(record, *comparison.texts)) {
            shown.push_back(slot);
        }
    }
    std::vector<CEventRow> rows;
    rows.reserve(shown.size());
    // The slots come in time order, so walking backwards puts the newest first, and i is the
    // number counted from the oldest: slots 5, 9 and 12 become the rows (12, 3), (9, 2) and (5,
    // 1). Counting down to i > 0 also ends properly for an empty list, where an unsigned index
    // tested with >= 0 would not.
    for (size_t i = shown.size(); i > 0; --i) {
        rows.push_back({shown[i - 1], static_cast<uint32_t>(i)});
    }
    return CEventList(comparison.earlier, comparison.texts, std::move(rows), 1);
}

QString FileNameOf(const std::string& path) {
    return PathToQString(CPath::GetFileName(path));
}

}  // namespace

CFileComparison::CFileComparison(const QMenuBar& menuBar, const CEventHistory& history,
                                 const CEventTextCatalog& catalog, CEventStatusBar* statusBar,
                                 IFileChooser& chooser, IMessageSink& messages, QWidget* window,
                                 IHost& host)
    : m_history(history),
      m_catalog(catalog),
      m_statusBar(statusBar),
      m_chooser(chooser),
      m_messages(messages),
      m_window(window),
      m_host(host) {
    connect(MenuCommand(menuBar, kCmdCompareWith), &QAction::triggered, this,
            &CFileComparison::OnCompareWith);
    connect(m_statusBar, &CEventStatusBar::VanishedLinkActivated, this,
            &CFileComparison::ShowVanishedEvents);
}

void CFileComparison::OnCompareWith() {
    // Checked before the file dialog opens, so nobody picks a file when there is nothing to
    // compare it with.
    if (const CStatus loaded = CheckDataLoaded(m_history); !loaded) {
        m_messages.ShowMessage(m_window, loaded);
        return;
    }
    const std::optional<std::string> path =
        m_chooser.ChooseOpenFile(m_window, {kEventFileFilter, kEventFileExtension, {}});
    if (!path) {
        return;
    }
    CompareWithFile(*path);
}

// Needs a loaded history, since m_history.buffer is dereferenced. Everything is built in local
// variables first and the members change only once the file has proved readable, so a failed
// attempt leaves the former comparison in place.
void CFileComparison::CompareWithFile(const std::string& path) {
    CEventSource source;
    source.sourceFlag = kSourceLocal;
    source.localPath = path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CStatus atOnce = CheckFileReadsAtOnce(path);
    // The file is read only if the check before it passed; otherwise that check's status becomes
    // the result, and the one test of read below covers both failures.
    CResult<CEventBufferPtr> read =
        atOnce ? ReadEventFile(path, source, *m_statusBar) : CResult<CEventBufferPtr>(atOnce);
    m_statusBar->EndProgress();
    CStatus readable = read ? CheckListableHeader(*read.Value()) : read.Status();
    std::optional<CEarlierFileComparison> result;
    std::shared_ptr<const CNewEventMarks> marks;
    if (readable) {
        CEarlierFileComparison compared;
        compared.path = path;
        compared.earlier = std::move(read).Value();
        compared.texts = std::make_shared<const CEventTextSnapshot>(m_catalog.TakeSnapshot());
        CHistoryComparison comparison = CompareHistories(*compared.earlier, *m_history.buffer);
        // Taken before the comparison is moved into the marks a few lines further down.
        compared.vanishedSlots = comparison.VanishedSlots();
        compared.otherStation = OtherStation(*compared.earlier, *m_history.buffer);
        result = std::move(compared);
        marks = std::make_shared<const CNewEventMarks>(CNewEventMarks::Of(std::move(comparison)));
    }
    // Restored ahead of the message box, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!readable) {
        // The list and its marks stay as they were.
        m_messages.ShowMessage(m_window, readable);
        return;
    }
    // The order matters: ShowCounts asks the host how many rows are marked, so the new marks must
    // be in place, and it returns at once unless m_comparison is set.
    m_host.MarkNew(std::move(marks));
    m_comparison = std::move(result);
    ShowCounts();
    if (!m_comparison->vanishedShown.IsEmpty() || !m_comparison->otherStation.empty()) {
        ShowVanishedEvents();
    }
}

void CFileComparison::ShowCounts() {
    if (!m_comparison) {
        return;
    }
    CEarlierFileComparison& shown = *m_comparison;
    // Counted as the list shows them: the marked rows are the new ones, and
    // the vanished are those the same filter would show of the earlier file.
    shown.freshShown = m_host.NewRowsListed();
    // Filtered anew from the full vanishedSlots, which is never cut down itself, so events hidden
    // by a narrow filter return when the filter is widened.
    shown.vanishedShown = VanishedRows(shown, m_host.CurrentQuery());

    const size_t vanished = shown.vanishedShown.RowCount();
    const QString vanishedText = tr("%1 vanished").arg(CountText(vanished));
    // The text is HTML, hence the escaped file name. All three values go into one arg call, which
    // replaces them in a single pass: a file named a%2.bin is not taken for a placeholder.
    QString text =
        tr("Since %1: %2 new, %3")
            .arg(FileNameOf(shown.path).toHtmlEscaped(), CountText(shown.freshShown),
                 vanished > 0 ? QStringLiteral("<a href=\"vanished\">%1</a>").arg(vanishedText)
                              : vanishedText);
    if (!shown.otherStation.empty()) {
        text += tr(" (a file of another station or station file: %1)")
                    .arg(ToQString(shown.otherStation).toHtmlEscaped());
    }
    m_statusBar->ShowComparison(
        text, tr("Compared with %1: the events the filter shows; the new ones are "
                 "marked in the list")
                  .arg(PathToQString(shown.path).toHtmlEscaped()));
    // A window that is open follows the new counts; one the user has closed stays closed.
    if (m_vanishedDlg != nullptr && !m_vanishedDlg->isHidden()) {
        ShowVanishedEvents();
    }
}

void CFileComparison::ShowVanishedEvents() {
    if (!m_comparison) {
        return;
    }
    // Made on first use and then reused. The QPointer turns null if the dialog is deleted, and the
    // next call makes a new one.
    if (m_vanishedDlg == nullptr) {
        m_vanishedDlg = new CVanishedEventsDlg(m_window);
    }
    const CEarlierFileComparison& shown = *m_comparison;
    QString summary = tr("%1 events of %2 are no longer in the loaded history "
                         "(overwritten by the station's ring, or cleared); %3 are "
                         "new since, marked in the list. Both count the events the "
                         "filter shows.")
                          .arg(CountText(shown.vanishedShown.RowCount()), PathToQString(shown.path),
                               CountText(shown.freshShown));
    if (!shown.otherStation.empty()) {
        summary += tr("\nThat file is of another station or station file: %1.")
                       .arg(ToQString(shown.otherStation));
    }
    m_vanishedDlg->ShowEvents(summary, shown.vanishedShown, m_host.ShownColumns());
    m_vanishedDlg->show();
    m_vanishedDlg->raise();
}

void CFileComparison::Clear() {
    // Reset first, so that a refresh of the list from here on finds no comparison and cannot bring
    // the old counts back.
    m_comparison.reset();
    m_statusBar->ShowComparison({});
    if (m_vanishedDlg != nullptr) {
        m_vanishedDlg->close();
    }
}

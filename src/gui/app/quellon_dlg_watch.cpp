// The watch of a station: while it is on and the source is a CPU, the
// station's file is fetched every interval on a thread of its own, and each
// good fetch is listed as an Update lists it, with the events new since the
// load before marked. The window never waits for the station: a timer starts
// the fetch, another looks whether it has ended. A fetch that fails shows no
// message box (nobody may be at the screen to close it); the status bar says
// since when the station has not answered, and the last good history stays.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>

#include "core/events/event_file_header.h"
#include "core/text/time_text.h"
#include "gui/app/quellon_dlg.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/list_place.h"

namespace {

constexpr int kNoteMs = 4000;
constexpr const char* kIntervalCaption = "7316 - RZ5 Ethernet CPU - Watch Interval";

QString ClockText(int64_t calendarTime) {
    return ToQString(FormatLocalTime(calendarTime, "%H:%M:%S"));
}

// The failures in which the station did not deliver: no connection, no
// logon, a transfer that broke off. Others (the copy cannot be written,
// the file is no event file) are failures of the fetch, not of the station.
bool StationDidNotAnswer(const CStatus& status) {
    return status.Kind() == EStatusKind::kLogonRefused ||
           status.Kind() == EStatusKind::kTransferFailed;
}

}  // namespace

bool CQuellonDlg::WatchIsFetching() const {
    return m_watch != nullptr && m_watch->IsFetching();
}

std::chrono::milliseconds CQuellonDlg::WatchInterval() const {
    return m_setup.watchSecond * m_desktop.watchSeconds;
}

CEventBufferPtr CQuellonDlg::WatchBase() const {
    // Bytes of another source, or none yet, are nothing to be new against:
    // the first fetch is a first look, as the first Update after Open CPU.
    return m_history.sourceIsLoaded ? m_history.buffer : nullptr;
}

void CQuellonDlg::SetWatchChecked(bool on) {
    const QSignalBlocker blockAction(m_watchAction);
    const QSignalBlocker blockCheck(m_watchCheck);
    m_watchAction->setChecked(on);
    m_watchCheck->setChecked(on);
}

void CQuellonDlg::OnWatchToggled(bool on) {
    if (on == IsWatching()) {
        SetWatchChecked(on);
        return;
    }
    if (on) {
        StartWatch();
    } else {
        StopWatch();
    }
}

void CQuellonDlg::StartWatch() {
    if (!m_history.IsFileKnown() || m_history.source.sourceFlag != kSourceCpu) {
        SetWatchChecked(false);
        m_statusBar->showMessage(
            QStringLiteral("Watch follows a station: choose one with Open CPU first"), kNoteMs);
        return;
    }
    SetWatchChecked(true);
    m_watchFailingSince.reset();
    MakeWatch();
    m_statusBar->ShowWatch(QStringLiteral("Watching every %1 s").arg(m_desktop.watchSeconds),
                           WatchTip());
    // The first fetch at once: the user sees the watch at work.
    OnWatchTick();
}

void CQuellonDlg::StopWatch(const QString& note) {
    if (!IsWatching()) {
        return;
    }
    const bool wasFetching = WatchIsFetching();
    m_watch.reset();
    m_watchTimer->stop();
    m_watchPoll->stop();
    m_watchFailingSince.reset();
    SetWatchChecked(false);
    m_statusBar->ShowWatch({});
    if (wasFetching && !m_busy) {
        m_statusBar->EndProgress();
    }
    if (!note.isEmpty()) {
        m_statusBar->showMessage(note, kNoteMs);
    }
}

void CQuellonDlg::RebaseWatch() {
    if (IsWatching()) {
        MakeWatch();
    }
}

void CQuellonDlg::MakeWatch() {
    // A new watch with the logon as it is now; a fetch of the old one that
    // still runs ends on its own thread and its copy is removed.
    m_setup.layout.PrepareFetchDirectory();
    m_watch = std::make_unique<CStationWatch>(HistorySourceRequest(
        m_history, m_cpuLogon, m_setup.ftpTimeout, m_setup.layout.FetchDirectory()));
    m_watch->SetLastGood(WatchBase());
    m_watchPoll->stop();
    // The next fetch one interval after this load.
    m_watchTimer->start(WatchInterval());
}

void CQuellonDlg::OnWatchTick() {
    if (!m_watch || m_watch->IsFetching()) {
        // An interval that passed while a fetch ran is skipped, not made up.
        return;
    }
    m_setup.layout.PrepareFetchDirectory();
    m_watch->StartFetch();
    m_watchPoll->start(m_setup.watchPoll);
}

bool CQuellonDlg::CanTakeWatchStep() const {
    // Not in the middle of a load or a refresh, and not while the user is in
    // a dialog, a menu or a message box: what they look at must not change
    // under them. The fetch waits until they are done.
    if (m_busy || m_closing) {
        return false;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    return (modal == nullptr || modal == this) && QApplication::activePopupWidget() == nullptr;
}

void CQuellonDlg::OnWatchPoll() {
    if (!m_watch) {
        m_watchPoll->stop();
        return;
    }
    if (!m_watch->WaitFor(std::chrono::milliseconds(0)) || !CanTakeWatchStep()) {
        if (const std::string step = m_watch->CurrentStep(); !step.empty() && !m_busy) {
            m_statusBar->SetAccessText(step);
        }
        return;
    }
    m_watchPoll->stop();
    std::optional<CWatchStep> step = m_watch->TakeFinished();
    if (step) {
        TakeWatchStep(std::move(*step));
    }
}

void CQuellonDlg::TakeWatchStep(CWatchStep step) {
    CFetchOutcome& fetch = step.fetch;
    if (!fetch.status) {
        ShowWatchFailure(fetch.status, fetch.loadTime);
        return;
    }
    // Bytes that cannot be listed would replace a history that can: such a
    // fetch fails as any other, and the next one is compared with the last
    // good load again.
    CStatus accepted = CheckListableHeader(*fetch.buffer);
    const bool firstLook = !m_history.sourceIsLoaded;
    // Taken while the list still shows the rows of the bytes it was made of.
    const CListPlace place = CListPlace::Of(*m_list, m_history.buffer);
    if (accepted) {
        accepted = AcceptFetchedSource(m_history, fetch);
    }
    if (!accepted) {
        m_watch->SetLastGood(WatchBase());
        ShowWatchFailure(accepted, fetch.loadTime);
        return;
    }
    m_newMarks = std::make_shared<const CNewEventMarks>(
        firstLook ? CNewEventMarks::None() : CNewEventMarks::Of(std::move(step.comparison)));
    ClearComparison();
    CStatus listed;
    {
        // The refresh's progress goes to the status bar alone: the progress
        // window exists only for the loads the user starts.
        const bool wasBusy = m_busy;
        m_busy = true;
        listed = RunRefresh(EFindAfterRefresh::kKeepPlace);
        m_busy = wasBusy;
        m_statusBar->EndProgress();
    }
    if (!listed) {
        ShowWatchFailure(listed, fetch.loadTime);
        return;
    }
    // Nobody asked for this listing: what the user selected and read stays.
    place.RestoreIn(*m_list, *m_history.buffer);
    m_watchFailingSince.reset();
    ShowWatchFetched(fetch.loadTime);
    ArchiveWatchFetch(fetch);
}

QString CQuellonDlg::WatchTip() const {
    return QStringLiteral("Fetches %1 from %2 every %3 s")
        .arg(ToQString(m_history.source.remotePath), ToQString(m_history.source.cpuAddress))
        .arg(m_desktop.watchSeconds);
}

void CQuellonDlg::ShowWatchFailure(const CStatus& status, int64_t when) {
    if (!m_watchFailingSince) {
        m_watchFailingSince = when;
    }
    m_watchFailure = status;
    if (!m_busy) {
        m_statusBar->EndProgress();
    }
    const QString since = ClockText(*m_watchFailingSince);
    const QString text = StationDidNotAnswer(status)
                             ? QStringLiteral("Station not reachable since %1, retrying every %2 s")
                             : QStringLiteral("Fetch failing since %1, retrying every %2 s");
    m_statusBar->ShowWatch(text.arg(since).arg(m_desktop.watchSeconds),
                           ToQString(status.Message().text));
}

void CQuellonDlg::ShowWatchFetched(int64_t when) {
    // The new rows as the list marks them, under its filter.
    m_statusBar->ShowWatch(QStringLiteral("Watch: fetched at %1, %2 new")
                               .arg(ClockText(when), CountText(NewRowsListed())),
                           WatchTip());
}

void CQuellonDlg::OnWatchInterval() {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("watchInterval"));
    dialog.setWindowTitle(QString::fromLatin1(kIntervalCaption));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setLabelText(QStringLiteral("Fetch the station's file &every (seconds):"));
    dialog.setIntRange(kLeastWatchSeconds, kMostWatchSeconds);
    dialog.setIntValue(m_desktop.watchSeconds);
    // Qt's dialog takes its width from its text and field alone.
    WidenForCaption(dialog, dialog.findChild<QLabel*>());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    m_desktop.watchSeconds = dialog.intValue();
    if (IsWatching()) {
        // The new interval counts from now; a failure says it at once.
        m_watchTimer->start(WatchInterval());
        if (m_watchFailingSince) {
            ShowWatchFailure(m_watchFailure, *m_watchFailingSince);
        } else {
            m_statusBar->WatchLabel()->setToolTip(WatchTip());
        }
    }
}

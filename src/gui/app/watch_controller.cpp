#include "gui/app/watch_controller.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTimer>

#include "core/device/cpu_event_file.h"
#include "core/events/event_file_header.h"
#include "core/text/time_text.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/core_texts.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/tooltip.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/list_place.h"

namespace {

constexpr int kNoteMs = 4000;
constexpr const char* kIntervalCaption =
    QT_TRANSLATE_NOOP("CWatchController", "7316 - RZ5 Ethernet CPU - Watch Interval");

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

CWatchController::CWatchController(const QMenuBar& menuBar, QCheckBox* toggle, CListCntrlExt* list,
                                   CEventStatusBar* statusBar, CEventHistory& history,
                                   QWidget* window, IHost& host, CWatchClock clock)
    : m_action(MenuCommand(menuBar, kCmdWatch)),
      m_toggle(toggle),
      m_list(list),
      m_statusBar(statusBar),
      m_history(history),
      m_window(window),
      m_host(host),
      m_clock(clock),
      m_timer(new QTimer(this)),
      m_poll(new QTimer(this)) {
    CPPToolTip::AddTool(m_toggle,
                        tr("Fetch the station's file again and again (Options, Watch Interval) "
                           "and mark the events new since the fetch before"));
    connect(m_action, &QAction::triggered, this, &CWatchController::OnToggled);
    connect(m_toggle, &QCheckBox::clicked, this, &CWatchController::OnToggled);
    connect(MenuCommand(menuBar, kCmdWatchInterval), &QAction::triggered, this,
            &CWatchController::OnInterval);
    connect(m_timer, &QTimer::timeout, this, &CWatchController::OnTick);
    connect(m_poll, &QTimer::timeout, this, &CWatchController::OnPoll);
}

CWatchController::~CWatchController() {
    // A fetch still running ends on its own thread.
    m_watch.reset();
}

void CWatchController::LoadSettings(const CDesktopSettings& settings) {
    m_seconds = settings.watchSeconds;
}

void CWatchController::SaveSettings(CDesktopSettings& settings) const {
    settings.watchSeconds = m_seconds;
}

bool CWatchController::IsFetching() const {
    return m_watch != nullptr && m_watch->IsFetching();
}

std::chrono::milliseconds CWatchController::Interval() const {
    return m_clock.second * m_seconds;
}

CEventBufferPtr CWatchController::Base() const {
    // Bytes of another source, or none yet, are nothing to be new against:
    // the first fetch is a first look, as the first Update after Open CPU.
    return m_history.sourceIsLoaded ? m_history.buffer : nullptr;
}

void CWatchController::SetChecked(bool on) {
    const QSignalBlocker blockAction(m_action);
    const QSignalBlocker blockCheck(m_toggle);
    m_action->setChecked(on);
    m_toggle->setChecked(on);
}

void CWatchController::OnToggled(bool on) {
    if (on == IsWatching()) {
        SetChecked(on);
        return;
    }
    if (on) {
        Start();
    } else {
        Stop();
    }
}

void CWatchController::Start() {
    if (!m_history.IsFileKnown() || m_history.source.sourceFlag != kSourceCpu) {
        SetChecked(false);
        m_statusBar->showMessage(tr("Watch follows a station: choose one with Open CPU first"),
                                 kNoteMs);
        return;
    }
    SetChecked(true);
    m_failingSince.reset();
    Make();
    m_statusBar->ShowWatch(tr("Watching every %1 s").arg(m_seconds), Tip());
    // The first fetch at once: the user sees the watch at work.
    OnTick();
}

void CWatchController::Stop(const QString& note) {
    if (!IsWatching()) {
        return;
    }
    const bool wasFetching = IsFetching();
    m_watch.reset();
    m_timer->stop();
    m_poll->stop();
    m_failingSince.reset();
    SetChecked(false);
    m_statusBar->ShowWatch({});
    if (wasFetching && !m_host.IsBusy()) {
        m_statusBar->EndProgress();
    }
    if (!note.isEmpty()) {
        m_statusBar->showMessage(note, kNoteMs);
    }
}

void CWatchController::Rebase() {
    if (IsWatching()) {
        Make();
    }
}

void CWatchController::Make() {
    // A new watch with the logon as it is now; a fetch of the old one that
    // still runs ends on its own thread and its copy is removed.
    m_watch = std::make_unique<CStationWatch>(m_host.FetchRequest());
    m_watch->SetLastGood(Base());
    m_poll->stop();
    // The next fetch one interval after this load.
    m_timer->start(Interval());
}

void CWatchController::OnTick() {
    if (!m_watch || m_watch->IsFetching()) {
        // An interval that passed while a fetch ran is skipped, not made up.
        return;
    }
    m_host.PrepareFetchDirectory();
    m_watch->StartFetch();
    m_poll->start(m_clock.poll);
}

bool CWatchController::CanTakeStep() const {
    // Not in the middle of a load or a refresh, and not while the user is in
    // a dialog, a menu or a message box: what they look at must not change
    // under them. The fetch waits until they are done.
    if (m_host.IsBusy()) {
        return false;
    }
    const QWidget* modal = QApplication::activeModalWidget();
    return (modal == nullptr || modal == m_window) && QApplication::activePopupWidget() == nullptr;
}

void CWatchController::OnPoll() {
    if (!m_watch) {
        m_poll->stop();
        return;
    }
    if (!m_watch->WaitFor(std::chrono::milliseconds(0)) || !CanTakeStep()) {
        if (const std::string step = m_watch->CurrentStep(); !step.empty() && !m_host.IsBusy()) {
            m_statusBar->SetAccessText(step);
        }
        return;
    }
    m_poll->stop();
    std::optional<CWatchStep> step = m_watch->TakeFinished();
    if (step) {
        TakeStep(std::move(*step));
    }
}

void CWatchController::TakeStep(CWatchStep step) {
    CFetchOutcome& fetch = step.fetch;
    if (!fetch.status) {
        ShowFailure(fetch.status, fetch.loadTime);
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
        m_watch->SetLastGood(Base());
        ShowFailure(accepted, fetch.loadTime);
        return;
    }
    const CStatus listed = m_host.ListFetched(std::make_shared<const CNewEventMarks>(
        firstLook ? CNewEventMarks::None() : CNewEventMarks::Of(std::move(step.comparison))));
    if (!listed) {
        ShowFailure(listed, fetch.loadTime);
        return;
    }
    // Nobody asked for this listing: what the user selected and read stays.
    place.RestoreIn(*m_list, *m_history.buffer);
    m_failingSince.reset();
    ShowFetched(fetch.loadTime);
    if (m_onFetched) {
        m_onFetched(fetch);
    }
}

QString CWatchController::Tip() const {
    return tr("Fetches %1 from %2 every %3 s")
        .arg(ToQString(m_history.source.remotePath), ToQString(m_history.source.cpuAddress))
        .arg(m_seconds);
}

void CWatchController::ShowFailure(const CStatus& status, int64_t when) {
    if (!m_failingSince) {
        m_failingSince = when;
    }
    m_failure = status;
    if (!m_host.IsBusy()) {
        m_statusBar->EndProgress();
    }
    const QString since = ClockText(*m_failingSince);
    const QString text = StationDidNotAnswer(status)
                             ? tr("Station not reachable since %1, retrying every %2 s")
                             : tr("Fetch failing since %1, retrying every %2 s");
    m_statusBar->ShowWatch(text.arg(since).arg(m_seconds), MessageText(status.Message().text));
}

void CWatchController::ShowFetched(int64_t when) {
    // The new rows as the list marks them, under its filter.
    m_statusBar->ShowWatch(
        tr("Watch: fetched at %1, %2 new").arg(ClockText(when), CountText(m_host.NewRowsListed())),
        Tip());
}

void CWatchController::OnInterval() {
    QInputDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("watchInterval"));
    dialog.setWindowTitle(tr(kIntervalCaption));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setLabelText(tr("Fetch the station's file &every (seconds):"));
    dialog.setIntRange(kLeastWatchSeconds, kMostWatchSeconds);
    dialog.setIntValue(m_seconds);
    // Qt's dialog takes its width from its text and field alone.
    WidenForCaption(dialog, dialog.findChild<QLabel*>());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    m_seconds = dialog.intValue();
    if (IsWatching()) {
        // The new interval counts from now; a failure says it at once.
        m_timer->start(Interval());
        if (m_failingSince) {
            ShowFailure(m_failure, *m_failingSince);
        } else {
            m_statusBar->WatchLabel()->setToolTip(Tip());
        }
    }
}

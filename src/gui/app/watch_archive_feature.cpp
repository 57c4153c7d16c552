/*
 * Lets the user pick the archive for the watch, carries that choice to and from the settings, and
 * tells in the status bar when a fetch was not archived or left a gap. m_name is the name that is
 * saved and proposed in the dialog, while m_archive does the adding; LoadSettings and OnChoose set
 * both, so that they agree.
 */
#include "gui/app/watch_archive_feature.h"

#include <QAction>
#include <QLabel>

#include "gui/app/archive_name_dialog.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/core_texts.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/event_status_bar.h"

namespace {

constexpr const char* kArchiveCaption =
    QT_TRANSLATE_NOOP("CWatchArchiveFeature", "7316 - RZ5 Ethernet CPU - Watch Archive");

}  // namespace

CWatchArchiveFeature::CWatchArchiveFeature(const QMenuBar& menuBar, const CEventHistory& history,
                                           CEventStatusBar* statusBar, IMessageSink& messages,
                                           QWidget* window)
    : m_history(history), m_statusBar(statusBar), m_messages(messages), m_window(window) {
    connect(MenuCommand(menuBar, kCmdWatchArchive), &QAction::triggered, this,
            &CWatchArchiveFeature::OnChoose);
}

void CWatchArchiveFeature::LoadSettings(const CDesktopSettings& settings) {
    m_name = settings.watchArchive;
    m_chosen = settings.watchArchiveChosen;
    m_archive.Choose(m_name);
}

void CWatchArchiveFeature::SaveSettings(CDesktopSettings& settings) const {
    settings.watchArchive = m_name;
    settings.watchArchiveChosen = m_chosen;
}

void CWatchArchiveFeature::OnChoose() {
    const std::optional<std::string> chosenName = AskArchiveName(
        m_window, QStringLiteral("watchArchive"), tr(kArchiveCaption),
        tr("&Add every fetch of the watch to this archive: an SQLite file (made when missing)\n"
           "or a postgresql:// address, its password in PGPASSWORD or ~/.pgpass.\n"
           "Empty: the watch archives nothing."),
        m_name, m_messages);
    // No value means the dialog gave no answer and nothing changes; an empty name is an answer,
    // and turns archiving off.
    if (!chosenName) {
        return;
    }
    const std::string& name = *chosenName;
    // The name is tried on a scratch settings object, so a refused one leaves the current archive
    // in use.
    CDesktopSettings chosen;
    if (!ChooseWatchArchive(chosen, name)) {
        m_messages.ShowMessage(
            m_window,
            CStatus::Fail(
                EStatusKind::kWriteFailed,
                FromQString(tr("The settings file cannot keep this name of an archive."))));
        return;
    }
    m_name = chosen.watchArchive;
    // Set for an empty name as well, which tells a choice of no archive from no choice made yet.
    m_chosen = true;
    m_archive.Choose(m_name);
}

// The station comes from the history and not from the fetch, so the history has to be of the same
// station when this runs.
void CWatchArchiveFeature::Add(const CFetchOutcome& fetch) {
    std::string gap;
    const CStatus archived = m_archive.Add(fetch.buffer, m_history.source.cpuAddress,
                                           fetch.remotePath, fetch.loadTime, gap);
    if (archived && gap.empty()) {
        return;
    }
    QLabel* label = m_statusBar->WatchLabel();
    const QString told =
        archived ? tr(", events may be missing before them") : tr(", not archived");
    // The note is appended to the label's present text, so the watch's own message must be in
    // place before Add is called.
    m_statusBar->ShowWatch(label->text() + told, archived ? tr("Archive: %1").arg(ToQString(gap))
                                                          : MessageText(archived.Message().text));
}

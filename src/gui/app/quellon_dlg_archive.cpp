// What the archive's features ask of the window: an archive's stations
// listed as the history, the archive kept in Recent Files, the name an
// export proposes.
#include "core/text/cp1252.h"
#include "core/text/time_text.h"
#include "core/view/save_event_file.h"
#include "gui/app/progress_tee.h"
#include "gui/app/quellon_dlg.h"
#include "gui/app/recent_files.h"
#include "gui/kit/wait_cursor.h"
#include "gui/view/event_status_bar.h"

CStatus CQuellonDlg::ListArchived(CEventBufferPtr buffer, const CEventSource& source,
                                  bool sameSource) {
    if (!sameSource) {
        m_watch->Stop(tr("Watch ended: an archive was opened"));
        m_history.source = source;
        m_history.sourceIsLoaded = false;
        TellFeatures(&CWindowFeature::OnSourceChosen);
    }
    // Events new since the archive was read before are marked, as an Update marks them.
    const CEventBufferPtr previous = m_history.sourceIsLoaded ? m_history.buffer : nullptr;
    m_history.loadedSource = source;
    AcceptLoadedBuffer(m_history, std::move(buffer), CurrentCalendarTime());
    m_newMarks = std::make_shared<const CNewEventMarks>(
        previous != nullptr ? CNewEventMarks::Between(*previous, *m_history.buffer)
                            : CNewEventMarks::None());
    TellFeatures(&CWindowFeature::OnHistoryLoaded);
    const CWaitCursor wait;
    CStatus listed;
    {
        const CProgressScope progress(m_progress, this);
        listed = RunRefresh(/*keepPlace=*/sameSource);
        m_statusBar->EndProgress();
    }
    m_watch->Rebase();
    return listed;
}

void CQuellonDlg::RememberRecent(const std::string& name) {
    m_recent->Remember(name);
}

std::vector<std::string> CQuellonDlg::RecentNames() const {
    std::vector<std::string> archives;
    for (const std::string& name : m_recent->Files()) {
        if (CArchiveBrowser::IsArchiveName(name)) {
            archives.push_back(name);
        }
    }
    return archives;
}

std::string CQuellonDlg::ProposedExportName() const {
    return Cp1252ToUtf8(DefaultFileName(m_history));
}

#pragma once
// File -> Open Archive...: an archive's stations (one, several or all)
// listed as one history, their events merged by time with each row's
// station in the list's lead, so the filters, the find bar, the timeline,
// the details, the exports and the report work on them as on a file. The
// archive is read on a thread of its own with its progress in the status
// bar and a button that cancels it; the window goes on meanwhile. Update
// reads the same stations again. Where the archive says events may be
// missing (its gaps), the list draws a line between the events on either
// side and the timeline a hatched band. An archive opened is kept in Recent
// Files (a PostgreSQL address without its password: the password comes from
// PGPASSWORD or ~/.pgpass, or is asked for and kept for this session only).
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/archive_listing.h"
#include "core/archive/event_archive.h"
#include "core/events/event_history.h"
#include "core/report/history_report.h"
#include "gui/app/archive_open_dlg.h"
#include "gui/app/background_work.h"
#include "gui/app/window_feature.h"
#include "gui/kit/ui_seams.h"

class QLabel;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;
class CEventStatusBar;
class CListCntrlExt;
class CTimelineView;

class CArchiveBrowser final : public CWindowFeature {
    Q_OBJECT
  public:
    class IHost {
      public:
        // Lists these bytes as the history of the source (an archive's
        // stations): chosen anew, or read again by Update (sameSource).
        virtual CStatus ListArchived(CEventBufferPtr buffer, const CEventSource& source,
                                     bool sameSource) = 0;
        // A load or a refresh of the window runs.
        virtual bool IsBusy() const = 0;
        // The archive opened goes to Recent Files.
        virtual void RememberRecent(const std::string& name) = 0;
        virtual std::vector<std::string> RecentNames() const = 0;

      protected:
        ~IHost() = default;
    };

    CArchiveBrowser(const QMenuBar& menuBar, CListCntrlExt* list, CTimelineView* timeline,
                    CEventStatusBar* statusBar, IFileChooser& files, IMessageSink& messages,
                    QWidget* window, IHost& host);
    ~CArchiveBrowser() override;

    // Whether a name to open is an archive's: a postgresql:// address, or an
    // SQLite file (its first bytes say so).
    static bool IsArchiveName(const std::string& name);
    // The dialog, with the archive named (empty: asks for one).
    void Open(const std::string& name = {});
    // Reads the archive's chosen stations (the dialog's choice; empty: all).
    void Read(const std::string& name, std::vector<std::string> stations);
    // Update of the history while it is the archive's: the same stations again.
    void Update();
    bool IsReading() const { return m_work != nullptr; }
    void CancelRead();

    // The stations listed now, while the history is theirs; null otherwise.
    const CArchivedListing* Listing() const { return m_shown ? m_listing.get() : nullptr; }
    const std::string& ArchiveName() const { return m_name; }
    // The listing's station of a record slot, as the list's lead names it.
    QString StationNameOf(uint32_t slot) const;
    // Fails, with the reason for the user, while several stations are listed:
    // what describes one event file (the station's CSV and ASCII exports,
    // Save As) cannot describe them.
    CStatus CheckOneStation() const;
    // The stations listed, each a section of the report (none while the
    // history is no archive's).
    std::vector<CReportStationPart> ReportStations() const;
    // The archive again, on any thread, with this session's password.
    std::function<CResult<std::unique_ptr<CEventArchive>>()> Opener() const;

    // How a password is asked for (tests answer it themselves).
    void SetPasswordAsker(CPasswordAsker ask) { m_askPassword = std::move(ask); }

    void OnSourceChosen() override;
    void OnRefreshMade(CRefreshResult& result) override;
    void OnRowsListed() override;
    void OnHistoryClosed() override;

  private:
    using CListingWork = CBackgroundWork<CResult<CArchivedListing>>;
    void OnPoll();
    void Finish(CResult<CArchivedListing> read);
    void ShowProgress(bool reading);
    void ForgetListing();
    // The info lines of the stations listed, and how many rows each shows.
    std::vector<std::string> InfoLines(const CEventList& rows) const;

    CListCntrlExt* m_list;
    CTimelineView* m_timeline;
    CEventStatusBar* m_statusBar;
    IFileChooser& m_files;
    IMessageSink& m_messages;
    QWidget* m_window;
    IHost& m_host;
    CPasswordAsker m_askPassword;
    CSessionPasswords m_passwords;

    // The archive and stations of the history (or of the read running).
    std::string m_name;
    std::vector<std::string> m_stations;
    std::shared_ptr<const CArchivedListing> m_listing;
    std::vector<std::optional<CStationTime>> m_first, m_last;
    // The window shows the listing (no file opened since).
    bool m_shown = false;
    // The read running: Update reads the same source again.
    std::unique_ptr<CListingWork> m_work;
    std::shared_ptr<CListingProgress> m_progress;
    int64_t m_eventsToRead = 0;
    bool m_rereading = false;
    std::string m_readName;
    std::vector<std::string> m_readStations;
    // Set while this feature chooses the window's source itself.
    bool m_choosing = false;
    QTimer* m_poll;
    QWidget* m_progressPart;
    QLabel* m_progressLabel;
    QProgressBar* m_progressBar;
    QPushButton* m_cancel;
};

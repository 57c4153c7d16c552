#pragma once
// The main window: the program's only top-level window, a dialog that owns
// the history, the filter, the settings, the event list and the progress
// window for its whole life. It is a normal window for the window manager
// (its own taskbar entry and icon); the program runs until it ends. Its code
// is split by concern: lifecycle (quellon_dlg.cpp), layout, commands, filter
// panel, columns, and the views for finding causes beside the station tool's
// controls: the find bar, the timeline and its time range, the details pane,
// the status bar, the rows' context menu and the recent files; the watch of
// a station and the comparison with an earlier file.
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/config/ini_file.h"
#include "core/config/path.h"
#include "core/device/cpu_event_file.h"
#include "core/device/station_watch.h"
#include "core/events/event_history.h"
#include "core/events/event_list.h"
#include "core/events/filter.h"
#include "core/events/refresh.h"
#include "core/events/text_search.h"
#include "core/events/timeline_counts.h"
#include "core/session/desktop_settings.h"
#include "core/session/file_layout.h"
#include "core/session/settings.h"
#include "core/view/export.h"
#include "gui/app/vanished_events_dlg.h"
#include "gui/device/dlg_progress.h"
#include "gui/kit/dialog_template.h"
#include "gui/kit/help_viewer.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/column_measure.h"
#include "gui/view/filter_panel.h"
#include "gui/view/new_event_marks.h"
#include "gui/view/timeline_view.h"

class QAction;
class QCheckBox;
class QListWidget;
class QMenuBar;
class QPushButton;
class QTimer;
class CDetailsPane;
class CEventStatusBar;
class CFindBar;
class CListCntrlExt;
class CMnemonicKeys;
class CRowFinder;
class CTimelineStrip;

// What the window is given at start: where it finds its files, what to
// open, and its seams to the desktop (null: Qt's own).
struct CQuellonDlgSetup {
    // The catalogue, the settings file, the deployment file, the help and
    // "diag.tmp".
    CFileLayout layout = CFileLayout::Portable(CPath::GetModuleDirectory());
    std::string commandLine;  // the argument text; an existing file is opened
    IFileChooser* fileChooser = nullptr;
    IMessageSink* messageSink = nullptr;
    IHelpViewer* helpViewer = nullptr;
    // The station's FTP server; tests give their own server and a short time limit.
    uint16_t ftpPort = nsFTP::kDefaultPort;
    std::chrono::milliseconds ftpTimeout = nsFTP::kDefaultTimeout;
    // The watch's clock: how long one second of its interval lasts, and how
    // often the window looks whether a running fetch has ended. Tests make
    // both short; the texts still speak of the interval as set.
    std::chrono::milliseconds watchSecond{1000};
    std::chrono::milliseconds watchPoll{100};
};

// The last File -> Compare with..., kept until the next load.
struct CEarlierFileComparison {
    std::string path;  // the earlier file
    CEventBufferPtr earlier;
    std::shared_ptr<const CEventTextSnapshot> texts;
    // Its events the loaded history no longer holds, in time order.
    std::vector<uint32_t> vanishedSlots;
    // Set when it is of another station or station file: which one.
    std::string otherStation;
    // What the list's query shows, counted at every refresh: the rows marked
    // new, and the vanished events newest first, counted from the oldest.
    size_t freshShown = 0;
    CEventList vanishedShown;
};

class CQuellonDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CQuellonDlg(CQuellonDlgSetup setup, QWidget* parent = nullptr);
    ~CQuellonDlg() override;

    // Every way of ending the window ends here: the settings are saved first.
    void done(int result) override;

    const CEventHistory& History() const { return m_history; }
    const CFilterState& Filter() const { return m_filter; }
    const CSettings& Settings() const { return m_settings; }
    const std::vector<std::string>& InfoLines() const { return m_infoLines; }
    const CColumnWidths& ColumnTextWidths() const { return m_widths; }
    CListCntrlExt* EventList() const { return m_list; }
    CDlgProgress& Progress() { return m_progress; }
    CFindBar* FindBar() const { return m_findBar; }
    CTimelineStrip* Timeline() const { return m_timeline; }
    CDetailsPane* Details() const { return m_details; }
    CEventStatusBar* StatusBar() const { return m_statusBar; }
    const CDesktopSettings& DesktopSettings() const { return m_desktop; }
    const std::optional<CTimeRange>& TimeRange() const { return m_timeRange; }

    // The rows the find bar's search found (all of the list's rows while it
    // filters the list), once its search has ended.
    const std::vector<uint32_t>& FindMatches() const { return m_matches; }
    bool FindIsRunning() const;
    // The context menu of the row at that place of the list's viewport
    // (none where no row is), shown there.
    QMenu* ShowRowMenu(const QPoint& viewportPosition);
    // The list filtered to the time range (none: every time).
    void SetTimeRange(std::optional<CTimeRange> range);
    // Selects the row nearest the time (microseconds as MicrosecondsOf counts them).
    void GoToTime(int64_t micros);

    // Open File without its dialog (command line, a dropped file).
    void OpenLocalFile(const std::string& path);

    // The watch of the CPU source: on, and a fetch of it running.
    bool IsWatching() const { return m_watch != nullptr; }
    bool WatchIsFetching() const;
    // The list of the events that vanished since the file last compared
    // with (none before the first File -> Compare with...).
    CVanishedEventsDlg* VanishedEvents() const { return m_vanishedDlg; }

    // Column layout.
    int ShowColumn(int flag, int width, int column);
    void UpdateColumns();

    // Rebuilds the list under the current filter from the loaded bytes.
    void ApplyFilter();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Lifecycle.
    void BuildWindow();
    void BuildMenu();
    void ConnectControls();
    void OnInitDialog();
    bool DestroyWindow();
    // The members to and from the controls: the column and priority flags
    // and the texts of the event code, event text and task id edits.
    void ReadControls();
    void WriteControls();
    void ShowMessage(const CStatus& failure);

    // Layout.
    void LayoutControls();
    void ApplyMinimumSize();

    // Commands.
    void OnOpenCpu();
    void OnOpenFile();
    void OnUpdate();
    void OnSaveAs();
    void OnCloseFile();
    void OnExit();
    void OnExport(EExportFormat format);
    // The file whose bytes the history holds (the chosen file, or "diag.tmp").
    std::string LoadedFilePath() const;
    void OnSettings();
    void OnHelpFile();
    void OnAbout();
    // Refreshes from the loaded bytes and shows the result; the failure to
    // show once the progress window is gone.
    // What an open find bar does once the refresh has listed the rows: go to
    // the first match from the current row (as after typing), or count the
    // matches and leave the user's place alone (a watch's fetch).
    enum class EFindAfterRefresh { kGoToMatch, kKeepPlace };
    CStatus RunRefresh(EFindAfterRefresh find = EFindAfterRefresh::kGoToMatch);
    void ShowRefresh(CRefreshResult result, const CPixelWidths& widest);

    // Filter panel.
    void ResetFilterPanel();
    void OnDisableFilter();
    void OnAddressFilter();
    void OnAddressTypeChange();
    void OnFilterChange();
    void OnEventFilter();
    void OnEventCodeKillFocus();
    void OnPriorityFilter();
    void OnTaskIdFilter();
    void OnTaskIdKillFocus();
    void OnTaskSelChange();

    // Columns.
    void OnColumnCheck();

    // The query of the list: the filter panel's state, the time range, and
    // the find bar's search while it shows only matches.
    CQuery CurrentQuery() const;
    void ShowTimelineCounts(CTimelineCounts counts);

    // Find bar.
    void OnFind();
    void OnFindNext();
    void OnFindPrevious();
    void OnFindPatternChanged();
    void OnFindOnlyMatches();
    void OnFindClosed();
    void OnFound(uint64_t search, const std::shared_ptr<const std::vector<uint32_t>>& rows);
    // Searches the list's rows anew (after a refresh or a new pattern).
    void StartFind();
    // Goes to the next (+1) or previous (-1) match, wrapping at the ends.
    void StepFind(int direction);
    void ShowFindCount();
    bool SearchFiltersList() const;

    // Timeline and details.
    void OnTimelineClicked(int64_t micros);
    void OnTimeRangeSelected(CTimeRange range);
    void OnGoToTime();
    void OnViewTimeline(bool shown);
    void OnViewDetails(bool shown);
    void OnCurrentRowChanged();
    void OnSelectionChanged();
    void ShowInTimeline(size_t row);

    // Context menu: the filter panel set as the user's clicks would set it.
    void OnRowMenu(const QPoint& viewportPosition);
    void FilterOnEventCode(unsigned eventCode);
    void FilterOnAddress(uint16_t address);
    void FilterOnTask(uint8_t taskId);
    bool CanFilterOnAddress(const CEventRecord& record) const;
    bool CanFilterOnTask(uint8_t taskId) const;
    void CopyCell(size_t row, size_t column);

    // Recent files and the window's place.
    void RememberOpenedFile(const std::string& path);
    void FillRecentMenu();
    void RestorePlacement();
    void FitToScreen();
    std::optional<CWindowPlacement> Placement() const;

    // A dropped file, opened once the drop has ended and no load runs.
    void OpenDroppedFile(const std::string& path);

    // Watch: Update every interval on a thread of its own, without the
    // progress window and without a message box; the status bar tells.
    void OnWatchToggled(bool on);
    void OnWatchInterval();
    void StartWatch();
    // Ends the watch; a fetch still running ends on its own thread.
    void StopWatch(const QString& note = {});
    // The watch goes on from a load made otherwise (Update, Open CPU of the
    // same station and file): a fetch still running is left to itself.
    void RebaseWatch();
    void MakeWatch();
    QString WatchTip() const;
    void OnWatchTick();
    void OnWatchPoll();
    bool CanTakeWatchStep() const;
    void TakeWatchStep(CWatchStep step);
    void ShowWatchFailure(const CStatus& status, int64_t when);
    void ShowWatchFetched(int64_t when);
    std::chrono::milliseconds WatchInterval() const;
    void SetWatchChecked(bool on);
    // What the next fetch is compared with: the last load of the source.
    CEventBufferPtr WatchBase() const;

    // Compare: the events new since an earlier file marked, the vanished
    // ones counted and listed.
    void OnCompareWith();
    void CompareWithFile(const std::string& path);
    void ShowVanishedEvents();
    // The comparison's counts and vanished events under the list's query.
    void ShowComparisonCounts();
    // The rows of the list marked new.
    size_t NewRowsListed() const;
    void ClearComparison();

    CQuellonDlgSetup m_setup;
    CQtFileChooser m_qtFileChooser;
    CQtMessageSink m_qtMessageSink;
    CDesktopHelpViewer m_desktopHelp;
    IFileChooser* m_fileChooser;
    IMessageSink* m_messageSink;
    IHelpViewer* m_helpViewer;

    // Controls.
    QMenuBar* m_menuBar = nullptr;
    QWidget* m_client = nullptr;
    CDialogControls m_controls;
    CListCntrlExt* m_list = nullptr;
    QListWidget* m_infoList = nullptr;
    std::array<QCheckBox*, kColumnCount> m_columnChecks{};
    CFilterPanel m_panel;
    CMnemonicKeys* m_mnemonics = nullptr;
    CTimelineStrip* m_timeline = nullptr;
    CFindBar* m_findBar = nullptr;
    CDetailsPane* m_details = nullptr;
    CEventStatusBar* m_statusBar = nullptr;
    QMenu* m_recentMenu = nullptr;
    QPointer<QMenu> m_rowMenu;
    QAction* m_timelineAction = nullptr;
    QAction* m_detailsAction = nullptr;
    QAction* m_watchAction = nullptr;
    QCheckBox* m_watchCheck = nullptr;
    // Where the list's area begins (the list's place in the layout).
    QPoint m_listAreaTopLeft;

    // Members exchanged with the controls.
    CColumnFlags m_columnFlags = DefaultColumnFlags();
    std::string m_eventCodeText;
    std::string m_eventText;
    std::string m_taskIdText;

    // State.
    CIniFile m_settingsFile;
    CSettings m_settings;
    CEventTextCatalog m_catalog;
    CEventHistory m_history;
    CFilterState m_filter;
    // Open CPU: the user name the dialog offers next (not a setting, so it
    // starts empty at every run) and the logon the Updates of a CPU source use.
    std::string m_cpuUser;
    nsFTP::CLogonInfo m_cpuLogon;
    std::vector<std::string> m_infoLines;
    CColumnWidths m_widths{};
    // The rows of the last load from the source that arrived since the load before.
    std::shared_ptr<const CNewEventMarks> m_newMarks;
    CDlgProgress m_progress;
    bool m_closing = false;
    bool m_busy = false;

    // The views beside the station tool's.
    CDesktopSettings m_desktop;
    std::optional<CTimeRange> m_timeRange;
    // The find bar's search while its pattern is valid, and the one the list
    // was last filtered with ("Show only matches").
    std::shared_ptr<const CTextSearch> m_search;
    std::shared_ptr<const CTextSearch> m_filteredBy;
    CRowFinder* m_finder = nullptr;
    std::vector<uint32_t> m_matches;
    bool m_matchesReady = false;
    // A step asked for while the search still ran.
    int m_pendingStep = 0;
    // The running search was started by a watch fetch's refresh: it counts
    // the matches but leaves the user's place in the list alone.
    bool m_findKeepsPlace = false;
    // Typing with "Show only matches" re-filters once the typing pauses.
    QTimer* m_findFilterTimer = nullptr;
    // The task id text that Enter applied, which leaving the field need not apply again.
    std::optional<QString> m_taskIdApplied;
    bool m_wasShown = false;
    // The last Update loaded and listed its source without a failure.
    bool m_lastUpdateOk = false;

    // The watch, while it is on.
    std::unique_ptr<CStationWatch> m_watch;
    QTimer* m_watchTimer = nullptr;
    QTimer* m_watchPoll = nullptr;
    // When the fetches began to fail (calendar time); none while they succeed.
    std::optional<int64_t> m_watchFailingSince;
    CStatus m_watchFailure;
    // The last File -> Compare with..., until the next load.
    std::optional<CEarlierFileComparison> m_comparison;
    QPointer<CVanishedEventsDlg> m_vanishedDlg;
};

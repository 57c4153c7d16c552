#pragma once
// The main window: the program's only top-level window, a dialog that owns
// the history, the filter, the settings, the event list and the progress
// window for its whole life. It keeps the station tool's handlers (its
// lifecycle in quellon_dlg.cpp, its commands, the filter panel, the
// columns) and the wiring; each of the desktop program's features beside
// them is a class of its own that the window makes once and tells what
// happens to the history and the list: the find bar, the timeline and its
// time range, the details, the rows' context menu, the recent files, the
// watch of a station, the comparison with an earlier file and the window's
// place on the screen. The list's area lays its panes out in Qt's layouts
// (quellon_dlg_layout.cpp).
#include <QDialog>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/config/ini_file.h"
#include "core/config/path.h"
#include "core/device/cpu_event_file.h"
#include "core/events/event_history.h"
#include "core/events/filter.h"
#include "core/events/refresh.h"
#include "core/session/desktop_settings.h"
#include "core/session/file_layout.h"
#include "core/session/settings.h"
#include "core/view/export.h"
#include "gui/app/archive_browser.h"
#include "gui/app/data_export_feature.h"
#include "gui/app/file_comparison.h"
#include "gui/app/find_controller.h"
#include "gui/app/plant_overview.h"
#include "gui/app/row_menu.h"
#include "gui/app/service_report_feature.h"
#include "gui/app/timeline_controller.h"
#include "gui/app/watch_controller.h"
#include "gui/app/window_feature.h"
#include "gui/device/dlg_progress.h"
#include "gui/kit/dialog_template.h"
#include "gui/kit/help_viewer.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/column_measure.h"
#include "gui/view/filter_panel.h"
#include "gui/view/new_event_marks.h"

class QCheckBox;
class QListWidget;
class QMenuBar;
class CDetailsPane;
class CEventStatusBar;
class CFindBar;
class CAnnotationsFeature;
class CListArea;
class CListCntrlExt;
class CLanguageMenu;
class CRecentFiles;
class CRowDetails;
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
    // The language the window's texts were made in ("en", "de"; the
    // translators are installed by whoever makes the window): the
    // catalogue's files and the user guide of that language go with it.
    std::string language = "en";
    // quellon --plant: the archive or station list the plant overview opens
    // with at start (empty: none); and, for tests, the end of its last day.
    std::string plant;
    std::function<int64_t()> plantDayEnd;
};

// Each feature is given the window through its own small interface.
class CQuellonDlg final : public QDialog,
                          public CFindController::IHost,
                          public CTimelineController::IHost,
                          public CFileComparison::IHost,
                          public CWatchController::IHost,
                          public CArchiveBrowser::IHost,
                          public CDataExportFeature::IHost,
                          public CPlantOverviewFeature::IHost,
                          public CRowMenu::IPanelFilters {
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
    CEventStatusBar* StatusBar() const { return m_statusBar; }
    // What the settings file's desktop section gets when the window ends now.
    CDesktopSettings DesktopSettings() const;

    // The panes of the list's area.
    CListArea* ListArea() const { return m_listArea; }
    CFindBar* FindBar() const { return m_find->Bar(); }
    CTimelineStrip* Timeline() const { return m_timeline->Strip(); }
    CDetailsPane* Details() const;
    // The features beside the station tool's.
    CFindController& Find() const { return *m_find; }
    CTimelineController& TimelineController() const { return *m_timeline; }
    CWatchController& Watch() const { return *m_watch; }
    CFileComparison& Comparison() const { return *m_comparison; }
    CRowMenu& RowMenu() const { return *m_rowMenu; }
    // File -> Report..., Print Report..., Save Report as PDF...
    CServiceReportFeature* ServiceReport() const { return m_serviceReport; }
    // File -> Open Archive..., and the bookmarks, notes and acknowledgements.
    CArchiveBrowser& ArchiveBrowser() const { return *m_archive; }
    CAnnotationsFeature& Annotations() const { return *m_annotations; }
    // Options -> Language.
    CLanguageMenu& Language() const { return *m_language; }
    // View -> Plant...
    CPlantOverviewFeature& Plant() const { return *m_plant; }

    // Open File without its dialog (command line, a dropped file, a recent one).
    void OpenLocalFile(const std::string& path);

    // Column layout.
    int ShowColumn(int flag, int width, int column);
    void UpdateColumns();

    // Rebuilds the list under the current filter from the loaded bytes.
    void ApplyFilter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Lifecycle.
    void BuildWindow();
    // The list's area: its panes, each made with the feature that owns it,
    // and the View menu's toggles of them.
    void BuildListArea();
    void MakeFeatures(QCheckBox* watchToggle);
    template <class T>
    T* Adopt(std::unique_ptr<T> feature) {
        T* adopted = feature.get();
        m_features.push_back(std::move(feature));
        return adopted;
    }
    // Tells every feature what happened to the history or the list.
    void TellFeatures(void (CWindowFeature::*happened)());
    void ConnectControls();
    void OnInitDialog();
    bool DestroyWindow();
    // The members to and from the controls: the column and priority flags
    // and the texts of the event code, event text and task id edits.
    void ReadControls();
    void WriteControls();
    void ShowMessage(const CStatus& failure);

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
    // show once the progress window is gone. A refresh nobody asked for (a
    // watch's fetch) leaves the user's place to an open find bar's search.
    CStatus RunRefresh(bool keepPlace = false);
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
    // The filter panel set from a row (the rows' context menu).
    void FilterOnEventCode(unsigned eventCode) override;
    void FilterOnAddress(uint16_t address) override;
    void FilterOnTask(uint8_t taskId) override;
    bool CanFilterOnAddress(const CEventRecord& record) const override;
    bool CanFilterOnTask(uint8_t taskId) const override;

    // Columns.
    void OnColumnCheck();

    // What the features ask of the window.
    // What the service report is made of: what the window shows now.
    CServiceReportFeature::CSubject ReportSubject() const;
    // The query of the list: the filter panel's state, the time range, and
    // the find bar's search while it shows only matches.
    CQuery CurrentQuery() const override;
    CColumnFlags ShownColumns() override;
    void MarkNew(std::shared_ptr<const CNewEventMarks> marks) override;
    size_t NewRowsListed() const override;
    CFetchRequest FetchRequest() override;
    void PrepareFetchDirectory() override;
    bool IsBusy() const override { return m_busy; }
    CStatus ListFetched(std::shared_ptr<const CNewEventMarks> marks) override;
    CStatus ListArchived(CEventBufferPtr buffer, const CEventSource& source,
                         bool sameSource) override;
    void RememberRecent(const std::string& name) override;
    std::vector<std::string> RecentNames() const override;
    std::string ProposedExportName() const override;
    std::string ReadFrom() const override { return LoadedFilePath(); }
    CFetchRequest PlantFetchRequest() override;
    void OpenArchivedStation(const std::string& archive, const CStationRecord& station) override;

    CQuellonDlgSetup m_setup;
    CQtFileChooser m_qtFileChooser;
    CQtMessageSink m_qtMessageSink;
    CDesktopHelpViewer m_desktopHelp;
    IFileChooser* m_fileChooser;
    IMessageSink* m_messageSink;
    IHelpViewer* m_helpViewer;

    // Controls.
    QMenuBar* m_menuBar = nullptr;
    CDialogControls m_controls;
    CListArea* m_listArea = nullptr;
    CListCntrlExt* m_list = nullptr;
    QListWidget* m_infoList = nullptr;
    std::array<QCheckBox*, kColumnCount> m_columnChecks{};
    CFilterPanel m_panel;
    CEventStatusBar* m_statusBar = nullptr;

    // Members exchanged with the controls.
    CColumnFlags m_columnFlags = DefaultColumnFlags();
    std::string m_eventCodeText;
    std::string m_eventText;
    std::string m_taskIdText;

    // State.
    CIniFile m_settingsFile;
    CSettings m_settings;
    // The catalogue in the window's language: the list, the details, the
    // filter panel. The exports and the report are read by others and by
    // scripts: their texts come from the files without a language,
    // whatever language the window speaks.
    CEventTextCatalog m_catalog;
    CEventTextCatalog m_fileCatalog;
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
    // The task id text that Enter applied, which leaving the field need not apply again.
    std::optional<QString> m_taskIdApplied;
    // The last Update loaded and listed its source without a failure.
    bool m_lastUpdateOk = false;
    // The desktop program's section as the settings file gave it; each
    // feature keeps its own part of it from the start on.
    CDesktopSettings m_desktop;

    // The features, made once and ended before the state they are given.
    std::vector<std::unique_ptr<CWindowFeature>> m_features;
    CFindController* m_find = nullptr;
    CTimelineController* m_timeline = nullptr;
    CRowDetails* m_details = nullptr;
    CRowMenu* m_rowMenu = nullptr;
    CRecentFiles* m_recent = nullptr;
    CWatchController* m_watch = nullptr;
    CFileComparison* m_comparison = nullptr;
    CServiceReportFeature* m_serviceReport = nullptr;
    CArchiveBrowser* m_archive = nullptr;
    CAnnotationsFeature* m_annotations = nullptr;
    CLanguageMenu* m_language = nullptr;
    CPlantOverviewFeature* m_plant = nullptr;
};

// The main window's commands: loading, closing, saving, exporting and the
// small dialogs. A load that fails leaves the last good history as it was
// (list, info lines, title, buffer), so its exports and Save As still work.
#include <QApplication>
#include <QListWidget>
#include <optional>

#include "core/archive/archive_open.h"
#include "core/device/fetched_file.h"
#include "core/events/ring_walk.h"
#include "core/text/cp1252.h"
#include "core/text/time_text.h"
#include "core/text/visible_text.h"
#include "core/view/export.h"
#include "core/view/save_event_file.h"
#include "gui/app/about_dlg.h"
#include "gui/app/annotations_feature.h"
#include "gui/app/diag_setting.h"
#include "gui/app/main_window_template.h"
#include "gui/app/progress_tee.h"
#include "gui/app/quellon_dlg.h"
#include "gui/app/recent_files.h"
#include "gui/device/open_cpu.h"
#include "gui/kit/core_texts.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/wait_cursor.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/list_place.h"

namespace {

constexpr int kNoteMs = 4000;

// Marks the window busy for as long as a load or a re-filter runs.
class CBusyScope {
  public:
    explicit CBusyScope(bool& busy) : m_busy(busy), m_was(busy) { m_busy = true; }
    ~CBusyScope() { m_busy = m_was; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

  private:
    bool& m_busy;
    bool m_was;
};

}  // namespace

void CQuellonDlg::OnOpenCpu() {
    COpenCpu dialog(this);
    dialog.SetInitialValues(m_settings.lastIp, m_settings.ftpFile, m_cpuUser);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Stored before the transfer: a failed one is retried by Update and
    // offered again by the next Open CPU.
    m_settings.ftpFile = dialog.RadioId();
    m_settings.lastIp = dialog.Address();
    m_cpuUser = dialog.UserName();
    // The password counts as it is now; a later change in the settings
    // waits for the next Open CPU.
    m_cpuLogon.user = m_cpuUser;
    m_cpuLogon.password = m_settings.diag.GetPassword();
    m_cpuLogon.port = m_setup.ftpPort;
    // The watch goes on only for the station and file it watches.
    const CEventSource& watched = m_history.source;
    if (watched.sourceFlag != kSourceCpu || watched.cpuAddress != dialog.Address() ||
        watched.fileCode != dialog.FileCode()) {
        m_watch->Stop(tr("Watch ended: another station or file was opened"));
    } else {
        // The same station: the watch goes on with the logon given now.
        m_watch->Rebase();
    }
    ChooseCpuFile(m_history, dialog.Address(), dialog.FileCode());
    TellFeatures(&CWindowFeature::OnSourceChosen);
    OnUpdate();
}

void CQuellonDlg::OnOpenFile() {
    const std::optional<std::string> path =
        m_fileChooser->ChooseOpenFile(this, {kEventFileFilter, kEventFileExtension, {}});
    if (!path) {
        return;
    }
    OpenLocalFile(*path);
}

void CQuellonDlg::OpenLocalFile(const std::string& path) {
    // An archive named where an event file is (Recent Files, the command
    // line, a dropped file) opens as an archive.
    if (CArchiveBrowser::IsArchiveName(path)) {
        m_archive->Open(path);
        return;
    }
    m_watch->Stop(tr("Watch ended: a file was opened"));
    ChooseLocalFile(m_history, path);
    TellFeatures(&CWindowFeature::OnSourceChosen);
    OnUpdate();
    // Only an event file that loaded and listed is offered again.
    if (m_lastUpdateOk) {
        m_recent->Remember(path);
    }
}

void CQuellonDlg::OpenArchivedStation(const std::string& archive, const CStationRecord& station) {
    if (m_busy) {
        return;
    }
    // As File -> Open Archive... lists it: read on a thread of its own, with
    // the station's bookmarks, notes, acknowledgements and gaps.
    m_archive->Read(archive, {station.name});
}

CFetchRequest CQuellonDlg::PlantFetchRequest() {
    PrepareFetchDirectory();
    CFetchRequest request;
    request.logon.user = m_cpuUser;
    request.logon.password = m_settings.diag.GetPassword();
    request.logon.port = m_setup.ftpPort;
    request.timeout = m_setup.ftpTimeout;
    request.fileCode = FileCodeOfRadio(m_settings.ftpFile);
    request.directory = m_setup.layout.FetchDirectory();
    return request;
}

void CQuellonDlg::OnUpdate() {
    m_lastUpdateOk = false;
    if (m_history.source.sourceFlag == kSourceArchive) {
        m_archive->Update();
        return;
    }
    if (m_watch->IsFetching()) {
        // The watch's fetch brings what this one would; a second session at
        // the same time might only be refused by the station.
        m_statusBar->showMessage(
            tr("The watch is fetching the station's file; it is listed once it "
               "has arrived"),
            kNoteMs);
        return;
    }
    const CWaitCursor wait;
    ReadControls();
    if (!m_history.IsFileKnown()) {
        setWindowTitle(ToQString(kMainTitle));
        return;
    }
    // Only a reload of the same source has a load before it that events can
    // be new against.
    const CEventBufferPtr previous = m_history.sourceIsLoaded ? m_history.buffer : nullptr;
    CStatus outcome;
    {
        const CBusyScope busy(m_busy);
        const CProgressScope progress(m_progress, this);
        CProgressTee shown(m_progress, *m_statusBar);
        if (m_history.source.sourceFlag == kSourceCpu) {
            // The fetch's own folder, made at the first fetch; where it cannot
            // be made, the fetch says so with the path of "diag.tmp".
            m_setup.layout.PrepareFetchDirectory();
        }
        outcome = m_history.source.sourceFlag == kSourceCpu
                      ? CStatus::Ok()
                      : CheckFileReadsAtOnce(m_history.source.localPath);
        if (outcome) {
            outcome = LoadHistorySource(m_history, m_cpuLogon, m_setup.ftpTimeout,
                                        m_setup.layout.FetchDirectory(), shown);
        }
        if (outcome) {
            m_newMarks = std::make_shared<const CNewEventMarks>(
                previous != nullptr ? CNewEventMarks::Between(*previous, *m_history.buffer)
                                    : CNewEventMarks::None());
            TellFeatures(&CWindowFeature::OnHistoryLoaded);
            outcome = RunRefresh();
        }
        m_statusBar->EndProgress();
    }
    // The watch's next fetch is compared with what this load left.
    m_watch->Rebase();
    m_lastUpdateOk = outcome.IsOk();
    if (!outcome) {
        ShowMessage(outcome);
    }
}

void CQuellonDlg::ApplyFilter() {
    // Without loaded bytes (nothing opened yet, or after Close) there is
    // nothing to rebuild: the lists stay as they are.
    if (!m_history.IsFileKnown() || !m_history.HasData()) {
        return;
    }
    const CWaitCursor wait;
    // The events the user selected stay selected where the filter still
    // shows them; the list's rows are rebuilt from scratch.
    const CListPlace place = CListPlace::Of(*m_list, m_history.buffer);
    CStatus refreshed;
    {
        const CBusyScope busy(m_busy);
        const CProgressScope progress(m_progress, this);
        refreshed = RunRefresh();
        m_statusBar->EndProgress();
    }
    if (!refreshed) {
        ShowMessage(refreshed);
        return;
    }
    place.RestoreIn(*m_list, *m_history.buffer, EPlaceView::kCurrentRow);
}

CStatus CQuellonDlg::RunRefresh(bool keepPlace) {
    // The priority check boxes are read once per refresh, the address combos too.
    ReadControls();
    ReadAddressFilter(m_filter, m_panel.AddressSelection(), m_history.IsFileKnown());
    // The cells are measured as the refresh makes their texts, block by
    // block; the timeline and the status bar count in the same walk.
    CColumnMeasure::CWidestCellsInBlocks widest = m_list->StartBlockMeasure();
    CTimelineCounter timeline;
    CWalkObservers observers;
    observers.measure = &widest;
    observers.entries = timeline.Observer();
    const CQuery query = CurrentQuery();
    CProgressTee shown(m_progress, *m_statusBar);
    CRefreshResult result = RefreshEventList(m_history, query, m_catalog, shown, observers);
    for (const std::unique_ptr<CWindowFeature>& feature : m_features) {
        feature->OnRefreshMade(result);
    }
    CStatus status = std::move(result.status);
    ShowRefresh(std::move(result), widest.Result());
    m_timeline->ShowCounts(timeline.Take());
    m_find->OnRefreshed(query.search.has_value(), keepPlace);
    return status;
}

void CQuellonDlg::ShowRefresh(CRefreshResult result, const CPixelWidths& widest) {
    m_infoLines = std::move(result.infoLines);
    m_infoList->clear();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(m_infoLines.size()));
    for (const std::string& line : m_infoLines) {
        lines << InfoLineText(line);
    }
    m_infoList->addItems(lines);
    setWindowTitle(ToQString(result.title));
    m_widths = result.widths;
    // A re-filter shows the marks of the last load, whatever it shows now.
    m_list->SetRows(std::move(result.rows), m_newMarks, widest);
    UpdateColumns();
    m_statusBar->ShowMarkedNew(NewRowsListed());
    TellFeatures(&CWindowFeature::OnRowsListed);
}

void CQuellonDlg::OnCloseFile() {
    // A watch would fill the window again that the user has just emptied.
    m_watch->Stop(tr("Watch ended: the history was closed"));
    m_infoLines.clear();
    m_infoList->clear();
    m_list->SetRows(CEventList());
    m_newMarks.reset();
    UpdateColumns();
    ResetFilterPanel();
    CloseHistory(m_history);
    setWindowTitle(ToQString(kMainTitle));
    m_statusBar->ShowEmpty();
    TellFeatures(&CWindowFeature::OnHistoryClosed);
}

void CQuellonDlg::OnExit() {
    reject();
}

void CQuellonDlg::OnSaveAs() {
    if (const CStatus loaded = CheckDataLoaded(m_history); !loaded) {
        ShowMessage(loaded);
        return;
    }
    if (const CStatus one = m_archive->CheckOneStation(); !one) {
        ShowMessage(one);
        return;
    }
    const std::string proposed = Cp1252ToUtf8(DefaultFileName(m_history) + kSaveAsExtension);
    const std::optional<std::string> path =
        m_fileChooser->ChooseSaveFile(this, {kSaveAsFilter, kSaveAsExtension, proposed});
    if (!path) {
        return;
    }
    if (const CStatus saved = SaveEventFile(m_history, *path); !saved) {
        ShowMessage(saved);
        return;
    }
    setWindowTitle(ToQString(SavedFileTitle(*path)));
}

std::string CQuellonDlg::LoadedFilePath() const {
    return m_history.loadedSource.sourceFlag == kSourceCpu
               ? DiagTempFilePath(m_setup.layout.FetchDirectory())
               : m_history.loadedSource.localPath;
}

CServiceReportFeature::CSubject CQuellonDlg::ReportSubject() const {
    CServiceReportFeature::CSubject subject;
    subject.history = &m_history;
    subject.query = CurrentQuery();
    subject.catalog = &m_fileCatalog;
    if (const std::optional<CEarlierFileComparison>& compared = m_comparison->Current()) {
        subject.earlier = CEarlierHistory{CPath::GetFileName(compared->path), compared->earlier};
    }
    subject.loadedFile = LoadedFilePath();
    subject.proposedName = Cp1252ToUtf8(DefaultFileName(m_history));
    subject.annotations = &m_annotations->Annotations();
    subject.stations = m_archive->ReportStations();
    return subject;
}

void CQuellonDlg::OnExport(EExportFormat format) {
    if (const CStatus loaded = CheckDataLoaded(m_history); !loaded) {
        ShowMessage(loaded);
        return;
    }
    if (const CStatus one = m_archive->CheckOneStation(); !one) {
        ShowMessage(one);
        return;
    }
    const CExportFormatInfo& info = ExportFormatInfo(format);
    const std::string proposed = Cp1252ToUtf8(DefaultFileName(m_history) + info.extension);
    const std::optional<std::string> path =
        m_fileChooser->ChooseSaveFile(this, {info.filter, info.extension, proposed});
    if (!path) {
        return;
    }
    // The export must never replace the file the history was read from.
    if (const CStatus target = CheckExportTarget(*path, LoadedFilePath()); !target) {
        ShowMessage(target);
        return;
    }
    const CWaitCursor wait;
    const CDiagSettingData& diag = m_settings.diag;
    // The rows as listed; their texts from the catalogue without a language,
    // so an export made in any language holds the bytes an English one holds.
    std::optional<CEventList> fileRows;
    CColumnWidths fileWidths = m_widths;
    if (!m_catalog.GetLanguage().empty()) {
        auto texts = std::make_shared<const CEventTextSnapshot>(m_fileCatalog.TakeSnapshot());
        const CEventList& listed = m_list->Rows();
        fileWidths = RowTextWidths(listed.Buffer(), listed.AllRows(), *texts);
        fileRows = listed.WithTexts(std::move(texts));
    }
    const CExportView view{m_infoLines, fileRows ? *fileRows : m_list->Rows(), fileWidths,
                           m_columnFlags,
                           format == EExportFormat::kCsv ? diag.GetSepCsv() : diag.GetSepAscii()};
    if (const CStatus written = ExportToFile(format, view, *path); !written) {
        ShowMessage(written);
    }
}

void CQuellonDlg::OnSettings() {
    CDiagSetting dialog(m_settings.diag, this);
    if (dialog.exec() == QDialog::Accepted) {
        m_settings.diag = dialog.Holder();
    }
}

void CQuellonDlg::OnHelpFile() {
    m_helpViewer->ShowHelp(this, m_setup.layout.Help());
}

void CQuellonDlg::OnAbout() {
    CAboutDlg dialog(this);
    dialog.exec();
}

CQuery CQuellonDlg::CurrentQuery() const {
    CQuery query;
    query.panel = m_filter;
    m_timeline->Bound(query);
    if (const CTextSearch* search = m_find->ListFilter(); search != nullptr) {
        query.search = *search;
    }
    return query;
}

CColumnFlags CQuellonDlg::ShownColumns() {
    ReadControls();
    return m_columnFlags;
}

void CQuellonDlg::MarkNew(std::shared_ptr<const CNewEventMarks> marks) {
    m_newMarks = std::move(marks);
    m_list->SetNewMarks(m_newMarks);
    m_statusBar->ShowMarkedNew(NewRowsListed());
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

void CQuellonDlg::PrepareFetchDirectory() {
    m_setup.layout.PrepareFetchDirectory();
}

CFetchRequest CQuellonDlg::FetchRequest() {
    PrepareFetchDirectory();
    return HistorySourceRequest(m_history, m_cpuLogon, m_setup.ftpTimeout,
                                m_setup.layout.FetchDirectory());
}

CStatus CQuellonDlg::ListFetched(std::shared_ptr<const CNewEventMarks> marks) {
    m_newMarks = std::move(marks);
    TellFeatures(&CWindowFeature::OnHistoryLoaded);
    // The refresh's progress goes to the status bar alone: the progress
    // window exists only for the loads the user starts.
    const CBusyScope busy(m_busy);
    CStatus listed = RunRefresh(/*keepPlace=*/true);
    m_statusBar->EndProgress();
    return listed;
}

#include "gui/app/quellon_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/config/path.h"
#include "core/files/native_path.h"
#include "core/session/diag_setting_data.h"
#include "gui/app/annotations_feature.h"
#include "gui/app/client_layout.h"
#include "gui/app/dropped_files.h"
#include "gui/app/language_menu.h"
#include "gui/app/list_area.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/app/mnemonic_keys.h"
#include "gui/app/recent_files.h"
#include "gui/app/row_details.h"
#include "gui/app/watch_archive_feature.h"
#include "gui/app/window_placer.h"
#include "gui/kit/combo_list_keys.h"
#include "gui/kit/network_startup.h"
#include "gui/kit/program_icon.h"
#include "gui/kit/program_language.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/scrolled_panel.h"
#include "gui/kit/tooltip.h"
#include "gui/view/column_widgets.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"

namespace {

// Room left between the list's area and the client area's right and bottom edges.
constexpr int kListMargin = 10;
// The watch's check box may reach as far as this (dialog units), just before
// the groups of the panel.
constexpr int kWatchCheckRightEdge = 58;

template <class T>
T* Seam(T* given, T* own) {
    return given != nullptr ? given : own;
}

// The panel's size: up to the list's area, and down to its lowest control
// with the margin the layout leaves below its groups.
QSize PanelSize(const QWidget& panel, const QWidget* layoutFrame, int width,
                const CDialogUnits& units) {
    constexpr int kBottomMargin = 4;
    int bottom = 0;
    for (const QWidget* control : panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != layoutFrame) {
            bottom = std::max(bottom, control->geometry().bottom() + 1);
        }
    }
    return {width, bottom + units.Y(kBottomMargin)};
}

}  // namespace

CQuellonDlg::CQuellonDlg(CQuellonDlgSetup setup, QWidget* parent)
    : QDialog(parent),
      m_setup(std::move(setup)),
      m_fileChooser(Seam<IFileChooser>(m_setup.fileChooser, &m_qtFileChooser)),
      m_messageSink(Seam<IMessageSink>(m_setup.messageSink, &m_qtMessageSink)),
      m_helpViewer(Seam<IHelpViewer>(m_setup.helpViewer, &m_desktopHelp)),
      m_settingsFile(CIniFile::At(m_setup.layout.SettingsFile())),
      m_catalog(m_setup.layout.Catalog()),
      m_fileCatalog(m_setup.layout.Catalog()) {
    // English reads the files without a language alone.
    if (m_setup.language != kEnglish) {
        m_catalog.SetLanguage(m_setup.language);
    }
    m_desktopHelp.SetLanguage(m_setup.language);
    BuildWindow();
    ConnectControls();
    OnInitDialog();
}

CQuellonDlg::~CQuellonDlg() {
    m_closing = true;
    // Before the state they were given, the last made first (a feature may
    // be given one made before it); a fetch still running ends on its own thread.
    while (!m_features.empty()) {
        m_features.pop_back();
    }
}

void CQuellonDlg::TellFeatures(void (CWindowFeature::*happened)()) {
    for (const std::unique_ptr<CWindowFeature>& feature : m_features) {
        (feature.get()->*happened)();
    }
}

void CQuellonDlg::BuildWindow() {
    setObjectName(QStringLiteral("102"));
    // A window of its own, not a dialog: window managers give a dialog
    // without a parent no taskbar entry and tie it to a hidden leader window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setFont(DialogFont());

    m_menuBar = BuildMainMenu(this);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    m_statusBar = new CEventStatusBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    // The client area takes the growth of the window; the status bar keeps its height.
    layout->addWidget(client, 1);
    layout->addWidget(m_statusBar, 0);

    const CDialogUnits units(font());
    // The controls left of the list on a panel of their own, which scrolls
    // where the window is too small for them; the list's area takes the rest.
    auto* panelArea = new CScrolledPanel(client);
    m_controls = BuildDialogControls(
        panelArea->Panel(), MainWindowTemplate(), units,
        [client](const CDialogControl&, QWidget*) { return new CListCntrlExt(client); });
    m_list = m_controls.Get<CListCntrlExt>(kIdEventList);
    // The list's area begins where the template puts the list.
    const QPoint listAreaTopLeft = m_list->pos();
    m_infoList = m_controls.Get<QListWidget>(kIdInfoList);
    // Below the buttons, in the room the station tool's layout leaves there.
    auto* watchCheck = new QCheckBox(tr("&Watch"), panelArea->Panel());
    watchCheck->setObjectName(QString::number(kIdWatchCheck));
    watchCheck->setGeometry(units.ToPixels(6, 216, 50, 10));
    // A longer text takes the room up to the panel's groups.
    WidenToText(*watchCheck, units.X(kWatchCheckRightEdge));
    panelArea->SetPanelSize(PanelSize(*panelArea->Panel(), m_controls.Find(kIdLayoutFrame),
                                      listAreaTopLeft.x(), units));
    m_listArea = new CListArea(client, QMargins(0, listAreaTopLeft.y(), kListMargin, kListMargin));
    new CClientLayout(client, panelArea, m_listArea, listAreaTopLeft.x());
    for (size_t column = 0; column < kColumnCount; ++column) {
        m_columnChecks[column] = m_controls.Get<QCheckBox>(kColumnWidgets[column].checkBoxId);
    }
    m_panel.Bind(m_controls);
    for (const int id : {kIdOpenCpu, kIdOpenFile, kIdUpdate, kIdExit}) {
        auto* button = m_controls.Get<QPushButton>(id);
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    m_panel.EventCodeEdit()->installEventFilter(this);
    m_panel.TaskIdEdit()->installEventFilter(this);
    MakeFeatures(watchCheck);
    // Every button and menu item is there now.
    new CMnemonicKeys(this, m_menuBar);
    new CComboListKeys(this, m_menuBar);

    const CDialogTemplate& layoutTemplate = MainWindowTemplate();
    resize(units.X(layoutTemplate.width),
           units.Y(layoutTemplate.height) + m_menuBar->sizeHint().height());
    Adopt(std::make_unique<CWindowPlacer>(this, m_controls.Find(kIdLayoutFrame), m_statusBar));
}

void CQuellonDlg::MakeFeatures(QCheckBox* watchToggle) {
    // The panes' own first, then those that work with them.
    BuildListArea();
    m_rowMenu = Adopt(std::make_unique<CRowMenu>(m_list, *m_timeline, *this, this));
    m_recent = Adopt(
        std::make_unique<CRecentFiles>(SubMenu(*m_menuBar, kCmdRecentFiles),
                                       [this](const std::string& path) { OpenLocalFile(path); }));
    m_watch = Adopt(std::make_unique<CWatchController>(
        *m_menuBar, watchToggle, m_list, m_statusBar, m_history, this, *this,
        CWatchClock{m_setup.watchSecond, m_setup.watchPoll}));
    m_comparison =
        Adopt(std::make_unique<CFileComparison>(*m_menuBar, m_history, m_catalog, m_statusBar,
                                                *m_fileChooser, *m_messageSink, this, *this));
    m_serviceReport = Adopt(std::make_unique<CServiceReportFeature>(
        *m_menuBar, this, *m_fileChooser, *m_messageSink, [this] { return ReportSubject(); }));
    auto* watchArchive = Adopt(std::make_unique<CWatchArchiveFeature>(
        *m_menuBar, m_history, m_statusBar, *m_messageSink, this));
    m_watch->OnEachFetch([watchArchive](const CFetchOutcome& fetch) { watchArchive->Add(fetch); });
    m_language = Adopt(std::make_unique<CLanguageMenu>(SubMenu(*m_menuBar, kCmdLanguage),
                                                       m_statusBar, m_setup.layout.Translations()));
    m_archive = Adopt(std::make_unique<CArchiveBrowser>(
        *m_menuBar, m_list, m_timeline->Strip()->View(), m_statusBar, *m_fileChooser,
        *m_messageSink, this, *this));
    m_annotations = Adopt(std::make_unique<CAnnotationsFeature>(
        *m_menuBar, m_list, m_details->Pane(), m_statusBar, m_history, *m_archive,
        CAnnotationsFeature::CUserFile{
            m_setup.layout.AnnotationsFile(),
            [this] { return m_setup.layout.PrepareAnnotationsDirectory(); }},
        *m_messageSink, this));
    Adopt(std::make_unique<CDataExportFeature>(*m_menuBar, m_list, m_history, *m_annotations,
                                               *m_archive, *m_fileChooser, *m_messageSink, this,
                                               *this));
    Adopt(std::make_unique<CDroppedFiles>(
        this, [this] { return m_busy; }, [this](const std::string& path) { OpenLocalFile(path); }));
    m_plant = Adopt(std::make_unique<CPlantOverviewFeature>(
        *m_menuBar, *this, *m_fileChooser, *m_messageSink, this,
        CPlantClock{m_setup.watchSecond, m_setup.watchPoll, m_setup.plantDayEnd}, m_setup.ftpPort));
    // What came since the last acknowledgement: the archive keeps them.
    m_plant->SetAcknowledgements(std::make_shared<CArchivedAcknowledgements>());
}

void CQuellonDlg::ConnectControls() {
    const auto onButton = [this](int id, void (CQuellonDlg::*handler)()) {
        connect(m_controls.Get<QPushButton>(id), &QPushButton::clicked, this, handler);
    };
    onButton(kIdOpenCpu, &CQuellonDlg::OnOpenCpu);
    onButton(kIdOpenFile, &CQuellonDlg::OnOpenFile);
    onButton(kIdUpdate, &CQuellonDlg::OnUpdate);
    onButton(kIdExit, &CQuellonDlg::OnExit);

    // The station tool's commands; the features bind their own.
    const auto onCommand = [this](int id, auto handler) {
        connect(MenuCommand(*m_menuBar, id), &QAction::triggered, this, handler);
    };
    onCommand(kCmdOpenCpu, [this] { OnOpenCpu(); });
    onCommand(kCmdOpenFile, [this] { OnOpenFile(); });
    onCommand(kCmdUpdate, [this] { OnUpdate(); });
    onCommand(kCmdSaveAs, [this] { OnSaveAs(); });
    onCommand(kCmdClose, [this] { OnCloseFile(); });
    onCommand(kCmdExit, [this] { OnExit(); });
    onCommand(kCmdExportCsv, [this] { OnExport(EExportFormat::kCsv); });
    onCommand(kCmdExportAscii, [this] { OnExport(EExportFormat::kAscii); });
    onCommand(kCmdSettings, [this] { OnSettings(); });
    onCommand(kCmdHelp, [this] { OnHelpFile(); });
    onCommand(kCmdAbout, [this] { OnAbout(); });

    for (QCheckBox* check : m_columnChecks) {
        connect(check, &QCheckBox::clicked, this, &CQuellonDlg::OnColumnCheck);
    }
    connect(m_panel.Radio(kFilterNone), &QRadioButton::clicked, this,
            &CQuellonDlg::OnDisableFilter);
    connect(m_panel.Radio(kFilterAddress), &QRadioButton::clicked, this,
            &CQuellonDlg::OnAddressFilter);
    connect(m_panel.Radio(kFilterEventCode), &QRadioButton::clicked, this,
            &CQuellonDlg::OnEventFilter);
    connect(m_panel.Radio(kFilterPriority), &QRadioButton::clicked, this,
            &CQuellonDlg::OnPriorityFilter);
    connect(m_panel.Radio(kFilterTaskId), &QRadioButton::clicked, this,
            &CQuellonDlg::OnTaskIdFilter);
    // "activated": a choice of the user, not a change made by the program.
    connect(m_panel.AddressCombo(0), &QComboBox::activated, this,
            &CQuellonDlg::OnAddressTypeChange);
    for (size_t i = 1; i < 4; ++i) {
        connect(m_panel.AddressCombo(i), &QComboBox::activated, this, &CQuellonDlg::OnFilterChange);
    }
    for (size_t level = 0; level < kPriorityLevelCount; ++level) {
        connect(m_panel.PriorityCheck(level), &QCheckBox::clicked, this,
                &CQuellonDlg::OnFilterChange);
    }
    connect(m_panel.TaskCombo(), &QComboBox::activated, this, &CQuellonDlg::OnTaskSelChange);
}

void CQuellonDlg::OnInitDialog() {
    setWindowIcon(ProgramIcon());
    m_settings = LoadSettings(m_settingsFile,
                              ReadDeploymentDefaultPassword(m_setup.layout.DeploymentDirectory()));
    m_columnFlags = m_settings.columnFlags;
    m_filter.priorityFlags = m_settings.priorityFlags;
    m_desktop = LoadDesktopSettings(m_settingsFile);
    for (const std::unique_ptr<CWindowFeature>& feature : m_features) {
        feature->LoadSettings(m_desktop);
    }
    WriteControls();
    // The program starts without a filter, whatever mode was set before.
    ResetFilterPanel();
    UpdateColumns();

    for (size_t column = 0; column < kColumnCount; ++column) {
        CPPToolTip::AddTool(m_columnChecks[column], tr(kColumnWidgets[column].checkBoxTip));
    }
    for (const CFilterRadio& radio : kFilterRadios) {
        CPPToolTip::AddTool(m_panel.Radio(radio.mode), tr(radio.tip));
    }
    m_catalog.LoadTaskList();
    m_fileCatalog.LoadTaskList();
    m_panel.FillTaskCombo(m_catalog.GetTaskList());

    if (const CStatus started = StartNetworking(); !started) {
        ShowMessage(started);
    }
    WriteControls();
    setWindowTitle(ToQString(kMainTitle));
    m_controls.Find(kIdOpenCpu)->setFocus();

    const std::string& commandLine = m_setup.commandLine;
    if (!commandLine.empty() && CPath::FileExists(commandLine)) {
        OpenLocalFile(commandLine);
    }
    if (!m_setup.plant.empty()) {
        m_plant->Open(m_setup.plant);
    }
}

void CQuellonDlg::keyPressEvent(QKeyEvent* event) {
    // Return in an edit field must not end the program: the window has no
    // default button, and Return only clicks a button that has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
            button != nullptr && isAncestorOf(button)) {
            button->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CQuellonDlg::showEvent(QShowEvent* event) {
    // Placed by the window manager, as any window of its own. A dialog
    // centres itself on a guess of the frame it will get, which can put the
    // title bar above the screen's top edge.
    QWidget::showEvent(event);  // NOLINT(bugprone-parent-virtual-call): not QDialog's centring
}

void CQuellonDlg::done(int result) {
    m_closing = true;
    m_watch->Stop();
    DestroyWindow();
    QDialog::done(result);
    m_closing = false;
}

CDesktopSettings CQuellonDlg::DesktopSettings() const {
    CDesktopSettings settings = m_desktop;
    for (const std::unique_ptr<CWindowFeature>& feature : m_features) {
        feature->SaveSettings(settings);
    }
    return settings;
}

bool CQuellonDlg::DestroyWindow() {
    ReadControls();
    m_settings.columnFlags = m_columnFlags;
    m_settings.priorityFlags = m_filter.priorityFlags;
    m_desktop = DesktopSettings();
    // A first save of an installed program makes the user's settings folder;
    // where it cannot be made, the save says so.
    m_setup.layout.PrepareSettingsDirectory();
    if (const CStatus saved =
            SaveSettings(m_settingsFile, m_settings, DesktopSettingsEntries(m_desktop));
        !saved) {
        ShowMessage(saved);
        return false;
    }
    return true;
}

void CQuellonDlg::ReadControls() {
    for (size_t column = 0; column < kColumnCount; ++column) {
        m_columnFlags[column] = m_columnChecks[column]->isChecked() ? 1 : 0;
    }
    m_eventCodeText = FromQString(m_panel.EventCodeEdit()->text());
    m_eventText = FromQString(m_panel.EventTextEdit()->text());
    for (size_t level = 0; level < kPriorityLevelCount; ++level) {
        m_filter.priorityFlags[level] = m_panel.PriorityCheck(level)->isChecked() ? 1 : 0;
    }
    m_taskIdText = FromQString(m_panel.TaskIdEdit()->text());
}

void CQuellonDlg::WriteControls() {
    for (size_t column = 0; column < kColumnCount; ++column) {
        m_columnChecks[column]->setChecked(CheckBoxFlag(m_columnFlags[column]) == 1);
    }
    m_panel.EventCodeEdit()->setText(ToQString(m_eventCodeText));
    m_panel.EventTextEdit()->setText(ToQString(m_eventText));
    // A text longer than the field shows its beginning, which names the event.
    m_panel.EventTextEdit()->setCursorPosition(0);
    for (size_t level = 0; level < kPriorityLevelCount; ++level) {
        m_panel.PriorityCheck(level)->setChecked(CheckBoxFlag(m_filter.priorityFlags[level]) == 1);
    }
    m_panel.TaskIdEdit()->setText(ToQString(m_taskIdText));
}

void CQuellonDlg::ShowMessage(const CStatus& failure) {
    m_messageSink->ShowMessage(this, failure);
}

bool CQuellonDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == m_panel.EventCodeEdit() || watched == m_panel.TaskIdEdit())) {
        // Enter applies the typed value at once, as leaving the field and
        // choosing its mode would.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_panel.EventCodeEdit()) {
                OnEventCodeKillFocus();
                OnEventFilter();
            } else {
                OnTaskIdKillFocus();
                m_taskIdApplied = m_panel.TaskIdEdit()->text();
            }
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !m_closing) {
        // The user leaves the field for another control. A window that comes
        // up in front (progress, message, popup) only takes the focus for a
        // while and is no such leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == m_panel.EventCodeEdit()) {
                OnEventCodeKillFocus();
            } else if (watched == m_panel.TaskIdEdit()) {
                // Leaving a value that Enter applied already would only
                // rebuild the same list again.
                if (m_taskIdApplied != m_panel.TaskIdEdit()->text()) {
                    OnTaskIdKillFocus();
                }
                m_taskIdApplied.reset();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

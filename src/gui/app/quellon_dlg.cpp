#include "gui/app/quellon_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/config/path.h"
#include "core/files/native_path.h"
#include "core/session/diag_setting_data.h"
#include "gui/app/main_window_template.h"
#include "gui/app/mnemonic_keys.h"
#include "gui/kit/network_startup.h"
#include "gui/kit/program_icon.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/tooltip.h"
#include "gui/view/column_widgets.h"
#include "gui/view/details_pane.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/row_finder.h"
#include "gui/view/timeline_view.h"

namespace {

// How often a file dropped during a load looks whether the load has ended.
constexpr std::chrono::milliseconds kBusyRetry{50};
// With "Show only matches", the list is filtered once typing pauses this long.
constexpr std::chrono::milliseconds kFindFilterPause{250};

template <class T>
T* Seam(T* given, T* own) {
    return given != nullptr ? given : own;
}

}  // namespace

CQuellonDlg::CQuellonDlg(CQuellonDlgSetup setup, QWidget* parent)
    : QDialog(parent),
      m_setup(std::move(setup)),
      m_fileChooser(Seam<IFileChooser>(m_setup.fileChooser, &m_qtFileChooser)),
      m_messageSink(Seam<IMessageSink>(m_setup.messageSink, &m_qtMessageSink)),
      m_helpViewer(Seam<IHelpViewer>(m_setup.helpViewer, &m_desktopHelp)),
      m_settingsFile(CIniFile::At(m_setup.layout.SettingsFile())),
      m_catalog(m_setup.layout.Catalog()) {
    BuildWindow();
    ConnectControls();
    OnInitDialog();
}

CQuellonDlg::~CQuellonDlg() {
    m_closing = true;
    // A fetch still running ends on its own thread.
    m_watch.reset();
}

void CQuellonDlg::BuildWindow() {
    setObjectName(QStringLiteral("102"));
    // A window of its own, not a dialog: window managers give a dialog
    // without a parent no taskbar entry and tie it to a hidden leader window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setAcceptDrops(true);
    setFont(DialogFont());

    BuildMenu();
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_statusBar = new CEventStatusBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    // The client area takes the growth of the window; the status bar keeps its height.
    layout->addWidget(m_client, 1);
    layout->addWidget(m_statusBar, 0);

    const CDialogUnits units(font());
    m_controls = BuildDialogControls(
        m_client, MainWindowTemplate(), units,
        [](const CDialogControl&, QWidget* parent) { return new CListCntrlExt(parent); });
    m_list = m_controls.Get<CListCntrlExt>(kIdEventList);
    m_listAreaTopLeft = m_list->pos();
    m_infoList = m_controls.Get<QListWidget>(kIdInfoList);
    // Beside the list, in the room the list had: the timeline above it, the
    // find bar and the details below it.
    m_timeline = new CTimelineStrip(m_client);
    m_findBar = new CFindBar(m_client);
    m_details = new CDetailsPane(m_client);
    m_details->hide();
    // Whenever one of them is shown or hidden, the list's area is laid out anew.
    for (QWidget* view : {static_cast<QWidget*>(m_timeline), static_cast<QWidget*>(m_findBar),
                          static_cast<QWidget*>(m_details)}) {
        view->installEventFilter(this);
    }
    // Below the buttons, in the room the station tool's layout leaves there.
    m_watchCheck = new QCheckBox(QStringLiteral("Watch"), m_client);
    m_watchCheck->setObjectName(QString::number(kIdWatchCheck));
    m_watchCheck->setGeometry(units.ToPixels(6, 216, 50, 10));
    m_watchTimer = new QTimer(this);
    m_watchPoll = new QTimer(this);
    m_finder = new CRowFinder(this);
    m_findFilterTimer = new QTimer(this);
    m_findFilterTimer->setSingleShot(true);
    m_findFilterTimer->setInterval(kFindFilterPause);
    for (size_t column = 0; column < kColumnCount; ++column) {
        m_columnChecks[column] = m_controls.Get<QCheckBox>(kColumnWidgets[column].checkBoxId);
    }
    m_panel.Bind(m_controls);
    for (const int id : {kIdOpenCpu, kIdOpenFile, kIdUpdate, kIdExit}) {
        auto* button = m_controls.Get<QPushButton>(id);
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    m_client->installEventFilter(this);
    m_panel.EventCodeEdit()->installEventFilter(this);
    m_panel.TaskIdEdit()->installEventFilter(this);
    m_mnemonics = new CMnemonicKeys(this, m_menuBar);

    const CDialogTemplate& layoutTemplate = MainWindowTemplate();
    resize(units.X(layoutTemplate.width),
           units.Y(layoutTemplate.height) + m_menuBar->sizeHint().height());
    ApplyMinimumSize();
}

void CQuellonDlg::BuildMenu() {
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("129"));
    for (const CMenuDefinition& definition : MainMenu()) {
        QMenu* menu = m_menuBar->addMenu(ToQString(definition.title));
        for (const CMenuItem& item : definition.items) {
            if (item.id == kMenuSeparator) {
                menu->addSeparator();
                continue;
            }
            if (item.kind == EMenuItemKind::kSubmenu) {
                QMenu* submenu = menu->addMenu(ToQString(item.text));
                submenu->menuAction()->setObjectName(QString::number(item.id));
                submenu->setObjectName(QString::number(item.id));
                continue;
            }
            QAction* action = menu->addAction(ToQString(item.text));
            action->setObjectName(QString::number(item.id));
            action->setCheckable(item.kind == EMenuItemKind::kToggle);
            if (item.shortcut != nullptr) {
                // Works whichever control has the focus, and the menu shows it.
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
                action->setShortcutContext(Qt::WindowShortcut);
            }
        }
    }
}

void CQuellonDlg::ConnectControls() {
    const auto onButton = [this](int id, void (CQuellonDlg::*handler)()) {
        connect(m_controls.Get<QPushButton>(id), &QPushButton::clicked, this, handler);
    };
    onButton(kIdOpenCpu, &CQuellonDlg::OnOpenCpu);
    onButton(kIdOpenFile, &CQuellonDlg::OnOpenFile);
    onButton(kIdUpdate, &CQuellonDlg::OnUpdate);
    onButton(kIdExit, &CQuellonDlg::OnExit);

    const auto onCommand = [this](int id, auto handler) {
        QAction* action = m_menuBar->findChild<QAction*>(QString::number(id));
        connect(action, &QAction::triggered, this, handler);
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
    onCommand(kCmdFind, [this] { OnFind(); });
    onCommand(kCmdFindNext, [this] { OnFindNext(); });
    onCommand(kCmdFindPrevious, [this] { OnFindPrevious(); });
    onCommand(kCmdGoToTime, [this] { OnGoToTime(); });
    onCommand(kCmdCompareWith, [this] { OnCompareWith(); });
    onCommand(kCmdWatchInterval, [this] { OnWatchInterval(); });
    m_watchAction = m_menuBar->findChild<QAction*>(QString::number(kCmdWatch));
    connect(m_watchAction, &QAction::triggered, this, &CQuellonDlg::OnWatchToggled);
    connect(m_watchCheck, &QCheckBox::clicked, this, &CQuellonDlg::OnWatchToggled);
    connect(m_watchTimer, &QTimer::timeout, this, &CQuellonDlg::OnWatchTick);
    connect(m_watchPoll, &QTimer::timeout, this, &CQuellonDlg::OnWatchPoll);
    connect(m_statusBar, &CEventStatusBar::VanishedLinkActivated, this,
            &CQuellonDlg::ShowVanishedEvents);
    m_timelineAction = m_menuBar->findChild<QAction*>(QString::number(kCmdViewTimeline));
    m_detailsAction = m_menuBar->findChild<QAction*>(QString::number(kCmdViewDetails));
    connect(m_timelineAction, &QAction::toggled, this, &CQuellonDlg::OnViewTimeline);
    connect(m_detailsAction, &QAction::toggled, this, &CQuellonDlg::OnViewDetails);
    m_recentMenu = m_menuBar->findChild<QMenu*>(QString::number(kCmdRecentFiles));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &CQuellonDlg::FillRecentMenu);

    connect(m_findBar, &CFindBar::PatternChanged, this, &CQuellonDlg::OnFindPatternChanged);
    connect(m_findBar, &CFindBar::NextRequested, this, &CQuellonDlg::OnFindNext);
    connect(m_findBar, &CFindBar::PreviousRequested, this, &CQuellonDlg::OnFindPrevious);
    connect(m_findBar, &CFindBar::OnlyMatchesToggled, this, &CQuellonDlg::OnFindOnlyMatches);
    connect(m_findBar, &CFindBar::Closed, this, &CQuellonDlg::OnFindClosed);
    connect(m_finder, &CRowFinder::Found, this, &CQuellonDlg::OnFound);
    connect(m_findFilterTimer, &QTimer::timeout, this, &CQuellonDlg::ApplyFilter);
    connect(m_timeline->View(), &CTimelineView::TimeClicked, this, &CQuellonDlg::OnTimelineClicked);
    connect(m_timeline->View(), &CTimelineView::RangeSelected, this,
            &CQuellonDlg::OnTimeRangeSelected);
    connect(m_timeline, &CTimelineStrip::RangeCleared, this,
            [this] { SetTimeRange(std::nullopt); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CQuellonDlg::OnRowMenu);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CQuellonDlg::OnCurrentRowChanged);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CQuellonDlg::OnSelectionChanged);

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
    m_findBar->SetMatchCase(m_desktop.findMatchCase);
    m_findBar->SetRegex(m_desktop.findRegex);
    m_timelineAction->setChecked(m_desktop.timeline);
    m_detailsAction->setChecked(m_desktop.details);
    OnViewTimeline(m_desktop.timeline);
    OnViewDetails(m_desktop.details);
    WriteControls();
    // The program starts without a filter, whatever mode was set before.
    ResetFilterPanel();
    UpdateColumns();

    for (size_t column = 0; column < kColumnCount; ++column) {
        CPPToolTip::AddTool(m_columnChecks[column], kColumnWidgets[column].checkBoxTip);
    }
    for (const CFilterRadio& radio : kFilterRadios) {
        CPPToolTip::AddTool(m_panel.Radio(radio.mode), radio.tip);
    }
    CPPToolTip::AddTool(m_watchCheck,
                        "Fetch the station's file again and again (Options, Watch Interval) "
                        "and mark the events new since the fetch before");
    m_catalog.LoadTaskList();
    m_panel.FillTaskCombo(m_catalog.GetTaskList());

    if (const CStatus started = StartNetworking(); !started) {
        ShowMessage(started);
    }
    WriteControls();
    setWindowTitle(ToQString(kMainTitle));
    RestorePlacement();
    LayoutControls();
    m_controls.Find(kIdOpenCpu)->setFocus();

    const std::string& commandLine = m_setup.commandLine;
    if (!commandLine.empty() && CPath::FileExists(commandLine)) {
        OpenLocalFile(commandLine);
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
    if (!m_wasShown) {
        m_wasShown = true;
        // Once the window has its frame, the frame too must fit the screen.
        QTimer::singleShot(0, this, &CQuellonDlg::FitToScreen);
    }
}

void CQuellonDlg::done(int result) {
    m_closing = true;
    StopWatch();
    DestroyWindow();
    QDialog::done(result);
    m_closing = false;
}

bool CQuellonDlg::DestroyWindow() {
    ReadControls();
    m_settings.columnFlags = m_columnFlags;
    m_settings.priorityFlags = m_filter.priorityFlags;
    m_desktop.findMatchCase = m_findBar->MatchCase();
    m_desktop.findRegex = m_findBar->Regex();
    if (const std::optional<CWindowPlacement> placement = Placement()) {
        m_desktop.window = placement;
    }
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
    const bool clientResized = watched == m_client && event->type() == QEvent::Resize;
    const bool paneShownOrHidden =
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
        (watched == m_timeline || watched == m_findBar || watched == m_details);
    if (clientResized || paneShownOrHidden) {
        LayoutControls();
    } else if (event->type() == QEvent::KeyPress &&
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

void CQuellonDlg::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* dropped = event->mimeData();
    if (dropped->hasUrls() && !dropped->urls().isEmpty() &&
        dropped->urls().constFirst().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void CQuellonDlg::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile()) {
        return;
    }
    event->acceptProposedAction();
    // The program that dragged the file waits until the drop has ended: the
    // load, and any message it shows, comes after.
    const std::string path = PathFromQString(urls.constFirst().toLocalFile());
    QTimer::singleShot(0, this, [this, path] { OpenDroppedFile(path); });
}

void CQuellonDlg::OpenDroppedFile(const std::string& path) {
    if (m_busy) {
        // Dropped while a load runs: it is opened once that load has ended.
        QTimer::singleShot(kBusyRetry, this, [this, path] { OpenDroppedFile(path); });
        return;
    }
    OpenLocalFile(path);
}

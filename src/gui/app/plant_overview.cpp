/*
 * Merges what an archive holds with what a station list names into one table, and keeps it current
 * from a background watch. Choices of archive, list, interval or watching change the members here,
 * and Restart hands them to a new CPlantWatch, which takes them only when it is made. A timer runs
 * OnPoll, which drains the watch's updates into m_overview, m_live, m_archiveTrouble and
 * m_fetching; ShowRows then builds the table, notes and summary from them. The window is made at
 * the first Show and kept when closed; closing ends the watch and both timers, while the names and
 * last results stay.
 */
#include "gui/app/plant_overview.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/archive/archive_open.h"
#include "core/files/native_path.h"
#include "core/text/cp1252.h"
#include "core/text/time_text.h"
#include "core/text/visible_text.h"
#include "gui/app/archive_name_dialog.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/plant_table.h"
#include "gui/view/plant_window.h"

namespace {

constexpr const char* kArchiveCaption =
    QT_TRANSLATE_NOOP("CPlantOverviewFeature", "7316 - RZ5 Ethernet CPU - Plant Archive");
constexpr const char* kStationListFilter = "Station lists (*.txt)|*.txt|All Files (*.*)|*.*||";
// 1 << 20 is 1,048,576 bytes: a list of just that size is accepted, one byte more is refused.
constexpr size_t kMaxListBytes = 1 << 20;
constexpr char kSqliteMagic[] = "SQLite format 3";

// unique_ptr runs its deleter only for a pointer that is not null, so a failed open does not reach
// fclose.
struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file's first bytes, at most `limit` + 1 of them (more tells it is too
// long); none when it cannot be read.
std::optional<std::string> ReadHead(const std::string& path, size_t limit) {
    std::unique_ptr<std::FILE, CFileCloser> file(OpenFileUtf8(path, "rb"));
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    char block[4096];
    // Whole blocks are added until the text is longer than the limit. With a limit of 1,048,576 a
    // longer file fills it after 256 blocks of 4096, and the 257th read shows that there is more;
    // with a limit of 16 the first block usually ends the loop.
    for (size_t read;
         text.size() <= limit && (read = std::fread(block, 1, sizeof block, file.get())) > 0;) {
        text.append(block, read);
    }
    // fread returns 0 at the end of the file and on an error alike. Without this check a list read
    // only in part would pass for the whole one.
    if (std::ferror(file.get()) != 0) {
        return std::nullopt;
    }
    return text;
}

// An existing file that holds text rather than an SQLite database is a
// station list; everything else names an archive.
bool NamesStationList(const std::string& name) {
    // Asked first, so that an address of a server is not tried as a path on the disk.
    if (NamesPostgresArchive(name)) {
        return false;
    }
    const std::optional<std::string> head = ReadHead(name, 16);
    // A missing, unreadable or empty file counts as an archive name. The 15 characters of the
    // magic are compared without its terminating zero; a file shorter than that compares unequal
    // and so is a list.
    return head && !head->empty() && head->compare(0, std::strlen(kSqliteMagic), kSqliteMagic) != 0;
}

// Takes seconds since the epoch and gives the local time of day, without the date.
QString ClockText(int64_t calendarTime) {
    return QDateTime::fromSecsSinceEpoch(calendarTime).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

// Makes no window and starts no timer; both wait for Show. m_acknowledged begins with a stand-by
// object that knows no acknowledgements, because MakeWindow and Restart use it without a null
// check.
CPlantOverviewFeature::CPlantOverviewFeature(const QMenuBar& menuBar, IHost& host,
                                             IFileChooser& files, IMessageSink& messages,
                                             QWidget* window, CPlantClock clock,
                                             uint16_t defaultPort)
    : m_host(host),
      m_files(files),
      m_messages(messages),
      m_mainWindow(window),
      m_clock(std::move(clock)),
      m_defaultPort(defaultPort),
      m_poll(new QTimer(this)),
      m_tick(new QTimer(this)),
      m_acknowledged(std::make_shared<CNothingAcknowledged>()) {
    connect(MenuCommand(menuBar, kCmdViewPlant), &QAction::triggered, this,
            &CPlantOverviewFeature::Show);
    connect(m_poll, &QTimer::timeout, this, &CPlantOverviewFeature::OnPoll);
    // The "since" texts count on while nothing new arrives.
    connect(m_tick, &QTimer::timeout, this, [this] {
        if (m_window != nullptr) {
            m_window->Model()->SetNow(Now());
        }
    });
}

CPlantOverviewFeature::~CPlantOverviewFeature() {
    // Its thread, and the fetches still running, end on their own.
    m_watch.reset();
    // The window has no parent that would delete it. It is null when the overview was not shown,
    // which delete accepts.
    delete m_window;
}

// Only stores the values: the list file is first read in Show, so a list that is gone brings no
// message at the program's start. Must run before the first Show, since MakeWindow copies
// m_seconds into the interval box once.
void CPlantOverviewFeature::LoadSettings(const CDesktopSettings& settings) {
    m_archive = settings.plantArchive;
    m_stationsPath = settings.plantStations;
    m_seconds = settings.plantSeconds;
    m_chosen = settings.plantChosen;
}

void CPlantOverviewFeature::SaveSettings(CDesktopSettings& settings) const {
    // Without a chosen plant, from the settings or by the user, the settings' plant entries are
    // left as they are; the interval is written regardless.
    if (m_chosen) {
        ChoosePlant(settings, m_archive, m_stationsPath);
    }
    settings.plantSeconds = m_seconds;
}

void CPlantOverviewFeature::SetAcknowledgements(
    std::shared_ptr<IAcknowledgedPosition> acknowledged) {
    m_acknowledged = std::move(acknowledged);
    if (m_window != nullptr) {
        m_window->ShowNewNote(m_acknowledged->KnowsAcknowledgements());
        m_window->Model()->SetKnowsAcknowledgements(m_acknowledged->KnowsAcknowledgements());
        // A running watch holds the object it was given in its setup, so it has to be replaced to
        // count against the new one.
        Restart();
    }
}

int64_t CPlantOverviewFeature::Now() const {
    return CurrentCalendarTime();
}

void CPlantOverviewFeature::MakeWindow() {
    if (m_window != nullptr) {
        return;
    }
    // Without a parent: a window of its own that the main window's features
    // outlive, ended with the feature.
    m_window = new CPlantWindow();
    // m_window must stay valid after closing: the next Show uses the same window again.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setWindowIcon(m_mainWindow->windowIcon());
    m_window->ShowNewNote(m_acknowledged->KnowsAcknowledgements());
    m_window->Model()->SetKnowsAcknowledgements(m_acknowledged->KnowsAcknowledgements());
    {
        // Filling in the stored interval is no change by the user. The signal is blocked and
        // OnIntervalChanged is connected only further down, so no restart comes of it.
        const QSignalBlocker block(m_window->Interval());
        m_window->Interval()->setValue(m_seconds);
    }
    connect(m_window, &CPlantWindow::ChooseArchive, this, &CPlantOverviewFeature::OnChooseArchive);
    connect(m_window, &CPlantWindow::ChooseStations, this,
            &CPlantOverviewFeature::OnChooseStations);
    connect(m_window, &CPlantWindow::FetchNow, this, [this] {
        if (m_watch) {
            m_watch->RequestRound(/*fetchNow=*/true);
        }
    });
    connect(m_window->WatchToggle(), &QCheckBox::toggled, this,
            &CPlantOverviewFeature::OnWatchToggled);
    connect(m_window->Interval(), &QSpinBox::valueChanged, this,
            &CPlantOverviewFeature::OnIntervalChanged);
    connect(m_window, &CPlantWindow::StationOpened, this, &CPlantOverviewFeature::OnStationOpened);
    // Closed, the window stops the watch: nobody looks at it any more.
    connect(m_window, &QDialog::finished, this, [this] {
        // Unchecking calls OnWatchToggled at once, which clears m_watching. It comes before the
        // reset and the stops, so that they also end whatever it might have started.
        m_window->WatchToggle()->setChecked(false);
        m_watch.reset();
        m_poll->stop();
        m_tick->stop();
    });
}

void CPlantOverviewFeature::Show() {
    MakeWindow();
    // A list that failed to read leaves m_stations empty, so the next Show tries it again. The
    // result is not needed here: the window comes up with the archive alone.
    if (!m_stationsPath.empty() && m_stations.empty()) {
        ReadStationList(m_stationsPath, m_stations);
    }
    m_window->ShowSources(QString::fromStdString(m_archive), PathToQString(m_stationsPath));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Showing a window that is already open only brings it to the front; its watch goes on
    // undisturbed.
    if (!m_watch) {
        Restart();
    }
}

// Replaces either the list or the archive and keeps the other, so a list opened here is shown
// together with the archive from the settings. A name that fails its check changes nothing and
// shows no window.
void CPlantOverviewFeature::Open(const std::string& name) {
    if (NamesStationList(name)) {
        std::vector<CStationAddress> stations;
        if (!ReadStationList(name, stations)) {
            return;
        }
        m_stationsPath = name;
        m_stations = std::move(stations);
    } else {
        if (const CStatus usable = CheckArchiveName(name); !usable) {
            m_messages.ShowMessage(m_mainWindow, usable);
            return;
        }
        m_archive = name;
    }
    m_chosen = true;
    // Show restarts only where there is no watch, so the old one, made for the former names, has
    // to go first.
    m_watch.reset();
    Show();
}

// Writes to `stations` only on success; the callers rely on this to keep their present list after
// a failure. The path is UTF-8 and is converted because message texts are in code page 1252.
bool CPlantOverviewFeature::ReadStationList(const std::string& path,
                                            std::vector<CStationAddress>& stations) {
    const std::optional<std::string> text = ReadHead(path, kMaxListBytes);
    if (!text || text->size() > kMaxListBytes) {
        m_messages.ShowMessage(
            m_window != nullptr ? static_cast<QWidget*>(m_window) : m_mainWindow,
            CStatus::Fail(EStatusKind::kReadFailed,
                          "The station list cannot be read:\n" + Utf8ToCp1252(path)));
        return false;
    }
    CResult<std::vector<CStationAddress>> parsed = ParseStationList(*text, m_defaultPort);
    if (!parsed) {
        m_messages.ShowMessage(
            m_window != nullptr ? static_cast<QWidget*>(m_window) : m_mainWindow,
            CStatus::Fail(EStatusKind::kUsage, Utf8ToCp1252(path) + ":\n" + parsed.Message().text));
        return false;
    }
    stations = std::move(parsed).Value();
    return true;
}

void CPlantOverviewFeature::Restart() {
    CPlantWatchSetup setup;
    setup.archive = m_archive;
    setup.stations = m_stations;
    setup.fetch = m_host.PlantFetchRequest();
    // The interval scales with the clock: 60 seconds at 1000 ms each give one minute, and at 10 ms
    // each 600 ms.
    setup.interval = m_clock.second * m_seconds;
    setup.fetching = m_watching;
    setup.acknowledged = m_acknowledged;
    setup.dayEnd = m_clock.dayEnd;
    // The new watch is told the last fetch state of each address, so a restart does not lose what
    // the old one had learned.
    for (const auto& [host, state] : m_live) {
        setup.known.push_back(state);
    }
    // What the old watch read stays shown until the new one reads anew.
    m_watch = std::make_unique<CPlantWatch>(std::move(setup));
    // The old watch can no longer report the end of its round, so the flag would otherwise stay
    // set until the new watch's next round.
    m_fetching = false;
    m_poll->start(m_clock.poll);
    m_tick->start(1000);
    ShowRows();
}

void CPlantOverviewFeature::OnPoll() {
    if (!m_watch) {
        return;
    }
    bool changed = false;
    for (CPlantUpdate& update : m_watch->TakeUpdates()) {
        // The parts of an update are independent: one may carry the archive's state, a fetch, an
        // overview, a round's start or end, or several of them.
        if (update.archive) {
            if (update.archive->IsOk()) {
                m_archiveTrouble.reset();
            } else {
                // The time is taken at the first failure only. Failures at 10:00:00 and 10:01:00
                // show the later reason but still "since 10:00:00"; a success clears both for the
                // next trouble.
                if (!m_archiveTrouble) {
                    m_troubleSince = Now();
                }
                // libpq's reason comes from the server: shown as any outside text.
                m_archiveTrouble = ToQString(VisibleText(update.archive->Message().text));
            }
        }
        if (update.fetch) {
            m_live[update.fetch->host] = *update.fetch;
        }
        if (update.overview) {
            // A whole overview replaces the old one, so stations no longer in it disappear. A
            // partial one replaces only the stations with the same id, adds new ones at the end
            // and leaves the rest.
            if (update.wholeOverview) {
                m_overview = std::move(*update.overview);
            } else {
                for (CStationOverview& station : update.overview->stations) {
                    const auto same =
                        std::find_if(m_overview.stations.begin(), m_overview.stations.end(),
                                     [&](const CStationOverview& known) {
                                         return known.station.id == station.station.id;
                                     });
                    if (same != m_overview.stations.end()) {
                        *same = std::move(station);
                    } else {
                        m_overview.stations.push_back(std::move(station));
                    }
                }
            }
        }
        if (update.round) {
            // True as a round starts and false as it ends; only the end sets the time of the last
            // fetch.
            m_fetching = *update.round;
            if (!m_fetching) {
                m_lastRound = Now();
            }
        }
        changed = true;
    }
    // One redraw for all updates taken together, and none when nothing came.
    if (changed) {
        ShowRows();
    }
}

void CPlantOverviewFeature::ShowRows() {
    if (m_window == nullptr) {
        return;
    }
    // The selection is carried over by name, since a row's index may belong to another station
    // after the merge.
    const QString current = m_window->CurrentName();
    m_window->Model()->SetRows(MergePlantRows(m_stations, m_overview, m_live), Now());
    m_window->SelectName(current);
    m_window->ShowSources(QString::fromStdString(m_archive), PathToQString(m_stationsPath));
    if (m_archiveTrouble) {
        // Both texts go into one arg call: a "%1" inside the server's reason is then shown as it
        // is and not filled in.
        m_window->ShowArchiveState(tr("The archive is unreachable since %1: %2. The stations are "
                                      "fetched still; what they bring is added once it answers.")
                                       .arg(ClockText(m_troubleSince), *m_archiveTrouble));
    } else {
        m_window->ShowArchiveState({});
    }
    ShowSummary();
}

void CPlantOverviewFeature::ShowSummary() {
    const std::vector<CPlantRow>& rows = m_window->Model()->Rows();
    int silent = 0;
    int fatal = 0;
    for (const CPlantRow& row : rows) {
        // Counts stations, not events: of three rows, one unreachable and another with five new
        // Fatal events, the text reads "3 stations: 1 not reachable, 1 with new Fatal".
        silent += row.Unreachable() ? 1 : 0;
        fatal += row.Fresh().fatal > 0 ? 1 : 0;
    }
    QString summary = rows.size() == 1 ? tr("1 station") : tr("%1 stations").arg(rows.size());
    summary += tr(": %1 not reachable, %2 with new Fatal").arg(silent).arg(fatal);
    if (m_fetching) {
        summary += tr(" \u2022 fetching\u2026");
    } else if (m_lastRound) {
        summary += tr(" \u2022 last fetched at %1").arg(ClockText(*m_lastRound));
    }
    // With the toggle off the watch still runs, without fetching; the interval is named only where
    // there is an archive to read again.
    if (!m_watching) {
        summary +=
            m_archive.empty()
                ? tr(" \u2022 not watching")
                : tr(" \u2022 not watching: the archive is read again every %1 s").arg(m_seconds);
    }
    m_window->ShowSummary(summary);
}

void CPlantOverviewFeature::OnChooseArchive() {
    const std::optional<std::string> chosenName = AskArchiveName(
        m_window, QStringLiteral("plantArchive"), tr(kArchiveCaption),
        tr("&Archive of the plant: an SQLite file (made when missing) or a postgresql://\n"
           "address, its password in PGPASSWORD or ~/.pgpass. Every good fetch is added to it."),
        m_archive, m_messages);
    if (!chosenName) {
        return;
    }
    const std::string& name = *chosenName;
    // A throwaway settings object tests whether the name can be stored, before the present choice
    // is touched.
    CDesktopSettings check;
    if (!ChoosePlant(check, name, m_stationsPath)) {
        m_messages.ShowMessage(
            m_window, CStatus::Fail(EStatusKind::kWriteFailed,
                                    "The settings file cannot keep this name of an archive."));
        return;
    }
    m_archive = name;
    m_chosen = true;
    // The old archive's stations and trouble do not apply to the new one. m_live stays, as its
    // states belong to addresses rather than to an archive.
    m_overview = {};
    m_archiveTrouble.reset();
    Restart();
}

void CPlantOverviewFeature::OnChooseStations() {
    CFileDialogRequest request;
    request.filter = kStationListFilter;
    request.defaultExtension = ".txt";
    const std::optional<std::string> path = m_files.ChooseOpenFile(m_window, request);
    if (!path) {
        return;
    }
    std::vector<CStationAddress> stations;
    if (!ReadStationList(*path, stations)) {
        return;
    }
    m_stationsPath = *path;
    m_stations = std::move(stations);
    m_chosen = true;
    Restart();
}

void CPlantOverviewFeature::OnWatchToggled(bool on) {
    if (on == m_watching) {
        return;
    }
    m_watching = on;
    // While the window is closing or hidden only the flag changes; the next Restart takes it into
    // its setup.
    if (m_window != nullptr && m_window->isVisible()) {
        Restart();
    }
}

void CPlantOverviewFeature::OnIntervalChanged(int seconds) {
    m_seconds = seconds;
    // Without a watch the new interval just waits for the next Restart.
    if (m_watch) {
        Restart();
    }
}

void CPlantOverviewFeature::OnStationOpened(int rowIndex) {
    const std::vector<CPlantRow>& rows = m_window->Model()->Rows();
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size())) {
        return;
    }
    const CPlantRow& row = rows[static_cast<size_t>(rowIndex)];
    // A station known only from the list has no archived record to open. The notice takes the
    // summary's place until ShowRows next writes it.
    if (!row.archived || m_archive.empty()) {
        m_window->ShowSummary(tr("%1 is not in the archive yet: there is nothing to open")
                                  .arg(VisibleOutsideText(row.name)));
        return;
    }
    m_host.OpenArchivedStation(m_archive, row.archived->station);
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

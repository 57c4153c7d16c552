/*
 * Reads an archive's stations in the background and hands them to the window as one history. Open
 * collects the user's choice, Read starts the work, a timer calls OnPoll until it is finished, and
 * Finish installs the result and asks the host to list it. The source of a running read is kept in
 * fields of its own, so a failed or cancelled read leaves the current listing in place. Listing()
 * answers only while m_shown is set, and the refresh and row callbacks also compare buffers, so
 * they act only on rows made from this listing.
 */
#include "gui/app/archive_browser.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/archive/archive_messages.h"
#include "core/archive/archive_open.h"
#include "core/archive/archive_time.h"
#include "core/events/file_codes.h"
#include "core/events/ring_walk.h"
#include "core/events/station_time.h"
#include "core/files/native_path.h"
#include "core/text/cp1252.h"
#include "core/text/format.h"
#include "core/text/visible_text.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/qt_text.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/timeline_view.h"

namespace {

constexpr int kPollMs = 100;
constexpr int kNoteMs = 4000;
constexpr size_t kFileCodeByte = 9;
// The array's terminating null counts too: 15 characters and the null are the 16 bytes an SQLite
// file begins with.
constexpr char kSqliteMagic[] = "SQLite format 3";

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

CStationTime TimeAtSlot(const CEventBuffer& buffer, uint32_t slot) {
    // Widened before multiplying, so the byte offset of a high slot does not overflow 32 bits.
    return StationTimeOfSlot(buffer.Data() + uint64_t{slot} * kSlotSize);
}

}  // namespace

CArchiveBrowser::CArchiveBrowser(const QMenuBar& menuBar, CListCntrlExt* list,
                                 CTimelineView* timeline, CEventStatusBar* statusBar,
                                 IFileChooser& files, IMessageSink& messages, QWidget* window,
                                 IHost& host)
    : m_list(list),
      m_timeline(timeline),
      m_statusBar(statusBar),
      m_files(files),
      m_messages(messages),
      m_window(window),
      m_host(host),
      m_askPassword(AskArchivePassword),
      m_poll(new QTimer(this)),
      m_progressPart(new QWidget(statusBar)),
      m_progressLabel(new QLabel(m_progressPart)),
      m_progressBar(new QProgressBar(m_progressPart)),
      m_cancel(new QPushButton(tr("Cancel"), m_progressPart)) {
    connect(MenuCommand(menuBar, kCmdOpenArchive), &QAction::triggered, this, [this] { Open(); });
    connect(m_poll, &QTimer::timeout, this, &CArchiveBrowser::OnPoll);
    m_progressPart->setObjectName(QStringLiteral("archiveRead"));
    m_cancel->setObjectName(QStringLiteral("cancelArchiveRead"));
    auto* layout = new QHBoxLayout(m_progressPart);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_cancel);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximumWidth(160);
    m_statusBar->addWidget(m_progressPart);
    m_progressPart->hide();
    connect(m_cancel, &QPushButton::clicked, this, &CArchiveBrowser::CancelRead);
}

CArchiveBrowser::~CArchiveBrowser() {
    // A read still running ends on its own thread; nobody takes it.
    if (m_progress != nullptr) {
        // The worker holds its own reference to the progress object, so the flag stays valid after
        // this browser is gone.
        m_progress->cancelled = true;
    }
}

bool CArchiveBrowser::IsArchiveName(const std::string& name) {
    if (NamesPostgresArchive(name)) {
        return true;
    }
    // Only a regular file is looked into: a named pipe would hold the window.
    std::error_code error;
    // The overload with an error code does not throw: a missing or unreadable path simply counts
    // as no archive.
    if (!std::filesystem::is_regular_file(NativePath(name), error)) {
        return false;
    }
    std::FILE* file = OpenFileUtf8(name, "rb");
    if (file == nullptr) {
        return false;
    }
    char start[sizeof kSqliteMagic] = {};
    const size_t read = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    // The length is compared first, so a file shorter than 16 bytes is refused without looking at
    // bytes that were not read.
    return read == sizeof start && std::memcmp(start, kSqliteMagic, sizeof kSqliteMagic) == 0;
}

void CArchiveBrowser::Open(const std::string& name) {
    if (!ArchiveAvailable()) {
        m_messages.ShowMessage(m_window, ArchiveUnavailable());
        return;
    }
    CArchiveOpenDlg dialog(name.empty() ? m_name : name, m_host.RecentNames(), m_files,
                           m_askPassword, m_passwords, m_window);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The total for the progress bar, where an empty choice means all stations: with stations of
    // 400 and 600 events, choosing only the second gives 600, choosing none gives 1000.
    m_eventsToRead = 0;
    const std::vector<std::string> chosen = dialog.ChosenStations();
    for (const CStationRecord& station : dialog.Stations()) {
        if (chosen.empty() ||
            std::find(chosen.begin(), chosen.end(), station.name) != chosen.end()) {
            m_eventsToRead += station.events;
        }
    }
    Read(dialog.Name(), chosen);
}

// The name and password are copied into the callable, so it can run on another thread while this
// object changes. A password entered later is not seen by an opener already handed out.
std::function<CResult<std::unique_ptr<CEventArchive>>()> CArchiveBrowser::Opener() const {
    const auto password = m_passwords.find(m_name);
    return
        [name = m_name, given = password == m_passwords.end() ? std::string() : password->second] {
            return OpenEventArchive(name, EArchiveAccess::kRead, given);
        };
}

// At most one read counts at a time, so an earlier one is cancelled first. Finish passes
// m_readName and m_readStations back in here for a retry; the stations are taken by value, so the
// move below takes from a copy and not from the member itself.
void CArchiveBrowser::Read(const std::string& name, std::vector<std::string> stations) {
    CancelRead();
    m_readName = name;
    m_readStations = std::move(stations);
    // The lists must match in order too: A, B after B, A counts as a new source.
    m_rereading = m_shown && name == m_name && m_readStations == m_stations;
    m_progress = std::make_shared<CListingProgress>();
    const auto password = m_passwords.find(name);
    const std::string given = password == m_passwords.end() ? std::string() : password->second;
    // The worker gets copies and the shared progress object, never this, so it touches no member
    // while the window goes on.
    m_work = std::make_unique<CListingWork>([name, given, names = m_readStations,
                                             progress = m_progress]() -> CResult<CArchivedListing> {
        try {
            CResult<std::unique_ptr<CEventArchive>> opened =
                OpenEventArchive(name, EArchiveAccess::kRead, given);
            if (!opened) {
                return opened.Status();
            }
            return ReadArchivedListing(*opened.Value(), names, *progress);
        } catch (const std::bad_alloc&) {
            // Running out of memory becomes an ordinary failed result, which Finish shows like the
            // others.
            return CStatus::Fail(EStatusKind::kTooLarge,
                                 "Not enough memory to list these stations: choose fewer.");
        }
    });
    ShowProgress(true);
    m_poll->start(kPollMs);
}

// A read already running is left to finish instead of being started over. The total comes from the
// previous listing, so it is an estimate: the archive may have gained events since, and
// ShowProgress caps the bar for that.
void CArchiveBrowser::Update() {
    if (IsReading()) {
        m_statusBar->showMessage(tr("The archive is being read; it is listed once it is read"),
                                 kNoteMs);
        return;
    }
    m_eventsToRead = 0;
    if (m_listing != nullptr) {
        for (const CStationRecord& station : m_listing->stations) {
            m_eventsToRead += station.events;
        }
    }
    Read(m_name, m_stations);
}

// Does nothing when no read runs, so callers need not check. Read sets m_work and m_progress
// together, so the progress object exists whenever the work does; the flag has to be set before
// the pointer to it is dropped.
void CArchiveBrowser::CancelRead() {
    if (m_work == nullptr) {
        return;
    }
    m_progress->cancelled = true;
    m_work.reset();
    m_progress.reset();
    m_poll->stop();
    ShowProgress(false);
    m_statusBar->showMessage(tr("The archive's read was cancelled"), kNoteMs);
}

void CArchiveBrowser::ShowProgress(bool reading) {
    m_progressPart->setVisible(reading);
    if (!reading) {
        return;
    }
    const int64_t read = m_progress != nullptr ? m_progress->events.load() : 0;
    m_progressLabel->setText(
        m_eventsToRead > 0
            ? tr("Reading the archive: %1 of %2 events")
                  .arg(CountText(static_cast<uint64_t>(read)),
                       CountText(static_cast<uint64_t>(m_eventsToRead)))
            : tr("Reading the archive: %1 events").arg(CountText(static_cast<uint64_t>(read))));
    // Steps of a thousandth: the bar's range is an int, an archive's events are not.
    m_progressBar->setRange(0, m_eventsToRead > 0 ? 1000 : 0);
    // 1,500 of 6,000 events give 250 of 1000 steps. With no known total the range stays 0 to 0,
    // which Qt draws as a busy bar, and the division by zero is avoided.
    if (m_eventsToRead > 0) {
        // Capped because the count read can pass the estimated total, and QProgressBar ignores a
        // value outside its range.
        m_progressBar->setValue(
            static_cast<int>(std::min<int64_t>(1000, read * 1000 / m_eventsToRead)));
    }
}

void CArchiveBrowser::OnPoll() {
    if (m_work == nullptr) {
        m_poll->stop();
        return;
    }
    if (!m_work->IsFinished()) {
        ShowProgress(true);
        return;
    }
    // The window's own load or refresh ends first.
    if (m_host.IsBusy()) {
        // The timer keeps running, so the finished result is tried again at each tick until the
        // host is idle.
        return;
    }
    // The timer is stopped and the work released before Finish, because Finish may start another
    // Read for a new password: stopping later would halt that read's polling, and work still held
    // would be reported as cancelled.
    m_poll->stop();
    CResult<CArchivedListing> read = m_work->Take();
    m_work.reset();
    ShowProgress(false);
    Finish(std::move(read));
}

// Takes over a finished read. On a failure the name, stations and listing shown before stay as
// they were; only a success replaces them.
void CArchiveBrowser::Finish(CResult<CArchivedListing> read) {
    if (!read) {
        if (AsksForArchivePassword(read.Status())) {
            // The password that failed is forgotten before asking again. Each new answer starts
            // another read, which ends here once more, until one succeeds, fails for another
            // reason or the user gives no password; then the failure is shown.
            m_passwords.erase(m_readName);
            if (const std::optional<std::string> password = m_askPassword(
                    m_window, PathToQString(m_readName), ToQString(read.Message().text))) {
                m_passwords[m_readName] = *password;
                Read(m_readName, m_readStations);
                return;
            }
        }
        m_progress.reset();
        m_messages.ShowMessage(m_window, read.Status());
        return;
    }
    m_progress.reset();
    // m_shown is tested again because the history may have been closed during the read:
    // OnHistoryClosed forgets the listing but does not stop the read, and the result then counts
    // as newly chosen.
    const bool sameSource = m_rereading && m_shown;
    m_name = m_readName;
    m_stations = m_readStations;
    m_listing = std::make_shared<const CArchivedListing>(std::move(read).Value());
    const CArchivedListing& listing = *m_listing;
    // Each station's first and last event, for its info lines: its oldest
    // and newest entry, found once.
    m_first.assign(listing.stations.size(), std::nullopt);
    m_last.assign(listing.stations.size(), std::nullopt);
    // Relies on the visit going from oldest to newest: the last time is overwritten at each entry,
    // the first is set once. A station without entries keeps both empty.
    VisitRingEntries(*listing.buffer, false, [&](const CEventRecord& record) {
        // A record's position lies one slot past its own slot's start, hence the minus one:
        // position 3 * kSlotSize belongs to slot 2.
        const size_t station =
            listing.StationOf(static_cast<uint32_t>(record.GetPosition() / kSlotSize - 1));
        m_last[station] = StationTimeOf(record);
        if (!m_first[station]) {
            m_first[station] = m_last[station];
        }
    });

    CEventSource source;
    source.sourceFlag = kSourceArchive;
    source.localPath = m_name;
    // Needs at least one station in the listing; the first one's header supplies the file code for
    // the whole merged history.
    source.fileCode = listing.stations.front().header[kFileCodeByte];
    source.remotePath = RemoteEventFileName(source.fileCode);
    std::string names;
    for (const CStationRecord& station : listing.stations) {
        names += (names.empty() ? "" : ", ") + VisibleText(Utf8ToCp1252(station.name));
    }
    source.cpuAddress = names;
    std::vector<QString> stationNames;
    for (const CStationRecord& station : listing.stations) {
        stationNames.push_back(Utf8(station.name));
    }
    m_list->SetLeadStations(std::move(stationNames), listing.stationOfSlot);
    // The host may call OnSourceChosen while it lists these bytes. Without this flag that call
    // would forget the very listing being installed. m_shown is set beforehand as well, so that
    // callbacks made during the listing find it through Listing().
    m_choosing = true;
    m_shown = true;
    const CStatus listed = m_host.ListArchived(listing.buffer, source, sameSource);
    m_choosing = false;
    if (!listed) {
        m_messages.ShowMessage(m_window, listed);
        return;
    }
    if (CheckArchiveName(m_name)) {
        m_host.RememberRecent(m_name);
    }
}

// Takes the station names, gap lines and bands off the views. The listing object and archive name
// are kept: Listing() already answers null, and Open still offers the last name.
void CArchiveBrowser::ForgetListing() {
    m_shown = false;
    m_list->SetLeadStations({}, nullptr);
    m_list->SetGapLines({});
    m_timeline->SetGaps({});
}

void CArchiveBrowser::OnSourceChosen() {
    if (m_choosing) {
        return;
    }
    // Another history: a read still running is of no use any more.
    CancelRead();
    ForgetListing();
}

void CArchiveBrowser::OnHistoryClosed() {
    ForgetListing();
}

// Gives an empty name when no archive is listed or when the slot's station index lies outside the
// listing.
QString CArchiveBrowser::StationNameOf(uint32_t slot) const {
    const CArchivedListing* listing = Listing();
    if (listing == nullptr) {
        return {};
    }
    const size_t station = listing->StationOf(slot);
    return station < listing->stations.size() ? Utf8(listing->stations[station].name) : QString();
}

// Passes for a plain file as well as for a single station; only two or more listed stations fail.
CStatus CArchiveBrowser::CheckOneStation() const {
    const CArchivedListing* listing = Listing();
    if (listing == nullptr || listing->stations.size() <= 1) {
        return CStatus::Ok();
    }
    return CStatus::Fail(EStatusKind::kUsage,
                         FromQString(tr("This describes one station's event file; several "
                                        "stations are listed. Export them as JSON Lines, TSV or "
                                        "a spreadsheet CSV (with a Station field), or open one "
                                        "station.")));
}

// Each part marks its station's slots with one flag per slot: a map of 0, 1, 0 gives station 0
// true, false, true and station 1 false, true, false. Without a map the slots pointer stays null.
std::vector<CReportStationPart> CArchiveBrowser::ReportStations() const {
    const CArchivedListing* listing = Listing();
    std::vector<CReportStationPart> parts;
    if (listing == nullptr) {
        return parts;
    }
    for (size_t i = 0; i < listing->stations.size(); ++i) {
        const CStationRecord& station = listing->stations[i];
        CReportStationPart part{Utf8ToCp1252(station.name), station.address, nullptr};
        if (listing->stationOfSlot != nullptr) {
            auto slots = std::make_shared<std::vector<bool>>(listing->stationOfSlot->size(), false);
            for (size_t slot = 0; slot < slots->size(); ++slot) {
                (*slots)[slot] = (*listing->stationOfSlot)[slot] == i;
            }
            part.slots = std::move(slots);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// Uses m_listing directly, so the caller must have checked Listing() first, as OnRefreshMade does.
// The rows are counted per station from their slots, so the figures follow what the given rows
// hold and not the archive's totals.
std::vector<std::string> CArchiveBrowser::InfoLines(const CEventList& rows) const {
    const CArchivedListing& listing = *m_listing;
    std::vector<int64_t> shown(listing.stations.size(), 0);
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        ++shown[listing.StationOf(rows.Row(row).slot)];
    }
    std::vector<std::string> lines;
    for (size_t i = 0; i < listing.stations.size(); ++i) {
        // An empty line separates the stations, with none before the first.
        if (i > 0) {
            lines.emplace_back();
        }
        for (std::string& line : ArchivedStationInfoLines(m_name, listing.stations[i], m_first[i],
                                                          m_last[i], shown[i])) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

void CArchiveBrowser::OnRefreshMade(CRefreshResult& result) {
    const CArchivedListing* listing = Listing();
    // The buffer's identity tells whether the refresh belongs to this listing; a result made from
    // other bytes keeps its own counts, info lines and title.
    if (listing == nullptr || result.rows.BufferPtr() != listing->buffer) {
        return;
    }
    // Each station counts its own events, as a file of its own would.
    if (listing->stationOfSlot != nullptr) {
        result.rows.CountPerGroup(*listing->stationOfSlot);
    }
    result.infoLines = InfoLines(result.rows);
    std::string stations;
    for (const CStationRecord& station : listing->stations) {
        stations += (stations.empty() ? "" : ", ") + Utf8ToCp1252(station.name);
    }
    // The names come from outside (the archive, the user's typing): their
    // control characters as \xHH.
    result.title = VisibleText(
        StrFormat("%s <Archive: %s> <%s: %s>", kMainTitle, Utf8ToCp1252(m_name).c_str(),
                  listing->stations.size() == 1 ? "Station" : "Stations", stations.c_str()));
}

// Places the archive's gaps on the rows now listed. It has to run after each listing, since a
// filter changes the row numbers the lines are tied to.
void CArchiveBrowser::OnRowsListed() {
    const CArchivedListing* listing = Listing();
    if (listing == nullptr || m_list->Rows().BufferPtr() != listing->buffer) {
        return;
    }
    const CEventList& rows = m_list->Rows();
    const CEventBuffer& bytes = *listing->buffer;
    std::vector<CGapLine> lines;
    std::vector<CTimeRange> bands;
    for (const CListedGap& gap : listing->gaps) {
        // Both neighbours must have a nonzero slot, as their times are read from the buffer below.
        if (gap.beforeSlot == 0 || gap.afterSlot == 0) {
            continue;
        }
        const int64_t from = MicrosecondsOf(TimeAtSlot(bytes, gap.beforeSlot));
        const int64_t to = MicrosecondsOf(TimeAtSlot(bytes, gap.afterSlot));
        // Ordered by value, so a later slot with an earlier time still gives a band that runs
        // forward. The band is added before the rows are searched, so the timeline shows it even
        // where a filter leaves no place for the line.
        bands.push_back({std::min(from, to), std::max(from, to)});
        // The listing is a ring that never wrapped: newest first, the slots
        // fall down the list. The line lies on top of the newest row at or
        // before the event before the gap.
        size_t low = 0, high = rows.RowCount();
        // Finds the first row whose slot is not above beforeSlot, which needs slots falling down
        // the list. For slots 9, 7, 4, 2 and beforeSlot 5, the middle row 2 (slot 4) sets high to
        // 2, then row 1 (slot 7) sets low to 2: the line goes on top of row 2.
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (rows.Row(middle).slot > gap.beforeSlot) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        if (low == 0 || low >= rows.RowCount()) {
            continue;  // nothing shown on one side of it
        }
        QString text = tr("Events may be missing: %1 after %2, before %3")
                           .arg(ToQString(GapKindText(gap.gap.kind)),
                                ToQString(ListTimeText(TimeAtSlot(bytes, gap.beforeSlot))),
                                ToQString(ListTimeText(TimeAtSlot(bytes, gap.afterSlot))));
        // With several stations merged, the neighbouring rows may be another station's, so the
        // text names the one the gap belongs to.
        if (listing->stations.size() > 1) {
            text = Utf8(listing->stations[gap.station].name) + QStringLiteral(": ") + text;
        }
        lines.push_back({low, text});
    }
    // Set even when empty, so lines and bands from an earlier listing do not remain.
    m_list->SetGapLines(std::move(lines));
    m_timeline->SetGaps(std::move(bands));
}

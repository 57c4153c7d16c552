/*
 * Keeps the user's bookmarks, notes and acknowledgements for the events of the loaded history. The
 * marks live in memory by slot of the loaded buffer, where the list and the footer below the
 * details read them. The commands end in Change, which alters the marks first and then stores
 * them, either at once in the user's file or through an archive writer whose results a timer
 * collects; a store that fails puts earlier marks back. OnHistoryLoaded ties slots, keys and
 * writer to one buffer, so it has to run before marks of new bytes are changed.
 */
#include "gui/app/annotations_feature.h"

#include <QAction>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

#include "core/archive/add_source.h"
#include "core/archive/archive_listing.h"
#include "core/events/event_file_header.h"
#include "core/events/identity_key.h"
#include "core/text/time_text.h"
#include "gui/app/archive_annotation_writer.h"
#include "gui/app/archive_browser.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/qt_text.h"
#include "gui/kit/ui_seams.h"
#include "gui/view/details_pane.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/row_lead.h"

namespace {

constexpr int kNoteMs = 4000;
// While a writer has jobs pending, OnWritten looks for finished ones at this interval.
constexpr int kWrittenPollMs = 100;

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The division drops the fraction of a second: 1'999'999 micros are shown as second 1.
QString LocalTimeText(int64_t micros) {
    return Utf8(FormatLocalTime(micros / 1'000'000, "%Y-%m-%d %H:%M:%S"));
}

// A buffer whose header can't be read counts as not wrapped.
bool IsWrapped(const CEventBuffer& buffer) {
    const std::optional<CEventFileHeader> header = ReadEventFileHeader(buffer);
    return header && header->IsWrapped();
}

}  // namespace

// Joins one part per mark that is set, so an event without marks gives an empty text. A note
// without a known author is shown without its time too.
QString AnnotationSummary(const CEventAnnotation& annotation) {
    QStringList parts;
    if (annotation.bookmark) {
        parts << QChar(kBookmarkGlyph) + QObject::tr(" Bookmarked");
    }
    if (!annotation.note.empty()) {
        parts << (annotation.noteBy.empty()
                      ? QChar(kNoteGlyph) + QObject::tr(" Note")
                      : QChar(kNoteGlyph) +
                            QObject::tr(" Note by %1 at %2")
                                .arg(Utf8(annotation.noteBy), LocalTimeText(annotation.noteAt)));
    }
    if (annotation.acknowledged) {
        parts << QChar(kAcknowledgedGlyph) + QObject::tr(" Acknowledged by %1 at %2")
                                                 .arg(Utf8(annotation.acknowledged->by),
                                                      LocalTimeText(annotation.acknowledged->at));
    }
    return parts.join(QStringLiteral("  \u00B7  "));
}

CAnnotationsFeature::CAnnotationsFeature(const QMenuBar& menuBar, CListCntrlExt* list,
                                         CDetailsPane* details, CEventStatusBar* statusBar,
                                         const CEventHistory& history,
                                         const CArchiveBrowser& archive, CUserFile userFile,
                                         IMessageSink& messages, QWidget* window)
    : m_list(list),
      m_details(details),
      m_statusBar(statusBar),
      m_history(history),
      m_archive(archive),
      m_userFile(std::move(userFile)),
      m_file(m_userFile.path),
      m_messages(messages),
      m_window(window),
      m_menuBar(menuBar),
      m_writtenPoll(new QTimer(this)),
      m_footer(new QWidget(details)),
      m_marksLabel(new QLabel(m_footer)),
      m_noteEdit(new QLineEdit(m_footer)) {
    const auto bind = [this, &menuBar](int id, auto handler) {
        connect(MenuCommand(menuBar, id), &QAction::triggered, this, handler);
    };
    bind(kCmdToggleBookmark, [this] { ToggleBookmark(); });
    bind(kCmdNextBookmark, [this] { GoToBookmark(true); });
    bind(kCmdPreviousBookmark, [this] { GoToBookmark(false); });
    bind(kCmdEditNote, [this] { EditNote(); });
    bind(kCmdAcknowledge, [this] { Acknowledge(false); });
    bind(kCmdWithdrawAcknowledgement, [this] { Acknowledge(true); });
    connect(m_writtenPoll, &QTimer::timeout, this, &CAnnotationsFeature::OnWritten);

    // Below the details of the current row: what it is marked with, and its note.
    m_footer->setObjectName(QStringLiteral("annotationFooter"));
    m_marksLabel->setObjectName(QStringLiteral("annotationMarks"));
    m_noteEdit->setObjectName(QStringLiteral("noteEdit"));
    m_noteEdit->setPlaceholderText(tr("A note for this event (Enter keeps it)"));
    m_noteEdit->setClearButtonEnabled(true);
    auto* noteLabel = new QLabel(tr("No&te:"), m_footer);
    noteLabel->setBuddy(m_noteEdit);
    auto* layout = new QGridLayout(m_footer);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_marksLabel, 0, 0, 1, 2);
    layout->addWidget(noteLabel, 1, 0);
    layout->addWidget(m_noteEdit, 1, 1);
    m_details->SetFooter(m_footer);
    // QLineEdit sends editingFinished on Enter and again when the focus leaves, so the text is
    // compared with the kept note and an unchanged one is not written twice. The slot must still
    // be the one the footer was filled for, or the text would go to another event.
    connect(m_noteEdit, &QLineEdit::editingFinished, this, [this] {
        const std::optional<uint32_t> slot = CurrentSlot();
        if (!slot || slot != m_footerSlot) {
            return;
        }
        const std::string note = m_noteEdit->text().trimmed().toStdString();
        const CEventAnnotation* now = m_annotations.Find(*slot);
        if (note != (now != nullptr ? now->note : std::string())) {
            SetNote(note);
        }
    });
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CAnnotationsFeature::ShowCurrentRow);
    // A model reset clears the current row without a currentRowChanged signal, so the footer has
    // to be refreshed from here as well.
    connect(m_list->model(), &QAbstractItemModel::modelReset, this,
            &CAnnotationsFeature::ShowCurrentRow);
    // The list gets the address of m_annotations, not a snapshot made here. That is why marks are
    // changed within this one object and Shown tells the list afterwards.
    m_list->SetLeadMarks(&m_annotations);
    ShowCurrentRow();
}

// Defined here, where the writer's header is included: destroying the owned writers needs their
// complete type.
CAnnotationsFeature::~CAnnotationsFeature() = default;

// The source flag alone is not enough: the browser's listing may meanwhile be another one.
// Comparing the buffers makes sure that the listing's stations and slots belong to the bytes whose
// marks are held here.
bool CAnnotationsFeature::FromArchive() const {
    const CArchivedListing* listing = m_archive.Listing();
    return m_history.loadedSource.sourceFlag == kSourceArchive && listing != nullptr &&
           listing->buffer == m_buffer;
}

// True while the current writer or one retired by a later load still has jobs, so the poll goes on
// until the last of them is done.
bool CAnnotationsFeature::IsWriting() const {
    return (m_writer != nullptr && m_writer->HasPending()) ||
           std::any_of(m_retired.begin(), m_retired.end(),
                       [](const auto& retired) { return retired->HasPending(); });
}

// Starts afresh for the bytes now in m_history, whose buffer must be set. Marks from an archive
// come with the listing by slot; those from the user's file are kept by station and identity key
// and have to be matched to slots first.
void CAnnotationsFeature::OnHistoryLoaded() {
    // Writes still running for the bytes before are still taken back once
    // done (a failure is still told); new ones go to a writer of these bytes.
    if (m_writer != nullptr && m_writer->HasPending()) {
        m_retired.push_back(std::move(m_writer));
    }
    // After the move above this does nothing; otherwise it drops a writer that is idle or was
    // never made. The slots and keys below go too, since a slot number names a different event in
    // another buffer.
    m_writer.reset();
    m_buffer = m_history.buffer;
    m_annotations = {};
    m_fileKeys.clear();
    m_archiveKeys.clear();
    m_station.clear();
    if (m_history.loadedSource.sourceFlag == kSourceArchive) {
        if (const CArchivedListing* listing = m_archive.Listing();
            listing != nullptr && listing->buffer == m_buffer) {
            m_annotations = listing->annotations;
            m_archiveKeys = listing->keysOfSlots;
            m_writer = std::make_unique<CArchiveAnnotationWriter>(m_archive.Opener(), m_buffer,
                                                                  listing->stationOfSlot);
        }
    } else if (const std::optional<CEventFileHeader> header = ReadEventFileHeader(*m_buffer);
               header && header->IsSupportedVersion()) {
        m_station = StationNameOf(*m_buffer);
        // A failed load is told but does not stop the listing: the marks m_file then holds for the
        // station are still laid over the rows.
        if (const CStatus loaded = m_file.Load(); !loaded) {
            m_statusBar->showMessage(tr("The bookmarks and notes could not be read: %1")
                                         .arg(ToQString(loaded.Message().text)),
                                     kNoteMs);
        }
        const std::map<std::string, CEventAnnotation>& kept = m_file.Of(m_station);
        if (!kept.empty()) {
            std::vector<std::string> keys;
            for (const auto& [key, annotation] : kept) {
                keys.push_back(key);
            }
            // A kept mark is shown when its key leads to a slot in this buffer; the others stay in
            // m_file untouched. The key is remembered per slot, which saves KeepInFile from
            // working it out again.
            for (const auto& [key, slot] :
                 SlotsOfIdentityKeys(*m_buffer, header->IsWrapped(), keys)) {
                m_annotations.Set(slot, kept.at(key));
                m_fileKeys[slot] = key;
            }
        }
    }
    Shown();
}

// The writer is left alone, so OnWritten still collects the results of jobs under way, and the
// next load retires it if some are pending.
void CAnnotationsFeature::OnHistoryClosed() {
    m_buffer.reset();
    m_annotations = {};
    m_fileKeys.clear();
    m_archiveKeys.clear();
    Shown();
}

// The cache holds row numbers, which no longer fit once the rows are listed anew. GoToBookmark
// rebuilds it when next asked.
void CAnnotationsFeature::OnRowsListed() {
    m_bookmarkedRows.reset();
}

// To be called after m_annotations changes: drops the cached bookmark rows, has the list redraw
// its marks and refreshes the footer.
void CAnnotationsFeature::Shown() {
    m_bookmarkedRows.reset();
    m_list->LeadMarksChanged();
    ShowCurrentRow();
}

// Rows change with the listing while marks are held by slot, so a selection is turned into slots
// before anything is changed.
std::vector<uint32_t> CAnnotationsFeature::SelectedSlots() const {
    std::vector<uint32_t> slots;
    const CEventList& rows = m_list->Rows();
    for (const size_t row : m_list->SelectedRows()) {
        slots.push_back(rows.Row(row).slot);
    }
    return slots;
}

std::optional<uint32_t> CAnnotationsFeature::CurrentSlot() const {
    const std::optional<size_t> row = m_list->CurrentRow();
    if (!row || *row >= m_list->Rows().RowCount()) {
        return std::nullopt;
    }
    return m_list->Rows().Row(*row).slot;
}

void CAnnotationsFeature::ShowCurrentRow() {
    // The list may still show the rows of another buffer while this one is being taken over. Its
    // slots would find the marks of unrelated events, so the footer then shows no event at all.
    const std::optional<uint32_t> slot =
        m_buffer != nullptr && m_list->Rows().BufferPtr() == m_buffer ? CurrentSlot()
                                                                      : std::nullopt;
    m_footerSlot = slot;
    const CEventAnnotation* annotation = slot ? m_annotations.Find(*slot) : nullptr;
    m_marksLabel->setText(annotation != nullptr ? AnnotationSummary(*annotation)
                          : slot                ? tr("No bookmark, note or acknowledgement")
                                                : QString());
    // Text being typed is not overwritten by a refresh, such as the one after a failed archive
    // write; without an event the field is emptied even if it has the focus.
    if (!m_noteEdit->hasFocus() || !slot) {
        m_noteEdit->setText(annotation != nullptr ? Utf8(annotation->note) : QString());
    }
    m_noteEdit->setEnabled(slot.has_value());
}

// The one way by which user commands alter marks. The change runs on a copy of each slot's
// annotation, and slots where it makes no difference are left out, so they cause no write. The
// lists changed and before run in parallel: before[i] is what changed[i] goes back to if storing
// fails.
void CAnnotationsFeature::Change(const std::vector<uint32_t>& slots,
                                 const std::function<void(CEventAnnotation&)>& change) {
    std::vector<uint32_t> changed;
    std::vector<CEventAnnotation> before;
    for (const uint32_t slot : slots) {
        const CEventAnnotation* now = m_annotations.Find(slot);
        CEventAnnotation after = now != nullptr ? *now : CEventAnnotation{};
        const CEventAnnotation was = after;
        change(after);
        if (after == was) {
            continue;
        }
        changed.push_back(slot);
        before.push_back(was);
        m_annotations.Set(slot, after);
    }
    if (changed.empty()) {
        return;
    }
    if (FromArchive()) {
        KeepInArchive(changed, before);
    } else {
        KeepInFile(changed, before);
    }
    // Runs after the store, so marks that KeepInFile had to put back are shown as they now are.
    Shown();
}

// Stores the new marks before returning. The file knows events by station and identity key, so
// each slot needs its key first.
void CAnnotationsFeature::KeepInFile(const std::vector<uint32_t>& slots,
                                     const std::vector<CEventAnnotation>& before) {
    std::vector<uint32_t> unknown;
    for (const uint32_t slot : slots) {
        if (!m_fileKeys.contains(slot)) {
            unknown.push_back(slot);
        }
    }
    if (!unknown.empty()) {
        // The missing keys are fetched in one call for all slots, and keys[i] belongs to
        // unknown[i].
        const std::vector<std::string> keys =
            IdentityKeysOfSlots(*m_buffer, IsWrapped(*m_buffer), unknown);
        for (size_t i = 0; i < unknown.size(); ++i) {
            m_fileKeys[unknown[i]] = keys[i];
        }
    }
    std::vector<CFileAnnotation> changes;
    for (const uint32_t slot : slots) {
        // No annotation is passed on as an empty one rather than skipped, so that removing an
        // event's last mark reaches the file too.
        const CEventAnnotation* now = m_annotations.Find(slot);
        changes.push_back(
            {m_station, m_fileKeys[slot], now != nullptr ? *now : CEventAnnotation{}});
    }
    m_userFile.prepareFolder();
    if (const CStatus kept = m_file.Apply(changes); !kept) {
        // The changes are given to the file as one batch, so after a failure every slot goes back,
        // not just some of them.
        for (size_t i = 0; i < slots.size(); ++i) {
            m_annotations.Set(slots[i], before[i]);
        }
        m_messages.ShowMessage(m_window, kept);
    }
}

// Requires FromArchive() to hold, since the listing and the writer are used unchecked. Hands over
// one job per slot and does not wait: the outcome comes later through OnWritten.
void CAnnotationsFeature::KeepInArchive(const std::vector<uint32_t>& slots,
                                        const std::vector<CEventAnnotation>& before) {
    const CArchivedListing& listing = *m_archive.Listing();
    std::vector<CAnnotationJob> jobs;
    for (size_t i = 0; i < slots.size(); ++i) {
        CAnnotationJob job;
        job.stationIndex = listing.StationOf(slots[i]);
        job.station = listing.stations[job.stationIndex];
        job.slot = slots[i];
        // Known from the listing or from an earlier write. Without one the job goes out with no
        // key, and OnWritten keeps the key that the finished job brings back.
        if (const auto key = m_archiveKeys.find(slots[i]); key != m_archiveKeys.end()) {
            job.key = key->second;
        }
        const CEventAnnotation* now = m_annotations.Find(slots[i]);
        job.annotation = now != nullptr ? *now : CEventAnnotation{};
        // Travels with the job because the result arrives after this call is over, when the
        // earlier mark is held nowhere else.
        job.before = before[i];
        jobs.push_back(std::move(job));
    }
    m_writer->Write(std::move(jobs));
    m_writtenPoll->start(kWrittenPollMs);
}

// Collects finished jobs from the current and the retired writers, undoes failed ones and stops
// the timer when nothing is pending.
void CAnnotationsFeature::OnWritten() {
    std::optional<CStatus> failure;
    // For a retired writer current is false: its slots belong to other bytes, so neither keys nor
    // marks are touched, but a failure is still told.
    const auto takeBack = [&](CArchiveAnnotationWriter& writer, bool current) {
        for (CAnnotationDone& done : writer.TakeDone()) {
            const CAnnotationJob& job = done.job;
            if (done.status) {
                if (current && job.key) {
                    m_archiveKeys[job.slot] = *job.key;
                }
                continue;
            }
            // Keeps the first failure, so a batch of fifty failed jobs brings up one message.
            if (!failure) {
                failure = done.status;
            }
            // Taken back where nothing changed it since.
            const CEventAnnotation* now = current ? m_annotations.Find(job.slot) : nullptr;
            // Example: a bookmark is written, then a note is added, then the first job fails. The
            // slot now holds bookmark and note, which differs from that job's annotation, so it
            // stays and the later change is not lost.
            if (current && (now != nullptr ? *now : CEventAnnotation{}) == job.annotation) {
                m_annotations.Set(job.slot, job.before);
            }
        }
    };
    if (m_writer != nullptr) {
        takeBack(*m_writer, FromArchive());
    }
    for (const std::unique_ptr<CArchiveAnnotationWriter>& retired : m_retired) {
        takeBack(*retired, false);
    }
    std::erase_if(m_retired, [](const std::unique_ptr<CArchiveAnnotationWriter>& retired) {
        return !retired->HasPending();
    });
    if (!IsWriting()) {
        m_writtenPoll->stop();
    }
    if (failure) {
        Shown();
        m_messages.ShowMessage(m_window, *failure);
    }
}

// With three events selected and one of them bookmarked, the first call bookmarks the other two;
// the next finds all three bookmarked and clears them.
void CAnnotationsFeature::ToggleBookmark() {
    const std::vector<uint32_t> slots = SelectedSlots();
    if (slots.empty() || m_buffer == nullptr) {
        m_statusBar->showMessage(tr("No rows selected to bookmark"), kNoteMs);
        return;
    }
    // Bookmarked unless every selected event is: then none of them.
    const bool set = std::any_of(slots.begin(), slots.end(), [this](uint32_t slot) {
        const CEventAnnotation* now = m_annotations.Find(slot);
        return now == nullptr || !now->bookmark;
    });
    Change(slots, [set](CEventAnnotation& annotation) { annotation.bookmark = set; });
}

// Moves to the nearest bookmarked row before or after the current one and goes round at the ends.
// Bookmarked events that the list doesn't show are passed over.
void CAnnotationsFeature::GoToBookmark(bool forward) {
    const CEventList& rows = m_list->Rows();
    if (!m_bookmarkedRows) {
        // One look at each row: a bitmap of the bookmarked slots.
        std::vector<bool> marked;
        for (const uint32_t slot : m_annotations.Slots()) {
            if (m_annotations.Find(slot)->bookmark) {
                // The bitmap reaches just to the highest bookmarked slot: slots 3 and 7 give 8
                // entries. Slots beyond it count as not bookmarked, hence the size check in the
                // loop over the rows.
                if (marked.size() <= slot) {
                    marked.resize(size_t{slot} + 1, false);
                }
                marked[slot] = true;
            }
        }
        m_bookmarkedRows.emplace();
        // Going through the rows in order leaves their numbers ascending, which the binary
        // searches below rely on.
        for (size_t row = 0; row < rows.RowCount() && !marked.empty(); ++row) {
            const uint32_t slot = rows.Row(row).slot;
            if (slot < marked.size() && marked[slot]) {
                m_bookmarkedRows->push_back(row);
            }
        }
    }
    const std::vector<size_t>& marked = *m_bookmarkedRows;
    if (marked.empty()) {
        m_statusBar->showMessage(tr("No bookmarked events in the list"), kNoteMs);
        return;
    }
    const std::optional<size_t> current = m_list->CurrentRow();
    std::optional<size_t> target;
    bool wrapped = false;
    if (forward) {
        // upper_bound skips the current row itself. With bookmarks in rows 2, 5 and 9, row 5 leads
        // to 9, and row 9 finds the end and wraps to 2. Without a current row the first bookmark
        // is taken.
        const auto next =
            current ? std::upper_bound(marked.begin(), marked.end(), *current) : marked.begin();
        wrapped = next == marked.end();
        target = wrapped ? marked.front() : *next;
    } else {
        // lower_bound finds the first bookmark not before the current row, so the one ahead of it
        // is the target: with 2, 5 and 9, row 5 leads to 2, and row 2 wraps to 9. Without a
        // current row the last one is taken.
        const auto next =
            current ? std::lower_bound(marked.begin(), marked.end(), *current) : marked.end();
        wrapped = next == marked.begin();
        target = wrapped ? marked.back() : *std::prev(next);
    }
    m_list->SelectRow(*target);
    m_list->setFocus(Qt::OtherFocusReason);
    if (wrapped && current) {
        m_statusBar->showMessage(forward ? tr("Bookmarks: went on from the top")
                                         : tr("Bookmarks: went on from the bottom"),
                                 kNoteMs);
    }
}

// Acknowledges the selected events or, with withdraw, takes acknowledgements back. Events whose
// priority can't be acknowledged are counted and named in the message rather than refused with the
// rest.
void CAnnotationsFeature::Acknowledge(bool withdraw) {
    const CEventList& rows = m_list->Rows();
    std::vector<uint32_t> slots;
    size_t others = 0;
    for (const size_t row : m_list->SelectedRows()) {
        const uint32_t slot = rows.Row(row).slot;
        if (!IsAcknowledgeable(static_cast<int>(rows.RecordAt(row).PriorityCode()))) {
            ++others;
            continue;
        }
        const CEventAnnotation* now = m_annotations.Find(slot);
        const bool acknowledged = now != nullptr && now->acknowledged;
        // Picks the events that are not yet in the wanted state. One already acknowledged is left
        // out, so its name and time are not overwritten by a second acknowledgement.
        if (acknowledged == withdraw) {
            slots.push_back(slot);
        }
    }
    if (slots.empty()) {
        m_statusBar->showMessage(withdraw ? tr("No acknowledged Fatal or Error event selected")
                                          : tr("No unacknowledged Fatal or Error event selected"),
                                 kNoteMs);
        return;
    }
    // Taken once, so the events of one command share the same name and time.
    const CAcknowledgement now{CurrentUserName(), AnnotationTimeNow()};
    Change(slots, [&](CEventAnnotation& annotation) {
        if (withdraw) {
            annotation.acknowledged.reset();
        } else {
            annotation.acknowledged = now;
        }
    });
    QString told = (withdraw ? tr("Acknowledgements withdrawn: %1") : tr("Events acknowledged: %1"))
                       .arg(slots.size());
    if (others > 0) {
        told += tr("; selected events neither Fatal nor Error: %1").arg(others);
    }
    m_statusBar->showMessage(told, kNoteMs);
}

void CAnnotationsFeature::SetNote(const std::string& note) {
    const std::optional<uint32_t> slot = CurrentSlot();
    if (!slot) {
        return;
    }
    const std::string by = CurrentUserName();
    const int64_t at = AnnotationTimeNow();
    Change({*slot}, [&](CEventAnnotation& annotation) {
        // An equal text must leave the author and time alone; a new time would make Change see a
        // difference and store it.
        if (annotation.note == note) {
            return;
        }
        annotation.note = note;
        // An emptied note loses its author and time as well, so no trace of it remains in the
        // annotation.
        annotation.noteBy = note.empty() ? std::string() : by;
        annotation.noteAt = note.empty() ? 0 : at;
    });
}

void CAnnotationsFeature::EditNote() {
    if (!CurrentSlot()) {
        m_statusBar->showMessage(tr("No row to write a note for"), kNoteMs);
        return;
    }
    // The note field sits in the footer of the details pane, so the pane is switched on before the
    // field gets the focus.
    if (QAction* shown = MenuCommand(m_menuBar, kCmdViewDetails); !shown->isChecked()) {
        shown->setChecked(true);
    }
    m_noteEdit->setFocus(Qt::ShortcutFocusReason);
    m_noteEdit->selectAll();
}

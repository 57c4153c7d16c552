#pragma once
// Bookmarks, notes and acknowledgements of events: F2 toggles a bookmark on
// the selected rows' events, F4 and Shift+F4 go to the next and previous
// bookmarked row, a note is written below the details of the current row,
// and the selected Fatal and Error events are acknowledged (by this user,
// now) or the acknowledgement withdrawn (Edit menu). They are kept by the
// event's identity, never by its row: in the archive for the events listed
// from it (archive_annotation_writer.h), otherwise in the user's own file
// by the station's address and the entry's identity key (annotation_file.h),
// so they stay on their events through Update, a ring that turned, a
// filter and a restart. The list's lead shows them (row_lead.h), the
// details below it, the JSON Lines export and the report carry them.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/events/event_annotation.h"
#include "core/events/event_history.h"
#include "core/session/annotation_file.h"
#include "gui/app/window_feature.h"

class QLabel;
class QLineEdit;
class QMenuBar;
class QTimer;
class QWidget;
class CArchiveAnnotationWriter;
class CArchiveBrowser;
class CDetailsPane;
class CEventStatusBar;
class CListCntrlExt;
class IMessageSink;

class CAnnotationsFeature final : public CWindowFeature {
    Q_OBJECT
  public:
    // Where the user's own file lies, and how its folder is made.
    struct CUserFile {
        std::string path;
        std::function<bool()> prepareFolder;
    };

    CAnnotationsFeature(const QMenuBar& menuBar, CListCntrlExt* list, CDetailsPane* details,
                        CEventStatusBar* statusBar, const CEventHistory& history,
                        const CArchiveBrowser& archive, CUserFile userFile, IMessageSink& messages,
                        QWidget* window);
    ~CAnnotationsFeature() override;

    // The annotations of the loaded history's entries, by record slot.
    const CSlotAnnotations& Annotations() const { return m_annotations; }

    void ToggleBookmark();
    // To the next bookmarked row below the current one (forward) or above,
    // around the list's end.
    void GoToBookmark(bool forward);
    // The selected rows' Fatal and Error events acknowledged, or their
    // acknowledgements withdrawn.
    void Acknowledge(bool withdraw);
    // The note of the current row's event (empty: none).
    void SetNote(const std::string& note);
    // Shows the details and puts the focus into the current row's note.
    void EditNote();
    QLineEdit* NoteEdit() const { return m_noteEdit; }
    QLabel* MarksLabel() const { return m_marksLabel; }
    // Writes to the archive not yet taken back (done or failed).
    bool IsWriting() const;

    void OnHistoryLoaded() override;
    void OnHistoryClosed() override;
    void OnRowsListed() override;

  private:
    // Changes the annotations of the slots' events as the change says, shows
    // it at once and keeps it where it is kept.
    void Change(const std::vector<uint32_t>& slots,
                const std::function<void(CEventAnnotation&)>& change);
    void KeepInFile(const std::vector<uint32_t>& slots,
                    const std::vector<CEventAnnotation>& before);
    void KeepInArchive(const std::vector<uint32_t>& slots,
                       const std::vector<CEventAnnotation>& before);
    void OnWritten();
    void Shown();
    void ShowCurrentRow();
    std::vector<uint32_t> SelectedSlots() const;
    std::optional<uint32_t> CurrentSlot() const;
    bool FromArchive() const;

    CListCntrlExt* m_list;
    CDetailsPane* m_details;
    CEventStatusBar* m_statusBar;
    const CEventHistory& m_history;
    const CArchiveBrowser& m_archive;
    CUserFile m_userFile;
    CAnnotationFile m_file;
    IMessageSink& m_messages;
    QWidget* m_window;
    const QMenuBar& m_menuBar;

    // The bytes the slots are of.
    CEventBufferPtr m_buffer;
    CSlotAnnotations m_annotations;
    // A file's station (its header's address) and the identity keys of its
    // annotated slots; an archive's keys of them.
    std::string m_station;
    std::unordered_map<uint32_t, std::string> m_fileKeys;
    std::unordered_map<uint32_t, CArchivedEventKey> m_archiveKeys;
    std::unique_ptr<CArchiveAnnotationWriter> m_writer;
    // Writers of bytes listed before, until their writes are taken back.
    std::vector<std::unique_ptr<CArchiveAnnotationWriter>> m_retired;
    QTimer* m_writtenPoll;
    // The rows of bookmarked events, made when first asked after a listing.
    std::optional<std::vector<size_t>> m_bookmarkedRows;

    QWidget* m_footer;
    QLabel* m_marksLabel;
    QLineEdit* m_noteEdit;
    std::optional<uint32_t> m_footerSlot;
};

// "★ Bookmarked · ✓ Acknowledged by bob at 2026-03-02 10:15:07": what the
// details say of an annotation (empty: none).
QString AnnotationSummary(const CEventAnnotation& annotation);

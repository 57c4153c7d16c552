#pragma once
// Writes the annotations of listed archive events into their archive on a
// thread of its own: an SQLite file that another writer holds, or a
// PostgreSQL server that does not answer, never holds the window. Each
// event's key is found from its bytes where it is not known yet (the event
// was never annotated); what was written, or why not, is taken back by the
// window, which shows the change at once and takes it back on a failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/archive/event_archive.h"
#include "core/events/event_annotation.h"
#include "core/events/event_buffer.h"
#include "core/text/status.h"

struct CAnnotationJob {
    CStationRecord station;
    size_t stationIndex = 0;  // in the listing
    uint32_t slot = 0;
    std::optional<CArchivedEventKey> key;
    CEventAnnotation annotation;  // as it is to be (empty: none)
    CEventAnnotation before;      // as it was, to take back a failed write
};

struct CAnnotationDone {
    CAnnotationJob job;  // with its key where it was found
    CStatus status;
};

class CArchiveAnnotationWriter {
  public:
    using COpener = std::function<CResult<std::unique_ptr<CEventArchive>>()>;
    // The listing's bytes and stations, whose slots the jobs name.
    CArchiveAnnotationWriter(COpener opener, CEventBufferPtr buffer,
                             std::shared_ptr<const std::vector<uint16_t>> stationOfSlot);
    // A write still running ends on its own thread.
    ~CArchiveAnnotationWriter();
    CArchiveAnnotationWriter(const CArchiveAnnotationWriter&) = delete;
    CArchiveAnnotationWriter& operator=(const CArchiveAnnotationWriter&) = delete;

    // The jobs in one transaction, after those given before.
    void Write(std::vector<CAnnotationJob> jobs);
    // What has been written (or failed) since the last call.
    std::vector<CAnnotationDone> TakeDone();
    // Jobs given and not yet taken back done.
    bool HasPending() const;

  private:
    struct CShared;
    std::shared_ptr<CShared> m_shared;
};

/*
 * Carries annotation changes into an event archive on a worker thread, so a caller waits only for
 * a short lock. Write queues a batch; the thread opens the archive when needed, finds missing
 * event keys and writes the batch in one call; TakeDone returns its jobs with the outcome. Both
 * sides meet in one CShared block, which the thread co-owns and which therefore outlives the
 * writer object. Destroying the writer drops batches not yet begun, so an owner that needs them
 * written keeps it until HasPending is false.
 */
#include "gui/app/archive_annotation_writer.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "core/archive/archive_listing.h"
#include "core/archive/archive_messages.h"

// The opener, buffer and station map are set before the thread starts and stay unchanged, so they
// are read without the lock; the fields from batches on are touched only under the mutex.
struct CArchiveAnnotationWriter::CShared {
    COpener opener;
    CEventBufferPtr buffer;
    std::shared_ptr<const std::vector<uint16_t>> stationOfSlot;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::vector<CAnnotationJob>> batches;
    std::vector<CAnnotationDone> done;
    // Counts jobs, not batches, from Write until TakeDone: batches of 3 and 2 make 5, and taking
    // back the first leaves 2.
    size_t pending = 0;
    bool stopped = false;
};

CArchiveAnnotationWriter::CArchiveAnnotationWriter(
    COpener opener, CEventBufferPtr buffer,
    std::shared_ptr<const std::vector<uint16_t>> stationOfSlot)
    : m_shared(std::make_shared<CShared>()) {
    m_shared->opener = std::move(opener);
    m_shared->buffer = std::move(buffer);
    m_shared->stationOfSlot = std::move(stationOfSlot);
    std::thread([shared = m_shared] {
        std::unique_ptr<CEventArchive> archive;
        for (;;) {
            std::vector<CAnnotationJob> batch;
            {
                std::unique_lock<std::mutex> lock(shared->mutex);
                shared->wake.wait(lock,
                                  [&] { return shared->stopped || !shared->batches.empty(); });
                // Tested before the queue, so a stop wins over batches still waiting.
                if (shared->stopped) {
                    return;
                }
                batch = std::move(shared->batches.front());
                shared->batches.pop_front();
            }
            // The lock is released by now: opening, key lookup and writing may take long and must
            // not block Write or TakeDone.
            CStatus status;
            try {
                if (archive == nullptr) {
                    CResult<std::unique_ptr<CEventArchive>> opened = shared->opener();
                    if (opened) {
                        archive = std::move(opened).Value();
                    } else {
                        status = opened.Status();
                    }
                }
                std::vector<CAnnotationRecord> records;
                for (CAnnotationJob& job : batch) {
                    // After a failure the remaining jobs are passed over, which also keeps a null
                    // archive from being used when opening failed.
                    if (!status || job.key) {
                        continue;
                    }
                    CResult<std::optional<CArchivedEventKey>> key =
                        KeyOfListedEvent(*archive, job.station, shared->buffer,
                                         shared->stationOfSlot, job.stationIndex, job.slot);
                    if (!key) {
                        status = key.Status();
                    } else if (!key.Value()) {
                        status = AnnotatedEventMissing(archive->Describe());
                    } else {
                        job.key = *key.Value();
                    }
                }
                if (status) {
                    for (const CAnnotationJob& job : batch) {
                        records.push_back({job.station.id, *job.key, job.annotation});
                    }
                    status = archive->WriteAnnotations(records);
                }
            } catch (const std::exception& failure) {
                // An exception leaving the thread's function would end the program, so it becomes
                // the batch's failure.
                status = CStatus::Fail(EStatusKind::kArchiveFailed, failure.what());
            }
            if (!status) {
                // The next batch begins with a connection of its own.
                archive.reset();
            }
            const std::lock_guard<std::mutex> lock(shared->mutex);
            // All jobs of a batch share one status.
            for (CAnnotationJob& job : batch) {
                shared->done.push_back({std::move(job), status});
            }
        }
    }).detach();
}

CArchiveAnnotationWriter::~CArchiveAnnotationWriter() {
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->stopped = true;
    m_shared->wake.notify_all();
}

void CArchiveAnnotationWriter::Write(std::vector<CAnnotationJob> jobs) {
    if (jobs.empty()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Raised under the same lock as the push, so TakeDone cannot subtract jobs not yet counted.
    m_shared->pending += jobs.size();
    m_shared->batches.push_back(std::move(jobs));
    m_shared->wake.notify_all();
}

std::vector<CAnnotationDone> CArchiveAnnotationWriter::TakeDone() {
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    std::vector<CAnnotationDone> done = std::move(m_shared->done);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_shared->done.clear();
    m_shared->pending -= done.size();
    return done;
}

bool CArchiveAnnotationWriter::HasPending() const {
    const std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->pending > 0;
}

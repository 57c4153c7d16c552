#include "gui/view/row_finder.h"

#include <QMetaObject>

#include "core/events/parallel_blocks.h"
#include "core/events/row_search.h"

CRowFinder::CRowFinder(QObject* parent) : QObject(parent) {}

CRowFinder::~CRowFinder() {
    StopWorker();
}

void CRowFinder::StopWorker() {
    if (m_cancelled) {
        m_cancelled->store(true);
    }
    // A stale worker ends at its next block, within a millisecond or two.
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_running = false;
}

void CRowFinder::Cancel() {
    StopWorker();
    ++m_current;
}

uint64_t CRowFinder::Start(std::shared_ptr<const CEventList> rows,
                           std::shared_ptr<const CTextSearch> search) {
    StopWorker();
    const uint64_t number = ++m_current;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    // The worker ends before this object does (see StopWorker), so it may
    // post its result to it. The rows' catalogue snapshot was filled when it
    // was taken and is only read: the worker's threads share it.
    m_worker = std::thread([this, number, rows = std::move(rows), search = std::move(search),
                            cancelled = m_cancelled] {
        std::optional<std::vector<uint32_t>> found =
            FindMatchingRows(*rows, *search, *cancelled, WorkerThreadsFor(rows->RowCount()));
        if (!found || cancelled->load()) {
            return;
        }
        auto result = std::make_shared<const std::vector<uint32_t>>(std::move(*found));
        QMetaObject::invokeMethod(
            this,
            [this, number, result] {
                if (number == m_current) {
                    m_running = false;
                    Q_EMIT Found(number, result);
                }
            },
            Qt::QueuedConnection);
    });
    return number;
}

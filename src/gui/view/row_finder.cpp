#include "gui/view/row_finder.h"

#include <QMetaObject>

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
    if (m_snapshotOf != rows) {
        m_snapshot = std::make_shared<CEventTextSnapshot>(rows->Texts());
        m_snapshotOf = rows;
    }
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    // The worker ends before this object does (see StopWorker), so it may
    // post its result to it.
    m_worker =
        std::thread([this, number, rows, search, snapshot = m_snapshot, cancelled = m_cancelled] {
            // Every event text looked up before the threads share the snapshot.
            for (unsigned code = 0; code < kEventTextCodeCount; ++code) {
                snapshot->GetEventText(code);
            }
            std::optional<std::vector<uint32_t>> found = FindMatchingRows(
                *rows, *search, *snapshot, *cancelled, SearchThreadCount(rows->RowCount()));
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

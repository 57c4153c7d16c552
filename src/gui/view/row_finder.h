#pragma once
// Runs the find bar's search over the list's rows off the user-interface
// thread, so typing into the field never waits for a million rows. Each new
// search makes the one before stale: it is told to stop at its next block,
// and whatever it would still report is dropped. The result arrives on the
// user-interface thread as a signal.
#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/events/event_list.h"
#include "core/events/text_search.h"

class CRowFinder final : public QObject {
    Q_OBJECT
  public:
    explicit CRowFinder(QObject* parent = nullptr);
    ~CRowFinder() override;
    CRowFinder(const CRowFinder&) = delete;
    CRowFinder& operator=(const CRowFinder&) = delete;

    // Starts a search of the rows; returns its number, which Found carries.
    uint64_t Start(std::shared_ptr<const CEventList> rows,
                   std::shared_ptr<const CTextSearch> search);
    // Stops the running search, if any; nothing more is reported for it.
    void Cancel();
    bool IsRunning() const { return m_running; }

  Q_SIGNALS:
    // The rows of the search of that number that match, in list order.
    void Found(uint64_t search, std::shared_ptr<const std::vector<uint32_t>> rows);

  private:
    void StopWorker();

    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    uint64_t m_current = 0;
    bool m_running = false;
};

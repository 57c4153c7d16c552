#pragma once
// Work the window must never wait for (an archive's read, a database that
// may not answer) on a thread of its own, which nobody waits for either:
// the window looks whether it has ended (a timer) and takes its outcome.
// Work nobody takes any more ends on its own and its outcome is dropped;
// it may only use what it was given (values, and what it shares by
// shared_ptr), never the window.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

template <class T>
class CBackgroundWork {
  public:
    explicit CBackgroundWork(std::function<T()> work) : m_shared(std::make_shared<CShared>()) {
        std::thread([shared = m_shared, work = std::move(work)]() mutable {
            T outcome = work();
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->outcome.emplace(std::move(outcome));
            shared->finished = true;
        }).detach();
    }

    bool IsFinished() const { return m_shared->finished.load(); }
    // Once finished, the outcome (once).
    T Take() {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        T outcome = std::move(*m_shared->outcome);
        m_shared->outcome.reset();
        return outcome;
    }

  private:
    struct CShared {
        std::mutex mutex;
        std::optional<T> outcome;
        std::atomic<bool> finished{false};
    };
    std::shared_ptr<CShared> m_shared;
};

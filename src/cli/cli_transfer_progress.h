#pragma once
// What quellon-cli fetch shows of its session on standard error while a user
// watches at a terminal: the step lines ("login on RZ5 cpu", ...) and, while
// the file arrives, one line that is redrawn in place with the bytes so far,
// of how many when the station said so, and the rate:
//
//   transfer diag information
//     1.2 MiB of 4.0 MiB, 310.4 KiB/s
//
// Nothing at all when standard error is not a terminal (a script's log).
#include <chrono>
#include <cstdint>
#include <string>

#include "core/events/progress.h"

class CTerminalProgress final : public IProgressSink {
  public:
    CTerminalProgress();
    // Ends a progress line still open.
    ~CTerminalProgress() override;
    CTerminalProgress(const CTerminalProgress&) = delete;
    CTerminalProgress& operator=(const CTerminalProgress&) = delete;

    void SetAccessText(const std::string& text) override;
    void SetDbSize(const std::string&) override {}
    void SetRecordCount(const std::string&) override {}
    void StartProgress(int64_t) override {}
    void StepProgress() override {}

    // The bytes so far and the file's size (-1: not known); redrawn a few
    // times a second at most.
    void OnData(int64_t received, int64_t expected);

  private:
    using Clock = std::chrono::steady_clock;

    void Draw(Clock::time_point now);
    void EndLine();

    bool m_shown;
    Clock::time_point m_stepStart;
    Clock::time_point m_drawn;
    Clock::time_point m_dataAt;  // of the last block
    int64_t m_received = 0;
    int64_t m_expected = -1;
    size_t m_lineLength = 0;  // of the line on screen; 0: none
};

// "512 B", "12.3 KiB", "4.0 MiB".
std::string ByteCountText(int64_t bytes);

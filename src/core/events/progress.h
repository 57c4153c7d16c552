#pragma once
// What a load and a refresh tell the user while they run: the step, the
// size of the history, the number of records to read, one step per record.
// The desktop program connects this to its progress window; the
// command-line tool to standard error or to nothing.
#include <cstdint>
#include <string>

class IProgressSink {
  public:
    virtual ~IProgressSink() = default;
    virtual void SetAccessText(const std::string& text) = 0;
    virtual void SetDbSize(const std::string& text) = 0;
    virtual void SetRecordCount(const std::string& text) = 0;
    virtual void StartProgress(int64_t recordCount) = 0;
    virtual void StepProgress() = 0;
    // That many steps at once (the walk reports its steps in batches).
    virtual void StepProgress(int64_t steps) {
        for (int64_t i = 0; i < steps; ++i) {
            StepProgress();
        }
    }
};

// For callers that show no progress.
class CNoProgress final : public IProgressSink {
  public:
    void SetAccessText(const std::string&) override {}
    void SetDbSize(const std::string&) override {}
    void SetRecordCount(const std::string&) override {}
    void StartProgress(int64_t) override {}
    void StepProgress() override {}
    void StepProgress(int64_t) override {}
};

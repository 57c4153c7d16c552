/*
 * Passes each progress call on unchanged to two sinks, the first before the second, and keeps no
 * progress state of its own.
 */
#pragma once
// One load's progress shown in two places: the progress window and the
// status bar.
#include "core/events/progress.h"

class CProgressTee final : public IProgressSink {
  public:
    // Only references are kept: the caller owns both sinks and must keep them alive as long as
    // this object is used.
    CProgressTee(IProgressSink& first, IProgressSink& second) : m_first(first), m_second(second) {}
    void SetAccessText(const std::string& text) override {
        m_first.SetAccessText(text);
        m_second.SetAccessText(text);
    }
    void SetDbSize(const std::string& text) override {
        m_first.SetDbSize(text);
        m_second.SetDbSize(text);
    }
    void SetRecordCount(const std::string& text) override {
        m_first.SetRecordCount(text);
        m_second.SetRecordCount(text);
    }
    void StartProgress(int64_t recordCount) override {
        m_first.StartProgress(recordCount);
        m_second.StartProgress(recordCount);
    }
    // Steps are forwarded one for one, so each costs the time of both sinks.
    void StepProgress() override {
        m_first.StepProgress();
        m_second.StepProgress();
    }

  private:
    IProgressSink& m_first;
    IProgressSink& m_second;
};

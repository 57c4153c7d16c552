#pragma once
// The progress window of a load and a re-filter: which step runs, the size
// of the history, the records to read, one bar step per record. Its window
// exists only while a load runs; the user cannot close it. It repaints at
// once when a text changes and when the bar has moved by a pixel (at most
// once a screen frame), so it shows each step although the load runs on the
// user-interface thread.
#include <QElapsedTimer>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "core/events/progress.h"

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

inline constexpr const char* kProgressCaption =
    QT_TRANSLATE_NOOP("CDlgProgress", "7316 - RZ5 Ethernet CPU - Progress");

class CDlgProgress final : public IProgressSink {
  public:
    CDlgProgress();
    ~CDlgProgress() override;
    CDlgProgress(const CDlgProgress&) = delete;
    CDlgProgress& operator=(const CDlgProgress&) = delete;

    // Creates and shows the window, centred on the owner; every load starts
    // with "--" and an empty bar.
    void Create(QWidget* owner);
    void Destroy();
    QDialog* Window() const;

    void SetAccessText(const std::string& text) override;
    void SetDbSize(const std::string& text) override;
    void SetRecordCount(const std::string& text) override;
    void StartProgress(int64_t recordCount) override;
    void StepProgress() override;

  private:
    void SetText(QLabel* label, const std::string& text);
    void ShowPosition();

    std::unique_ptr<QDialog> m_window;
    QPointer<QWidget> m_returnFocusTo;
    QLabel* m_access = nullptr;
    QLabel* m_dbSize = nullptr;
    QLabel* m_records = nullptr;
    QProgressBar* m_bar = nullptr;
    int64_t m_range = 0;
    int64_t m_position = 0;
    // The first position at which the bar grows by a pixel.
    int64_t m_nextVisible = 0;
    QElapsedTimer m_sincePaint;
};

// RAII for one load: the window exists from construction to destruction.
class CProgressScope {
  public:
    CProgressScope(CDlgProgress& progress, QWidget* owner) : m_progress(progress) {
        m_progress.Create(owner);
    }
    ~CProgressScope() { m_progress.Destroy(); }
    CProgressScope(const CProgressScope&) = delete;
    CProgressScope& operator=(const CProgressScope&) = delete;

  private:
    CDlgProgress& m_progress;
};

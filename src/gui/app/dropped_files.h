#pragma once
// An event file dropped on the window from the desktop's file manager is
// opened as Open File opens it: once the drop has ended (the program that
// dragged it waits until then), and once a load that runs has ended.
#include <functional>
#include <string>

#include "gui/app/window_feature.h"

class QWidget;

class CDroppedFiles final : public CWindowFeature {
  public:
    CDroppedFiles(QWidget* window, std::function<bool()> loadRuns,
                  std::function<void(const std::string& path)> open);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Open(const std::string& path);

    QWidget* m_window;
    std::function<bool()> m_loadRuns;
    std::function<void(const std::string&)> m_open;
};

#pragma once
// File -> Recent Files: the last ten event files opened from disk, newest
// first; a file that is no longer there is shown greyed out.
#include <functional>
#include <string>
#include <vector>

#include "gui/app/window_feature.h"

class QMenu;

class CRecentFiles final : public CWindowFeature {
    Q_OBJECT
  public:
    // The submenu is filled whenever it opens; an item opens its file.
    CRecentFiles(QMenu* menu, std::function<void(const std::string& path)> open);

    // A file that loaded and listed goes to the top. A path the settings
    // file could not give back as it is stays out of the list; the file
    // itself opens as any other.
    void Remember(const std::string& path);
    const std::vector<std::string>& Files() const { return m_files; }

    void LoadSettings(const CDesktopSettings& settings) override;
    void SaveSettings(CDesktopSettings& settings) const override;

  private:
    void FillMenu();

    QMenu* m_menu;
    std::function<void(const std::string&)> m_open;
    // Newest first.
    std::vector<std::string> m_files;
};

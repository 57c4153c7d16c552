#pragma once
// The desktop program where no display can show its window (a text console,
// ssh without X forwarding, a service): it says so in its own words, names
// quellon-cli, which reads the same files without one, and ends with exit
// status 1, where Qt alone would abort with a core dump and a hint to
// reinstall.
#include <optional>
#include <string>
#include <vector>

// 1, after the message on standard error, when nothing names a display:
// neither DISPLAY nor WAYLAND_DISPLAY is set and no platform is chosen
// (QT_QPA_PLATFORM, -platform). nullopt otherwise: the window may start.
std::optional<int> RefuseStartWithoutDisplay(const std::vector<std::string>& arguments);

// While one lives, Qt's failure to open the display that is named (a server
// that is gone, a display the user may not use) ends the program with the
// same message and exit status 1; Qt's own lines before it, which say why,
// still show. Made before the application object, ended once it stands.
class CDisplayOpenGuard {
  public:
    CDisplayOpenGuard();
    ~CDisplayOpenGuard() { End(); }
    // Qt's messages go where they went before.
    void End();
    CDisplayOpenGuard(const CDisplayOpenGuard&) = delete;
    CDisplayOpenGuard& operator=(const CDisplayOpenGuard&) = delete;

  private:
    bool m_active = true;
};

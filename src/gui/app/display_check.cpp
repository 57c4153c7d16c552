#include "gui/app/display_check.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kWayOn =
    "quellon: without a display, quellon-cli reads the same event files: "
    "quellon-cli show EVENTFILE (quellon-cli --help lists the rest)\n";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The variables that name a display or a platform, as "NAME=value, ...".
std::string NamedDisplays() {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const std::string value = Variable(name);
        if (!value.empty()) {
            named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value;
        }
    }
    return named;
}

QtMessageHandler g_previousHandler = nullptr;

// Qt's one fatal message while the application object is made is that no
// platform could be started on the display: told as the program's own
// failure, with its status, instead of an abort.
void OnMessageWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        g_previousHandler(type, context, text);
        return;
    }
    const std::string named = NamedDisplays();
    std::fprintf(stderr, "quellon: no display could be opened (%s)\n%s",
                 named.empty() ? "none named" : named.c_str(), kWayOn);
    std::fflush(stderr);
    // Nothing of the program is made yet: there is nothing to end in order.
    std::_Exit(1);
}

}  // namespace

std::optional<int> RefuseStartWithoutDisplay(const std::vector<std::string>& arguments) {
#if defined(_WIN32) || defined(__APPLE__)
    // The system's own window server is always there.
    (void)arguments;
    return std::nullopt;
#else
    if (!NamedDisplays().empty()) {
        return std::nullopt;
    }
    for (const std::string& argument : arguments) {
        if (argument == "-platform" || argument == "--platform") {
            return std::nullopt;  // Qt takes the platform from the command line
        }
    }
    std::fprintf(stderr,
                 "quellon: no display: the window needs a graphical session, and neither "
                 "DISPLAY nor WAYLAND_DISPLAY is set\n%s",
                 kWayOn);
    return 1;
#endif
}

CDisplayOpenGuard::CDisplayOpenGuard() {
    g_previousHandler = qInstallMessageHandler(OnMessageWhileOpening);
}

void CDisplayOpenGuard::End() {
    if (m_active) {
        qInstallMessageHandler(g_previousHandler);
        m_active = false;
    }
}

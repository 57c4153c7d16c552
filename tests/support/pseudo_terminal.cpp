/*
 * Opens a raw pseudo-terminal pair, names its terminal end by path and reads what was written
 * there from the master end.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

CPseudoTerminal::CPseudoTerminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    termios raw{};
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        tcgetattr(m_master, &raw) != 0) {
        return;
    }
    // Raw: the bytes arrive as written, no "\n" made "\r\n".
    cfmakeraw(&raw);
    if (tcsetattr(m_master, TCSANOW, &raw) != 0) {
        return;
    }
    // Opens the other end straight from the master, without its path under /dev/pts.
    m_terminal = ioctl(m_master, TIOCGPTPEER, O_RDWR | O_NOCTTY);
    fcntl(m_master, F_SETFL, O_NONBLOCK);
}

CPseudoTerminal::~CPseudoTerminal() {
    for (const int fd : {m_terminal, m_master}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

// The path works only in a process that holds this descriptor under the same number.
std::string CPseudoTerminal::TerminalPath() const {
    return "/proc/self/fd/" + std::to_string(m_terminal);
}

std::string CPseudoTerminal::ReadAll() const {
    std::string text;
    char buffer[4096];
    // The master is non-blocking, so read fails once nothing is waiting, which ends the loop.
    for (ssize_t n; (n = read(m_master, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

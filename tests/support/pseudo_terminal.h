#pragma once
// A pseudo-terminal of the test's own: its other end is handed to the program
// as an open descriptor (standard output), without a path, and what the
// program writes is read from this end as it comes (a terminal holds only a
// few kilobytes unread: a program with more to say would wait for ever).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class CPseudoTerminal {
  public:
    // columns: the width the terminal tells the program.
    explicit CPseudoTerminal(unsigned short columns = 80) {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            return;
        }
        termios raw{};
        tcgetattr(m_master, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_master, TCSANOW, &raw);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        ioctl(m_master, TIOCSWINSZ, &size);
        m_terminal = ioctl(m_master, TIOCGPTPEER, O_RDWR | O_NOCTTY);
        if (m_terminal >= 0) {
            m_reader = std::thread([this] { Read(); });
        }
    }
    ~CPseudoTerminal() {
        m_stop = true;
        if (m_reader.joinable()) {
            m_reader.join();
        }
        if (m_terminal >= 0) {
            close(m_terminal);
        }
        if (m_master >= 0) {
            close(m_master);
        }
    }
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // False where the system gives no pseudo-terminal peer.
    bool IsOpen() const { return m_terminal >= 0; }
    // The name under which the program opens it as its standard output.
    std::string Node() const { return "/proc/self/fd/" + std::to_string(m_terminal); }
    // What arrived since the last call, once the terminal has been quiet for
    // a moment (the program that wrote it has ended).
    std::string ReadAll() {
        for (size_t seen = Size();;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const size_t now = Size();
            if (now == seen) {
                break;
            }
            seen = now;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::string text;
        text.swap(m_text);
        return text;
    }

  private:
    size_t Size() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_text.size();
    }
    void Read() {
        char buffer[4096];
        while (!m_stop) {
            pollfd ready{m_master, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) {
                continue;
            }
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_text.append(buffer, static_cast<size_t>(n));
            }
        }
    }

    int m_master = -1;
    int m_terminal = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_text;
    std::thread m_reader;
};

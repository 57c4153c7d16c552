#pragma once
// A terminal of the test's own, for a program that behaves otherwise on one
// (colours, progress lines): a pseudo-terminal in raw mode, whose other end
// the program is handed as an open descriptor (no path in /dev/pts needed).
#include <string>

class CPseudoTerminal {
  public:
    CPseudoTerminal();
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // False where the system offers none (the test is then skipped).
    bool IsOpen() const { return m_terminal >= 0; }
    // The name under which a spawned program opens the terminal's end.
    std::string TerminalPath() const;
    // What the program wrote to it so far.
    std::string ReadAll() const;

  private:
    int m_master = -1;
    int m_terminal = -1;
};

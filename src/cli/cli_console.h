#pragma once
// The tool's standard streams as the user's system has them. On POSIX the
// arguments and the terminal are UTF-8 already and nothing is changed. On
// Windows the arguments come from the wide command line (the narrow one is
// in the ANSI code page and cannot name every file), standard input and
// output are binary (an export to standard output keeps the station's CR LF
// bytes as they are), and a console is switched to UTF-8 output for as long
// as the tool runs; where a console cannot take UTF-8, show writes the code
// page 1252 bytes of the station's texts, which a console set to 1252 reads.
#include <string>
#include <vector>

class CConsoleSession {
  public:
    // argv as main received it.
    CConsoleSession(int argc, char** argv);
    // Gives the console its code page back.
    ~CConsoleSession();
    CConsoleSession(const CConsoleSession&) = delete;
    CConsoleSession& operator=(const CConsoleSession&) = delete;

    // The arguments in UTF-8, for the command-line parser.
    int Count() const { return static_cast<int>(m_pointers.size()) - 1; }
    const char* const* Values() const { return m_pointers.data(); }

  private:
    std::vector<std::string> m_arguments;
    std::vector<const char*> m_pointers;
};

// Whether standard output takes UTF-8: false only on a Windows console that
// cannot be switched to it, where show writes the code page 1252 bytes of
// the station's texts.
bool ConsoleTakesUtf8();

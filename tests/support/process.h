#pragma once
// Runs a program as a user would from a shell, for tests of the
// command-line tool: arguments, optional working directory, captured output.
#include <sys/types.h>

#include <string>
#include <vector>

#include "temp_dir.h"

struct CProcessResult {
    int exitCode = -1;  // -1: did not exit normally
    int signal = 0;     // the signal that ended it; 0 when it exited
    std::string out, err;
};

// Where the program's standard streams lead, as a shell's redirections would
// set them. Empty: standard input reads an empty stream, standard output is
// captured.
struct CProcessStreams {
    std::string input;   // "< input"
    std::string output;  // "> output" on an existing file or node (never created, never emptied)
    bool appendOutput = false;  // ">> output"
    std::string errors;         // "2> errors" on an existing node; empty: captured
};

// extraEnvironment: "NAME=VALUE" sets a variable in place of an inherited one
// of that name, "NAME" alone leaves it out.
CProcessResult RunProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& extraEnvironment = {},
                          const CProcessStreams& streams = {});

// A program that runs while the test acts on it (signals it, watches its
// files). Its standard output and errors go to files of its own; one that
// still runs at the end is killed.
class CBackgroundProcess {
  public:
    explicit CBackgroundProcess(const std::vector<std::string>& argv,
                                const std::vector<std::string>& extraEnvironment = {});
    ~CBackgroundProcess();
    CBackgroundProcess(const CBackgroundProcess&) = delete;
    CBackgroundProcess& operator=(const CBackgroundProcess&) = delete;

    void Signal(int signal) const;
    // Waits for the end; out and err hold what it wrote.
    CProcessResult Wait();
    // False once it has ended (the end is then kept for Wait).
    bool IsRunning();
    // What it has written to its standard output so far.
    std::string OutputSoFar() const;
    // And to its standard error.
    std::string ErrorsSoFar() const;

  private:
    CTempDir m_streams;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

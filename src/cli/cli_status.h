#pragma once
// How a subcommand ends, carried as a value from wherever it is decided to
// the one place that tells it (Tell, once main has run the command): done,
// with exit status 0 or one of the command's own, or a failure in the form
// its reader finds on standard error. Nothing between prints a failure or
// picks an exit status.
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "core/text/status.h"

class [[nodiscard]] CCliStatus {
  public:
    // Done: exit status 0.
    CCliStatus() = default;
    static CCliStatus Ok() { return {}; }
    // Bad usage: "quellon-cli: <message>" with the control characters of
    // what the user typed visible, then the usage line; exit status 2.
    static CCliStatus BadUsage(CStatus error);
    // A failure concerning a file: ReportFailure's lines (cli_report.h),
    // named after the file; exit status 1.
    static CCliStatus FileFailure(CStatus failure, CCliFile concerned,
                                  std::vector<std::string> namedFiles);
    // A failure of no one file (the archive's engine, a receiver): its
    // message and, where it has one, its diagnosis, a line each after
    // "quellon-cli: "; exit status 1.
    static CCliStatus Failure(CStatus failure);
    // Everything is said already (the findings of a check, a watch's failed
    // fetches, the differences of diff): ends with this exit status alone.
    static CCliStatus Exit(int exitStatus);

    // Done with exit status 0: the command goes on.
    bool IsOk() const { return m_form == EForm::kDone && m_exitStatus == 0; }
    explicit operator bool() const { return IsOk(); }

    // Tells the failure on standard error (usage is the usage line bad
    // usage prints); the exit status.
    int Tell(const std::string& usage) const;

  private:
    enum class EForm { kDone, kUsage, kFile, kPlain };
    EForm m_form = EForm::kDone;
    int m_exitStatus = 0;
    CStatus m_failure;
    CCliFile m_concerned;
    std::vector<std::string> m_namedFiles;
};

// A failure's message and diagnosis joined into one line (its line breaks
// as blanks, "; " before the diagnosis), for a form that tells it so.
CStatus OnOneLine(const CStatus& failure);

/*
 * Builds the value a subcommand ends with and later tells it on standard error. Each factory sets
 * a form and an exit status together, and Tell picks the wording by the form alone before it
 * returns the status. OnOneLine is apart from this: it flattens a failure for callers that have
 * one line for it.
 */
#include "cli/cli_status.h"

#include <iostream>
#include <utility>

#include "core/text/cp1252.h"
#include "core/text/visible_text.h"

CCliStatus CCliStatus::BadUsage(CStatus error) {
    CCliStatus status;
    status.m_form = EForm::kUsage;
    status.m_exitStatus = kExitUsage;
    status.m_failure = std::move(error);
    return status;
}

CCliStatus CCliStatus::FileFailure(CStatus failure, CCliFile concerned,
                                   std::vector<std::string> namedFiles) {
    CCliStatus status;
    status.m_form = EForm::kFile;
    status.m_exitStatus = kExitFailure;
    status.m_failure = std::move(failure);
    status.m_concerned = std::move(concerned);
    status.m_namedFiles = std::move(namedFiles);
    return status;
}

CCliStatus CCliStatus::Failure(CStatus failure) {
    CCliStatus status;
    status.m_form = EForm::kPlain;
    status.m_exitStatus = kExitFailure;
    status.m_failure = std::move(failure);
    return status;
}

// The form stays kDone, so Tell prints nothing. A status other than 0 still makes IsOk false, so a
// caller that tests the result stops.
CCliStatus CCliStatus::Exit(int exitStatus) {
    CCliStatus status;
    status.m_exitStatus = exitStatus;
    return status;
}

int CCliStatus::Tell(const std::string& usage) const {
    switch (m_form) {
        case EForm::kDone:
            break;
        case EForm::kUsage:
            // The message holds what the user typed, UTF-8 as typed.
            std::cerr << kProgramName << ": " << VisibleUtf8Text(m_failure.Message().text) << '\n'
                      << usage;
            break;
        case EForm::kFile:
            ReportFailure(m_failure, m_concerned, m_namedFiles);
            break;
        case EForm::kPlain:
            // Unlike a usage message, this text is code page 1252 and has to be converted for
            // standard error.
            std::cerr << kProgramName << ": " << Cp1252ToUtf8(m_failure.Message().text)
                      << std::endl;
            if (!m_failure.Diagnosis().empty()) {
                std::cerr << kProgramName << ": " << Cp1252ToUtf8(m_failure.Diagnosis())
                          << std::endl;
            }
            break;
    }
    return m_exitStatus;
}

// A run of line breaks becomes one blank: in "a\r\nb" the '\r' adds it and the '\n' finds it
// there, giving "a b". Breaks at the start add nothing.
CStatus OnOneLine(const CStatus& failure) {
    std::string line;
    for (const char c : failure.Message().text) {
        if (c != '\n' && c != '\r') {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    if (!failure.Diagnosis().empty()) {
        line += "; " + failure.Diagnosis();
    }
    // The kind is passed on, so a caller can still tell a usage error from other failures.
    return CStatus::Fail(failure.Kind(), std::move(line));
}

#pragma once
// Failures are values: an operation that can fail returns a CStatus (or a
// CResult<T>, the value or the failure). A failure has a kind, on which callers
// decide (an exit status, which message stands for which), never on the text
// of its message, which is only ever shown.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

#include "core/text/message.h"

enum class EStatusKind {
    kOk,
    kUsage,            // the command line asks for what the program does not offer
    kNotFound,         // the station has no such event file
    kReadFailed,       // a file cannot be opened or read
    kNoData,           // nothing to read: an empty file, nothing transferred, nothing loaded
    kTooLarge,         // an event file over the size limit
    kHeaderInvalid,    // the event file's header is short or of another version
    kWriteFailed,      // a file cannot be created or fully written
    kOverwritesInput,  // the output would replace the event file it is made from
    kLogonRefused,     // no session with the station: no connection, logon refused
    kTransferFailed,   // the transfer broke off after data had arrived
    kNetworkStart,     // the platform's networking did not start
    kArchiveFailed,    // the archive's engine cannot be reached, or refused or failed a step
    kArchiveTooNew,    // the archive was made by a newer program: it is left as it is
};

// Success, or a failure: its kind and the message the user is shown.
class [[nodiscard]] CStatus {
  public:
    CStatus() = default;
    static CStatus Ok() { return {}; }
    // kind is never kOk.
    static CStatus Fail(EStatusKind kind, std::string text, std::string caption = kErrorCaption) {
        CStatus status;
        status.m_kind = kind;
        status.m_message = CMessage{std::move(text), std::move(caption)};
        return status;
    }

    bool IsOk() const { return m_kind == EStatusKind::kOk; }
    explicit operator bool() const { return IsOk(); }
    EStatusKind Kind() const { return m_kind; }
    const CMessage& Message() const { return m_message; }

    // Where the system can tell more than its message says (the station's
    // reply to a command it refused): one line for a terminal or a log. The
    // message box shows the message alone. Empty when there is nothing more.
    const std::string& Diagnosis() const { return m_diagnosis; }
    CStatus WithDiagnosis(std::string diagnosis) && {
        m_diagnosis = std::move(diagnosis);
        return std::move(*this);
    }

  private:
    EStatusKind m_kind = EStatusKind::kOk;
    CMessage m_message;
    std::string m_diagnosis;
};

// The value of an operation that succeeded, or the failure of one that did not.
template <class T>
class [[nodiscard]] CResult {
  public:
    CResult(T value) : m_value(std::move(value)) {}
    // A failure (never CStatus::Ok()).
    CResult(CStatus failure) : m_status(std::move(failure)) {}

    bool IsOk() const { return m_value.has_value(); }
    explicit operator bool() const { return IsOk(); }
    const CStatus& Status() const { return m_status; }
    EStatusKind Kind() const { return m_status.Kind(); }
    const CMessage& Message() const { return m_status.Message(); }

    // Only after success: a failure holds no value, which the debug and
    // sanitizer builds assert.
    T& Value() & {
        assert(IsOk());
        return *m_value;
    }
    const T& Value() const& {
        assert(IsOk());
        return *m_value;
    }
    T&& Value() && {
        assert(IsOk());
        return std::move(*m_value);
    }
    T* operator->() {
        assert(IsOk());
        return &*m_value;
    }
    const T* operator->() const {
        assert(IsOk());
        return &*m_value;
    }

  private:
    std::optional<T> m_value;
    CStatus m_status;
};

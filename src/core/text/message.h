#pragma once
// A failure of the core carries the text and caption the user is shown; the
// front ends decide how (a message box in the desktop program, standard error
// in the command-line tool). The core itself never talks to the user.
#include <string>
#include <utility>

inline constexpr const char* kMainTitle = "7316 - RZ5 Ethernet CPU - Orvanel";
inline constexpr const char* kErrorCaption = "7316 - RZ5 Ethernet CPU - Error";

struct CMessage {
    std::string text;
    std::string caption = kErrorCaption;

    friend bool operator==(const CMessage&, const CMessage&) = default;
};

// Success, or the message of a failure.
class CStatus {
  public:
    CStatus() = default;
    static CStatus Ok() { return {}; }
    static CStatus Fail(std::string text, std::string caption = kErrorCaption) {
        CStatus status;
        status.m_failed = true;
        status.m_message = CMessage{std::move(text), std::move(caption)};
        return status;
    }

    bool IsOk() const { return !m_failed; }
    explicit operator bool() const { return IsOk(); }
    const CMessage& Message() const { return m_message; }

  private:
    bool m_failed = false;
    CMessage m_message;
};

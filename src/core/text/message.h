#pragma once
// What the user is shown of a failure: its text and the caption of the box it
// stands in. The front ends decide how (a message box in the desktop program,
// standard error in the command-line tool); the core never talks to the user.
#include <string>

inline constexpr const char* kMainTitle = "7316 - RZ5 Ethernet CPU - Orvanel";
inline constexpr const char* kErrorCaption = "7316 - RZ5 Ethernet CPU - Error";

struct CMessage {
    std::string text;
    std::string caption = kErrorCaption;

    friend bool operator==(const CMessage&, const CMessage&) = default;
};

#include "core/device/ftp_reply.h"

#include <algorithm>

namespace nsFTP {

namespace {

// Three digits, the first one a reply class (1 to 5).
bool ParseCode(std::string_view line, int& code) {
    if (line.size() < 3 || line[0] < '1' || line[0] > '5') {
        return false;
    }
    for (size_t i = 1; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9') {
            return false;
        }
    }
    code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    return true;
}

// A line that ends a reply: the code alone, or the code and a blank. Some
// servers leave out the blank of an empty text, so the code alone counts too.
bool EndsReply(std::string_view line) {
    return line.size() == 3 || line[3] == ' ';
}

std::string_view WithoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// The lines of a complete reply without their line ends, joined by '\n'.
std::string JoinLines(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    bool first = true;
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        if (!first) {
            text += '\n';
        }
        first = false;
        text += WithoutCarriageReturn(bytes.substr(0, newline));
        bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
    }
    return text;
}

}  // namespace

std::string_view CFtpReply::LastLineText() const {
    std::string_view view(text);
    const size_t newline = view.rfind('\n');
    if (newline != std::string_view::npos) {
        view.remove_prefix(newline + 1);
    }
    return view.size() > 4 ? view.substr(4) : std::string_view();
}

std::string PrintableText(std::string_view text, size_t max) {
    std::string shown;
    shown.reserve(std::min(text.size(), max));
    for (const char c : text.substr(0, max)) {
        shown += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return shown;
}

std::string CFtpReply::Shown() const {
    const std::string_view last = LastLineText();
    std::string line;
    if (code >= 100 && code <= 999) {
        line = std::to_string(code);
    }
    if (!last.empty()) {
        line += ' ' + PrintableText(last);
    }
    return line;
}

void CFtpReplyParser::Append(std::string_view bytes) {
    if (m_error == EResult::NeedMore) {
        m_buffer.append(bytes);
    }
}

void CFtpReplyParser::Reset() {
    m_buffer.clear();
    m_lineStart = 0;
    m_searchFrom = 0;
    m_openCode = 0;
    m_error = EResult::NeedMore;
}

CFtpReplyParser::EResult CFtpReplyParser::Fail(EResult result) {
    m_error = result;
    m_buffer.clear();
    return result;
}

CFtpReplyParser::EResult CFtpReplyParser::Next(CFtpReply& reply) {
    if (m_error != EResult::NeedMore) {
        return m_error;
    }
    for (;;) {
        const size_t newline = m_buffer.find('\n', m_searchFrom);
        if (newline == std::string::npos) {
            m_searchFrom = m_buffer.size();
            // The reply in progress starts at offset 0.
            return m_buffer.size() > kMaxReplyBytes ? Fail(EResult::TooLong) : EResult::NeedMore;
        }
        const size_t lineEnd = newline + 1;
        if (lineEnd > kMaxReplyBytes) {
            return Fail(EResult::TooLong);
        }
        const std::string_view line = WithoutCarriageReturn(
            std::string_view(m_buffer).substr(m_lineStart, newline - m_lineStart));

        int code = 0;
        bool last = false;
        if (m_openCode == 0) {
            if (!ParseCode(line, code)) {
                return Fail(EResult::Malformed);
            }
            if (EndsReply(line)) {
                last = true;
            } else if (line[3] == '-') {
                m_openCode = code;
            } else {
                return Fail(EResult::Malformed);
            }
        } else {
            // Lines inside a multi-line reply may hold anything, digits
            // included; only the opening code followed by a blank ends it.
            last = ParseCode(line, code) && code == m_openCode && EndsReply(line);
        }
        m_lineStart = lineEnd;
        m_searchFrom = lineEnd;
        if (last) {
            reply.code = code;
            reply.text = JoinLines(std::string_view(m_buffer).substr(0, lineEnd));
            m_buffer.erase(0, lineEnd);
            m_lineStart = 0;
            m_searchFrom = 0;
            m_openCode = 0;
            return EResult::Reply;
        }
    }
}

}  // namespace nsFTP

#pragma once
// Replies of an FTP server on the control connection: a three-digit code and
// text, either one line ("226 Done") or several lines framed by the code
// ("211-First" ... "211 Last"). Bytes arrive in pieces of any size, and one
// piece may hold the end of one reply and the start of the next, so the
// parser keeps what it has not used yet.
#include <cstddef>
#include <string>
#include <string_view>

namespace nsFTP {

// A reply longer than this is not an FTP server speaking: the session ends.
inline constexpr size_t kMaxReplyBytes = 64 * 1024;

struct CFtpReply {
    int code = 0;
    // Every line of the reply, line ends removed, joined by '\n'.
    std::string text;

    bool IsPreliminary() const { return code / 100 == 1; }
    bool IsPositive() const { return code / 100 == 2; }
    // The text of the last line after the code and its blank ("213 4096" gives "4096").
    std::string_view LastLineText() const;
    // The code and the last line's text for a user's eyes: a reply comes from
    // the network and may hold anything, a terminal's control sequences too,
    // so only printable ASCII stays (every other byte becomes '?'), and the
    // text is cut after kMaxShownReplyText characters.
    std::string Shown() const;
};

inline constexpr size_t kMaxShownReplyText = 200;

// Printable ASCII of the text, every other byte as '?', cut after max
// characters: what of a station's words may reach a user's terminal.
std::string PrintableText(std::string_view text, size_t max = kMaxShownReplyText);

class CFtpReplyParser {
  public:
    enum class EResult {
        NeedMore,   // no complete reply yet
        Reply,      // one reply taken out
        Malformed,  // the bytes are not an FTP reply; the stream is unusable
        TooLong,    // the reply has grown beyond kMaxReplyBytes
    };

    void Append(std::string_view bytes);
    // Takes the next complete reply. Malformed and TooLong stay until Reset.
    EResult Next(CFtpReply& reply);
    void Reset();

  private:
    EResult Fail(EResult result);

    std::string m_buffer;
    // Where the line being examined starts, and how far it has been searched
    // for its end, so that a reply arriving byte by byte is scanned once.
    size_t m_lineStart = 0;
    size_t m_searchFrom = 0;
    // The code of a multi-line reply whose last line is still to come.
    int m_openCode = 0;
    EResult m_error = EResult::NeedMore;
};

}  // namespace nsFTP

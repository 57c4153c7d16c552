// The reply parser reads whatever a server sends. The first input byte picks
// the size of the pieces the rest arrives in; the replies must be the same
// as when everything arrives at once, and stay within the reply limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/device/ftp_reply.h"

namespace {

using nsFTP::CFtpReply;
using nsFTP::CFtpReplyParser;

struct COutcome {
    std::vector<CFtpReply> replies;
    CFtpReplyParser::EResult end = CFtpReplyParser::EResult::NeedMore;
};

COutcome ParseInPieces(std::string_view bytes, size_t piece) {
    CFtpReplyParser parser;
    COutcome outcome;
    for (size_t at = 0; at < bytes.size() && outcome.end == CFtpReplyParser::EResult::NeedMore;
         at += piece) {
        parser.Append(bytes.substr(at, piece));
        CFtpReply reply;
        while ((outcome.end = parser.Next(reply)) == CFtpReplyParser::EResult::Reply) {
            if (reply.code < 100 || reply.code > 599 || reply.text.size() > nsFTP::kMaxReplyBytes) {
                std::abort();
            }
            reply.LastLineText();
            outcome.replies.push_back(reply);
        }
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = static_cast<size_t>(data[0] % 16) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const COutcome whole = ParseInPieces(bytes, bytes.size() + 1);
    const COutcome pieces = ParseInPieces(bytes, piece);
    if (whole.replies.size() != pieces.replies.size() || whole.end != pieces.end) {
        std::abort();
    }
    for (size_t i = 0; i < whole.replies.size(); ++i) {
        if (whole.replies[i].code != pieces.replies[i].code ||
            whole.replies[i].text != pieces.replies[i].text) {
            std::abort();
        }
    }
    return 0;
}

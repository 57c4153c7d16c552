/*
 * Checks how CFtpReplyParser cuts a stream of bytes into FTP replies, without a server. Parse
 * appends the bytes piece by piece, takes out the finished replies after each piece and stops at
 * the first error, so its result holds both the replies and the state the parser ended in. The
 * test of Reset calls the parser directly, because it needs its own order of Append, Next and
 * Reset. The limit tests build their input from kMaxReplyBytes and so follow that constant.
 */
#include "core/device/ftp_reply.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using nsFTP::CFtpReply;
using nsFTP::CFtpReplyParser;
using nsFTP::kMaxReplyBytes;
using EResult = CFtpReplyParser::EResult;

namespace {

struct CParsed {
    std::vector<CFtpReply> replies;
    EResult last = EResult::NeedMore;
};

// Feeds the bytes in pieces of `step` bytes and takes every reply out.
CParsed Parse(const std::string& bytes, size_t step) {
    CFtpReplyParser parser;
    CParsed parsed;
    // A step of 0 would never advance. The last piece may be shorter than the others, since substr
    // stops at the end of the bytes.
    for (size_t at = 0; at < bytes.size(); at += step) {
        parser.Append(std::string_view(bytes).substr(at, step));
        CFtpReply reply;
        // One piece can finish several replies, so Next is asked until it answers something else.
        // That answer stays in `last`, which is therefore never Reply when Parse returns.
        while ((parsed.last = parser.Next(reply)) == EResult::Reply) {
            parsed.replies.push_back(reply);
        }
        if (parsed.last != EResult::NeedMore) {
            break;
        }
    }
    return parsed;
}

struct CReplyCase {
    const char* name;
    std::string bytes;
    int code;
    std::string text;
};

void PrintTo(const CReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class ReplyParserCases : public ::testing::TestWithParam<CReplyCase> {};

TEST_P(ReplyParserCases, GivesTheSameReplyWhateverThePiecesItArrivesIn) {
    const CReplyCase& c = GetParam();
    // The first step is the length of the case's own reply, so one piece ends exactly where that
    // reply ends; step 1 parts the carriage return from the line feed.
    for (const size_t step : {c.bytes.size(), size_t{1}, size_t{2}, size_t{5}}) {
        const CParsed parsed = Parse(c.bytes + "200 next\r\n", step);
        ASSERT_EQ(parsed.replies.size(), 2u) << "step " << step;
        EXPECT_EQ(parsed.replies[0].code, c.code) << "step " << step;
        EXPECT_EQ(parsed.replies[0].text, c.text) << "step " << step;
        // What follows a reply is the start of the next one, not lost.
        EXPECT_EQ(parsed.replies[1].text, "200 next") << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyParserCases,
    ::testing::Values(
        CReplyCase{"SingleLine", "220 Ready\r\n", 220, "220 Ready"},
        CReplyCase{"BareLineFeed", "331 Password\n", 331, "331 Password"},
        CReplyCase{"CodeAlone", "230\r\n", 230, "230"},
        CReplyCase{"MultiLine", "211-First\r\n inner\r\n211 Last\r\n", 211,
                   "211-First\n inner\n211 Last"},
        // Inner lines may start with digits, even with the same code and a
        // hyphen, or with another code and a blank; only "211 " ends it.
        CReplyCase{"MultiLineWithCodesInside",
                   "211-First\r\n123 other code\r\n211-same code, hyphen\r\n2110 longer\r\n"
                   "211 End\r\n",
                   211, "211-First\n123 other code\n211-same code, hyphen\n2110 longer\n211 End"},
        CReplyCase{"MultiLineEndsWithCodeAlone", "230-Welcome\r\n230\r\n", 230, "230-Welcome\n230"},
        CReplyCase{"EmptyInnerLine", "250-A\r\n\r\n250 B\r\n", 250, "250-A\n\n250 B"}),
    [](const ::testing::TestParamInfo<CReplyCase>& testInfo) { return testInfo.param.name; });

TEST(ReplyParser, RefusesWhatIsNoReply) {
    // In turn: no code at all, only two digits, a first digit of 6, a letter straight after the
    // code, an empty line.
    for (const std::string bytes :
         {"HTTP/1.1 400\r\n", "22 short\r\n", "620 no such class\r\n", "220x\r\n", "\r\n"}) {
        EXPECT_EQ(Parse(bytes, bytes.size()).last, EResult::Malformed) << bytes;
    }
}

TEST(ReplyParser, ErrorStaysUntilReset) {
    CFtpReplyParser parser;
    CFtpReply reply;
    parser.Append("bad\r\n");
    EXPECT_EQ(parser.Next(reply), EResult::Malformed);
    parser.Append("220 Ready\r\n");
    EXPECT_EQ(parser.Next(reply), EResult::Malformed);
    // Reset has to drop the refused bytes too: with "bad" still in front, the next line could not
    // come out as a reply.
    parser.Reset();
    parser.Append("220 Ready\r\n");
    EXPECT_EQ(parser.Next(reply), EResult::Reply);
}

std::string MultiLineReplyOf(size_t totalBytes) {
    const std::string first = "211-x\r\n";
    const std::string last = "211 y\r\n";
    // The fixed parts take 7 + 7 + 2 = 16 bytes, so a total of 100 gives 84 letters. A total below
    // 16 would wrap the unsigned subtraction.
    std::string middle(totalBytes - first.size() - last.size() - 2, 'a');
    return first + middle + "\r\n" + last;
}

TEST(ReplyParser, AcceptsAReplyOfExactlyTheLimit) {
    const std::string bytes = MultiLineReplyOf(kMaxReplyBytes);
    ASSERT_EQ(bytes.size(), kMaxReplyBytes);
    const CParsed parsed = Parse(bytes, 1000);
    ASSERT_EQ(parsed.replies.size(), 1u);
    EXPECT_EQ(parsed.replies[0].code, 211);
}

TEST(ReplyParser, RefusesAReplyOverTheLimit) {
    EXPECT_EQ(Parse(MultiLineReplyOf(kMaxReplyBytes + 1), 1000).last, EResult::TooLong);
    // An endless line without a line end, and a multi-line reply that never ends.
    EXPECT_EQ(Parse("220 " + std::string(kMaxReplyBytes, 'a'), 4096).last, EResult::TooLong);
    std::string endless = "211-x\r\n";
    while (endless.size() <= kMaxReplyBytes) {
        // The hyphen after the code makes each added line an inner one, so the reply grows past
        // the limit without ending.
        endless += "211-more\r\n";
    }
    EXPECT_EQ(Parse(endless, 4096).last, EResult::TooLong);
}

TEST(ReplyParser, LastLineTextIsTheTextAfterTheCode) {
    const CParsed parsed = Parse("213-Size follows\r\n213 4096\r\n220\r\n", 64);
    ASSERT_EQ(parsed.replies.size(), 2u);
    EXPECT_EQ(parsed.replies[0].LastLineText(), "4096");
    EXPECT_EQ(parsed.replies[1].LastLineText(), "");
}

}  // namespace

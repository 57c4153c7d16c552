#include "core/text/cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CHighByte {
    unsigned char byte;
    const char* utf8;
};

// Every byte of 0x80 to 0x9F, the undefined ones as their C1 controls.
const CHighByte kHighBytes[] = {
    {0x80, "\u20AC"}, {0x81, "\u0081"}, {0x82, "\u201A"}, {0x83, "\u0192"}, {0x84, "\u201E"},
    {0x85, "\u2026"}, {0x86, "\u2020"}, {0x87, "\u2021"}, {0x88, "\u02C6"}, {0x89, "\u2030"},
    {0x8A, "\u0160"}, {0x8B, "\u2039"}, {0x8C, "\u0152"}, {0x8D, "\u008D"}, {0x8E, "\u017D"},
    {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x91, "\u2018"}, {0x92, "\u2019"}, {0x93, "\u201C"},
    {0x94, "\u201D"}, {0x95, "\u2022"}, {0x96, "\u2013"}, {0x97, "\u2014"}, {0x98, "\u02DC"},
    {0x99, "\u2122"}, {0x9A, "\u0161"}, {0x9B, "\u203A"}, {0x9C, "\u0153"}, {0x9D, "\u009D"},
    {0x9E, "\u017E"}, {0x9F, "\u0178"},
};

TEST(Cp1252, HighControlRangeBothWays) {
    for (const CHighByte& entry : kHighBytes) {
        const std::string byte(1, static_cast<char>(entry.byte));
        EXPECT_EQ(Cp1252ToUtf8(byte), entry.utf8) << std::hex << int{entry.byte};
        EXPECT_EQ(Utf8ToCp1252(entry.utf8), byte) << std::hex << int{entry.byte};
    }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, LatinOneRange) {
    EXPECT_EQ(Cp1252ToUtf8("\xB5s"), "\u00B5s");
    EXPECT_EQ(Cp1252ToUtf8("\xA0\xFF"), "\u00A0\u00FF");
    EXPECT_EQ(Utf8ToCp1252("\u00C4\u00DF\u00FF"), "\xC4\xDF\xFF");
}

TEST(Cp1252, UnmappableAndMalformedBecomeQuestionMarks) {
    struct CCase {
        const char* utf8;
        const char* cp1252;
    };
    const CCase cases[] = {
        {"\u0080", "?"},        // a C1 control that the code page gives to the euro sign
        {"\u4E2D", "?"},        // no byte in the code page
        {"\U0001F600x", "?x"},  // four-byte sequence
        {"a\xFF"
         "b",
         "a?b"},        // never a UTF-8 byte
        {"\xC3", "?"},  // cut-off sequence at the end
        {"\xE2\x82"
         "A",
         "??A"},                  // cut-off sequence before ASCII
        {"\xC0\xAF", "??"},       // overlong form of "/"
        {"\xED\xA0\x80", "???"},  // surrogate
        {"\x80", "?"},            // stray continuation byte
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

}  // namespace

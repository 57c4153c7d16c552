/*
 * Checks that decimal numbers written into a caller's buffer or appended to a string match
 * printf's padded form, with the width as a minimum.
 */
#include "core/text/decimal_digits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DecimalDigits, AsPrintfWritesThem) {
    const struct {
        unsigned value;
        int width;
        char pad;
        const char* text;
    } cases[] = {
        {0, 1, '0', "0"},
        {0, 6, '0', "000000"},       // "%6.6u": the microseconds
        {7, 2, '0', "07"},           // "%2.2u"
        {123, 2, '0', "123"},        // wider than asked: every digit
        {42, 5, ' ', "   42"},       // "%5u": the counter
        {100000, 5, ' ', "100000"},  // a counter past five places
        {4294967295u, 1, '0', "4294967295"},
        {4294967295u, 12, ' ', "  4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char room[kMaxDecimalWidth + 1] = {};
        // The text runs from room to the returned end, so the comparison needs no terminating
        // zero.
        const char* const end = PutDecimal(room, c.value, c.width, c.pad);
        EXPECT_EQ(std::string(static_cast<const char*>(room), end), c.text);
        // AppendDecimal is given no pad character, so only the zero-padded rows apply; "at " must
        // survive in front.
        if (c.pad == '0') {
            std::string out = "at ";
            AppendDecimal(out, c.value, c.width);
            EXPECT_EQ(out, std::string("at ") + c.text);
        }
    }
}

}  // namespace

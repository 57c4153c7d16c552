// Texts from outside made visible: exactly the control characters of code
// page 1252 (C0, DEL and the five bytes that become C1 controls in UTF-8)
// turn into \xHH, every other byte stays the character it is, and the
// length a column measures is the length printed.
#include "core/text/visible_text.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/text/cp1252.h"
#include "core/text/plain_ascii.h"

namespace {

bool IsExpectedControl(unsigned byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}

std::string Visible(std::string_view text, EVisibleEncoding encoding) {
    std::string out;
    AppendVisible(out, text, encoding);
    return out;
}

TEST(VisibleText, EveryByteOfTheCodePage) {
    for (unsigned b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const bool control = IsExpectedControl(b);
        EXPECT_EQ(IsControlByte(static_cast<unsigned char>(b)), control);
        EXPECT_EQ(HasControlBytes(byte), control);
        const std::string utf8 = Visible(byte, EVisibleEncoding::kUtf8);
        const std::string cp1252 = Visible(byte, EVisibleEncoding::kCp1252);
        if (control) {
            char escape[5] = {};
            std::snprintf(escape, sizeof escape, "\\x%02X", b);
            EXPECT_EQ(utf8, escape);
            EXPECT_EQ(cp1252, escape);
            EXPECT_EQ(VisibleText(byte), escape);
        } else {
            // The character itself: €, ‚ and the rest of 0x80 to 0x9F included.
            EXPECT_EQ(utf8, Cp1252ToUtf8(byte));
            EXPECT_EQ(cp1252, byte);
            EXPECT_EQ(VisibleText(byte), byte);
        }
        EXPECT_EQ(VisibleLength(byte), cp1252.size());
    }
}

// What a terminal would act on never gets through: the escape sequences of
// a crafted text are printed as characters, one for one in length.
TEST(VisibleText, ACraftedTextIsPrintedNotObeyed) {
    const struct {
        const char* name;
        std::string text;
        std::string visible;
    } cases[] = {
        {"window title", "\x1b]0;pwned\x07", "\\x1B]0;pwned\\x07"},
        {"clear screen", "\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"},
        {"line breaks and tab", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
        {"C1 control", "\x81x\x9d", "\\x81x\\x9D"},
        {"letters of the code page", "\x80 \x9b \xb5s \xe9",
         "\xE2\x82\xAC \xE2\x80\xBA \xC2\xB5s \xC3\xA9"},
        {"backslash stays", "C:\\x1B", "C:\\x1B"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string utf8 = Visible(c.text, EVisibleEncoding::kUtf8);
        EXPECT_EQ(utf8, c.visible);
        EXPECT_EQ(utf8.find('\x1b'), std::string::npos);
        // One column per character of the printed form.
        EXPECT_EQ(VisibleLength(c.text), Visible(c.text, EVisibleEncoding::kCp1252).size());
    }
    // Appended behind what the buffer holds, never over it.
    std::string out = "head ";
    AppendVisible(out, std::string(100, '\x1b'), EVisibleEncoding::kUtf8);
    EXPECT_EQ(out.size(), 5u + 400u);
    EXPECT_EQ(out.substr(0, 9), "head \\x1B");
}

// The plain part of a text ends at the first byte that is no printable
// ASCII or is a stop byte, wherever it lies among the eight bytes read at
// once: each kind of byte at every place of a text longer than two words.
TEST(VisibleText, PlainAsciiEndsAtTheFirstByteThatIsNone) {
    const struct {
        const char* name;
        char byte;
        bool ends;  // with ',' and '"' as the stop bytes
    } cases[] = {
        {"zero", '\0', true},
        {"unit separator", '\x1f', true},
        {"blank", ' ', false},
        {"tilde", '~', false},
        {"DEL", '\x7f', true},
        {"euro sign", '\x80', true},
        {"y with diaeresis", '\xff', true},
        {"stop byte", ',', true},
        {"other stop byte", '"', true},
        {"next to a stop byte", '-', false},
        {"backslash", '\\', false},
    };
    for (const auto& c : cases) {
        for (size_t place = 0; place < 20; ++place) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(place));
            std::string text(20, 'a');
            text[place] = c.byte;
            EXPECT_EQ(PlainAsciiPrefix(text, ',', '"'), c.ends ? place : text.size());
            const bool plainWithoutStops = c.byte >= 0x20 && c.byte < 0x7f;
            EXPECT_EQ(PlainAsciiPrefix(text), plainWithoutStops ? text.size() : place);
            EXPECT_EQ(PlainAsciiPrefix(std::string_view(text).substr(0, place)), place);
        }
    }
}

}  // namespace

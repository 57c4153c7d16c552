/*
 * Makes control bytes visible by table lookup. One table flags the control bytes; a second, one
 * per encoding and built with the help of the first, holds what is written for each byte. The
 * questions about a text use the flags alone and start after its plain ASCII prefix, while the
 * writers pass every byte through the forms.
 */
#include "core/text/visible_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "core/text/cp1252.h"
#include "core/text/hex_digits.h"
#include "core/text/plain_ascii.h"

namespace {

// The form of every byte in one encoding, four bytes of room each (the
// longest form is an escape; UTF-8 takes at most three), copied whole and
// the pointer moved by the form's length.
struct CVisibleForms {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<uint8_t, 256> length{};

    explicit CVisibleForms(EVisibleEncoding encoding) {
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            char* const form = bytes[b].data();
            if (IsControlByte(byte)) {
                // An escape fills its four bytes exactly, with no terminator, so the length comes
                // from the returned pointer.
                length[b] = static_cast<uint8_t>(PutHexEscape(form, byte) - form);
                continue;
            }
            const std::string text = encoding == EVisibleEncoding::kUtf8
                                         ? Cp1252ToUtf8(std::string(1, static_cast<char>(b)))
                                         : std::string(1, static_cast<char>(b));
            length[b] = static_cast<uint8_t>(text.size());
            std::memcpy(form, text.data(), text.size());
        }
    }
};

const CVisibleForms& FormsOf(EVisibleEncoding encoding) {
    // Both tables are built on the first call, whichever encoding it asks for; later calls only
    // read them, from any thread.
    static const CVisibleForms utf8(EVisibleEncoding::kUtf8);
    static const CVisibleForms cp1252(EVisibleEncoding::kCp1252);
    return encoding == EVisibleEncoding::kUtf8 ? utf8 : cp1252;
}

// Per byte whether it is a control character, for the scans that only ask.
struct CControlBytes {
    std::array<bool, 256> control{};
    CControlBytes() {
        for (unsigned b = 0; b < 0x20; ++b) {
            control[b] = true;
        }
        control[0x7F] = true;
        for (const unsigned b : {0x81u, 0x8Du, 0x8Fu, 0x90u, 0x9Du}) {
            control[b] = true;
        }
    }
};

const CControlBytes& ControlBytes() {
    static const CControlBytes table;
    return table;
}

}  // namespace

bool IsControlByte(unsigned char byte) {
    return ControlBytes().control[byte];
}

bool HasControlBytes(std::string_view text) {
    const CControlBytes& table = ControlBytes();
    for (size_t i = PlainAsciiPrefix(text); i < text.size(); ++i) {
        if (table.control[static_cast<unsigned char>(text[i])]) {
            return true;
        }
    }
    return false;
}

size_t VisibleLength(std::string_view text) {
    const CControlBytes& table = ControlBytes();
    size_t length = text.size();
    for (size_t i = PlainAsciiPrefix(text); i < text.size(); ++i) {
        // An escape puts four characters in place of one, so each control byte adds three: "a",
        // ESC, "b" measures 3 + 3 = 6.
        length += table.control[static_cast<unsigned char>(text[i])] ? 3 : 0;
    }
    return length;
}

std::string VisibleText(std::string_view text) {
    std::string out;
    AppendVisible(out, text, EVisibleEncoding::kCp1252);
    return out;
}

char* PutVisible(char* p, std::string_view text, EVisibleEncoding encoding) {
    const CVisibleForms& forms = FormsOf(encoding);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Four bytes are copied even for a shorter form, and the next form overwrites the surplus.
        // After the last byte the copy can reach three bytes past the returned end, so p needs the
        // full VisibleRoom, not just VisibleLength.
        std::memcpy(p, forms.bytes[byte].data(), 4);
        p += forms.length[byte];
    }
    return p;
}

// Grows the string to the worst case, writes in place and cuts it back to the real end. The text
// must not be a view into out, as the first resize may move its storage.
void AppendVisible(std::string& out, std::string_view text, EVisibleEncoding encoding) {
    const size_t start = out.size();
    out.resize(start + VisibleRoom(text.size()));
    char* const end = PutVisible(out.data() + start, text, encoding);
    out.resize(static_cast<size_t>(end - out.data()));
}

char* PutHexEscape(char* p, unsigned char byte) {
    *p++ = '\\';
    *p++ = 'x';
    *p++ = kHexDigits[byte >> 4];
    *p++ = kHexDigits[byte & 0xF];
    return p;
}

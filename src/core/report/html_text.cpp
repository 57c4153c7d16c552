/*
 * Escapes text for a UTF-8 page, appending to a string the caller owns. Both encodings share
 * AppendEntity for the markup's characters and AppendVisible for what a page may not hold, but
 * code page 1252 is scanned by bytes, with plain runs converted in one go, and UTF-8 by
 * characters. The text must not view the string appended to, as its growth may move the bytes
 * being read.
 */
#include "core/report/html_text.h"

#include <cstdint>

#include "core/text/cp1252.h"
#include "core/text/format.h"

namespace {

void AppendVisible(std::string& out, const std::string& shown, EHtmlPlace place) {
    if (place == EHtmlPlace::kContent) {
        out += "<span class=\"ctl\">" + shown + "</span>";
    } else {
        out += shown;
    }
}

// The markup's own characters; true when the character was one of them.
bool AppendEntity(std::string& out, char character) {
    switch (character) {
        case '&':
            out += "&amp;";
            return true;
        case '<':
            out += "&lt;";
            return true;
        case '>':
            out += "&gt;";
            return true;
        case '"':
            out += "&quot;";
            return true;
        case '\'':
            out += "&#39;";
            return true;
        default:
            return false;
    }
}

bool IsCp1252Control(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}

// The mask finds the last two code points of each plane: 0x1FFFF & 0xFFFE is 0xFFFE, just as for
// 0xFFFF. Tab and line breaks count as controls here.
bool IsUnfitForPage(char32_t codePoint) {
    const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    const bool nonCharacter =
        (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) || (codePoint & 0xFFFEu) == 0xFFFEu;
    return control || nonCharacter;
}

}  // namespace

void AppendHtmlCp1252(std::string& out, std::string_view text, EHtmlPlace place) {
    // Start of the plain run not yet written. In "a<b" the '<' at 1 flushes "a" and moves the
    // start to 2; the flush after the loop writes "b".
    size_t plainFrom = 0;
    const auto flushPlain = [&](size_t to) {
        if (to > plainFrom) {
            out += Cp1252ToUtf8(text.substr(plainFrom, to - plainFrom));
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool control = IsCp1252Control(byte);
        if (!control && byte != '&' && byte != '<' && byte != '>' && byte != '"' && byte != '\'') {
            continue;
        }
        flushPlain(i);
        plainFrom = i + 1;
        if (control) {
            AppendVisible(out, StrFormat("\\x%2.2X", byte), place);
        } else {
            AppendEntity(out, text[i]);
        }
    }
    flushPlain(text.size());
}

std::string HtmlCp1252(std::string_view text, EHtmlPlace place) {
    std::string out;
    AppendHtmlCp1252(out, text, place);
    return out;
}

void AppendHtmlUtf8(std::string& out, std::string_view text, EHtmlPlace place) {
    for (size_t i = 0; i < text.size();) {
        char32_t codePoint = 0;
        const size_t length = DecodeUtf8(text, i, codePoint);
        if (length == 0) {
            AppendVisible(out, StrFormat("\\x%2.2X", static_cast<unsigned char>(text[i])), place);
            // Only one byte is passed over, so decoding picks up again at the very next one.
            ++i;
            continue;
        }
        if (IsUnfitForPage(codePoint)) {
            AppendVisible(out,
                          codePoint < 0x80
                              ? StrFormat("\\x%2.2X", static_cast<unsigned>(codePoint))
                              : StrFormat("\\u%4.4X", static_cast<unsigned>(codePoint)),
                          place);
        } else if (length > 1 || !AppendEntity(out, text[i])) {
            out.append(text.substr(i, length));
        }
        i += length;
    }
}

std::string HtmlUtf8(std::string_view text, EHtmlPlace place) {
    std::string out;
    AppendHtmlUtf8(out, text, place);
    return out;
}

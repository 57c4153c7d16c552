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

// The length of the valid UTF-8 character at the start of text and its
// code point; 0 when none begins there.
size_t DecodeUtf8(std::string_view text, uint32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < least || codePoint > 0x10FFFF || surrogate ? 0 : length;
}

bool IsUnfitForPage(uint32_t codePoint) {
    const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    const bool nonCharacter =
        (codePoint >= 0xFDD0 && codePoint <= 0xFDEF) || (codePoint & 0xFFFEu) == 0xFFFEu;
    return control || nonCharacter;
}

}  // namespace

void AppendHtmlCp1252(std::string& out, std::string_view text, EHtmlPlace place) {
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
        uint32_t codePoint = 0;
        const size_t length = DecodeUtf8(text.substr(i), codePoint);
        if (length == 0) {
            AppendVisible(out, StrFormat("\\x%2.2X", static_cast<unsigned char>(text[i])), place);
            ++i;
            continue;
        }
        if (IsUnfitForPage(codePoint)) {
            AppendVisible(out,
                          codePoint < 0x80 ? StrFormat("\\x%2.2X", codePoint)
                                           : StrFormat("\\u%4.4X", codePoint),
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

#pragma once
// Texts onto an HTML page (UTF-8). Every text from outside (the catalogue,
// an event's additional information, a file name) goes through here: the
// characters of the markup become entities, so "<script>" is read as text,
// and control characters (which a page would drop or take as the end of a
// line) are shown as \xHH in a mark of their own, so nothing a station or a
// catalogue holds is hidden or reaches the page raw.
#include <string>
#include <string_view>

enum class EHtmlPlace {
    kContent,  // an element's text: a control character in a mark (<span class="ctl">)
    kPlain,    // an attribute's value or the title: no markup at all, \xHH alone
};

// A text of code page 1252 (the station's and the catalogue's); the five
// bytes the code page leaves undefined count as control characters.
void AppendHtmlCp1252(std::string& out, std::string_view text,
                      EHtmlPlace place = EHtmlPlace::kContent);
std::string HtmlCp1252(std::string_view text, EHtmlPlace place = EHtmlPlace::kContent);

// A UTF-8 text (paths, names of this machine); a byte that begins no valid
// character shows as \xHH, a character no page may hold (C1 controls,
// noncharacters) as \uHHHH.
void AppendHtmlUtf8(std::string& out, std::string_view text,
                    EHtmlPlace place = EHtmlPlace::kContent);
std::string HtmlUtf8(std::string_view text, EHtmlPlace place = EHtmlPlace::kContent);

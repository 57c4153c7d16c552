/*
 * Tells whether the column texts of a record hold a pattern, and where in a text the matches lie.
 * CTextSearch::Make prepares the pattern once, as a compiled regular expression or as a needle in
 * code page 1252. From then on m_regex decides which way TextMatches and Spans go, and Matches
 * applies TextMatches to the chosen columns. The texts are in code page 1252 while the regular
 * expression reads UTF-8, so that way converts the text, and Spans has to map its offsets back.
 */
#include "core/events/text_search.h"

#include <algorithm>
#include <array>

#include "core/events/regex_matcher.h"
#include "core/events/row_fields.h"
#include "core/text/cp1252.h"

namespace {

// Lower case of each code page 1252 byte: ASCII, the Latin-1 letters and the
// letters of 0x80 to 0x9F (S, OE and Z with caron and ligature, Y with diaeresis).
constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        table[i] = static_cast<unsigned char>(i);
    }
    for (unsigned c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<unsigned char>(c + 32);
    }
    // The range ends at 0xDE because 0xDF, the sharp s, has no capital in this code page. Without
    // the exception for 0xD7 the multiplication sign would match the division sign at 0xF7.
    for (unsigned c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) {  // the multiplication sign
            table[c] = static_cast<unsigned char>(c + 32);
        }
    }
    table[0x8A] = 0x9A;
    table[0x8C] = 0x9C;
    table[0x8E] = 0x9E;
    // The small y with diaeresis is the last Latin-1 letter, so this pair lies farther apart than
    // the three above.
    table[0x9F] = 0xFF;
    return table;
}
constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

char Fold(char c) {
    // A plain char may be signed; without the cast a byte from 0x80 up would index before the
    // table.
    return static_cast<char>(kFold[static_cast<unsigned char>(c)]);
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

CResult<CTextSearch> CTextSearch::Make(std::string_view pattern, ESearchKind kind, bool matchCase,
                                       const CColumnFlags& columns) {
    CTextSearch search;
    search.m_columns = columns;
    search.m_columns[kColCntr] = 0;
    search.m_matchCase = matchCase;
    search.m_pattern = std::string(pattern);
    if (kind == ESearchKind::kRegex) {
        CResult<std::shared_ptr<const CRegexMatcher>> regex = CompileRegex(pattern, matchCase);
        if (!regex) {
            return regex.Status();
        }
        search.m_regex = std::move(regex).Value();
        return search;
    }
    search.m_needle = Utf8ToCp1252(pattern);
    // A character the code page has no byte for became '?': no text holds it.
    search.m_matchesNothing = Cp1252ToUtf8(search.m_needle) != pattern;
    // Folding has to wait until the round trip above has been compared with the pattern as typed:
    // a needle already folded from "Error" to "error" would differ from it and match nothing.
    if (!matchCase) {
        std::transform(search.m_needle.begin(), search.m_needle.end(), search.m_needle.begin(),
                       Fold);
    }
    return search;
}

CTextSearch CTextSearch::ForAnotherThread() const {
    CTextSearch copy = *this;
    if (m_regex) {
        // The plain copy still points to the matcher of this search; the new thread gets one of
        // its own.
        copy.m_regex = m_regex->Copy();
    }
    return copy;
}

bool CTextSearch::TextMatches(std::string_view text) const {
    if (m_regex) {
        // ASCII bytes are the same in both encodings, so such a text is matched as it is and the
        // conversion saved.
        if (IsAscii(text)) {
            return m_regex->PartialMatch(text);
        }
        return m_regex->PartialMatch(Cp1252ToUtf8(text));
    }
    if (m_matchesNothing) {
        return false;
    }
    // An empty pattern matches every text, although Spans marks nothing for it.
    if (m_needle.empty()) {
        return true;
    }
    if (m_matchCase) {
        return text.find(m_needle) != std::string_view::npos;
    }
    // Only the text's side is folded here, as Make has already folded the needle.
    return std::search(text.begin(), text.end(), m_needle.begin(), m_needle.end(),
                       [](char a, char b) { return Fold(a) == b; }) != text.end();
}

std::vector<CTextSpan> CTextSearch::Spans(std::string_view text) const {
    std::vector<CTextSpan> spans;
    if (m_regex) {
        // RE2 reads UTF-8; its offsets are mapped back to the characters.
        const std::string utf8 = Cp1252ToUtf8(text);
        // One entry for each UTF-8 byte and one for the end, where a match may stop. A text of a,
        // e with acute and b has four bytes and the entries 0, 1, 1, 2, 3, so a match of b at
        // bytes 3 to 4 becomes the span 2 to 3.
        std::vector<size_t> characterAt(utf8.size() + 1, 0);
        size_t character = 0;
        for (size_t byte = 0; byte < utf8.size(); ++byte) {
            const bool continues = (static_cast<unsigned char>(utf8[byte]) & 0xC0u) == 0x80u;
            characterAt[byte] = continues ? character - 1 : character++;
        }
        characterAt[utf8.size()] = character;
        size_t from = 0;
        size_t begin = 0;
        size_t end = 0;
        while (from <= utf8.size() && m_regex->FindFrom(utf8, from, begin, end)) {
            if (end > begin) {
                spans.push_back({characterAt[begin], characterAt[end]});
                from = end;
            } else {
                // An empty match must still move the start on, or the same one would be found
                // forever. At the end of the text this puts from past the size and ends the loop.
                from = end + 1;
            }
        }
        return spans;
    }
    // An empty needle must not reach the loop below: it would match everywhere and move on by 0.
    if (m_matchesNothing || m_needle.empty() || text.size() < m_needle.size()) {
        return spans;
    }
    for (size_t at = 0; at + m_needle.size() <= text.size();) {
        bool same = true;
        for (size_t i = 0; i < m_needle.size() && same; ++i) {
            same = m_matchCase ? text[at + i] == m_needle[i] : Fold(text[at + i]) == m_needle[i];
        }
        if (same) {
            spans.push_back({at, at + m_needle.size()});
            // Going on behind the match keeps spans from overlapping: "aa" in "aaa" is marked
            // once, at 0 to 2.
            at += m_needle.size();
        } else {
            ++at;
        }
    }
    return spans;
}

bool CTextSearch::Matches(const CEventRecord& record, const CEventTextSnapshot& texts) const {
    CRowFields fields;
    fields.Make(record, 0, texts, &m_columns);
    for (size_t column = 0; column < kColumnCount; ++column) {
        // The first column that holds the pattern settles it, and the text of a column not
        // searched is never asked for.
        if (m_columns[column] == 1 && TextMatches(fields.Text(column))) {
            return true;
        }
    }
    return false;
}

#pragma once
// A text search over the texts of a record's columns: a substring (the
// default) or a regular expression, in or regardless of letter case. A
// regular expression is RE2's (regex_matcher.h): its matching time grows with
// the text, never more, so a pattern typed by a user cannot stall a walk over
// a million rows.
//
// The counter column is never searched: it is the row's place in the list,
// which depends on what else is shown, not a text of the event.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_record.h"
#include "core/events/list_columns.h"
#include "core/text/status.h"

class CRegexMatcher;

enum class ESearchKind { kSubstring, kRegex };

// Where a match lies in a text: byte offsets of code page 1252 (one
// character each).
struct CTextSpan {
    size_t begin;
    size_t end;
    bool operator==(const CTextSpan&) const = default;
};

class CTextSearch {
  public:
    // The pattern as typed (UTF-8). A usage error carrying RE2's reason when a
    // regular expression does not compile. Cntr among the columns is ignored.
    static CResult<CTextSearch> Make(std::string_view pattern, ESearchKind kind, bool matchCase,
                                     const CColumnFlags& columns);

    // True when a searched column's text of the record holds the pattern. The
    // record's position must lie directly behind its record slot; it is left
    // there (the additional information is read from a copy).
    bool Matches(const CEventRecord& record, const CEventTextSnapshot& texts) const;

    const CColumnFlags& Columns() const { return m_columns; }
    bool Searches(size_t column) const { return column < kColumnCount && m_columns[column] == 1; }

    // True when the text of one cell (code page 1252) holds the pattern.
    bool TextMatches(std::string_view text) const;
    // Every match in the text, left to right, none overlapping; an empty
    // match (an empty pattern, or a regular expression such as "x*") marks
    // nothing.
    std::vector<CTextSpan> Spans(std::string_view text) const;

    // The same search for one more thread: its regular expression compiled
    // anew (see CRegexMatcher::Copy), a substring shared.
    CTextSearch ForAnotherThread() const;
    bool IsRegex() const { return m_regex != nullptr; }
    // What the search was made of, for a page that tells what it shows.
    const std::string& Pattern() const { return m_pattern; }
    bool MatchesCase() const { return m_matchCase; }

  private:
    CColumnFlags m_columns{};
    bool m_matchCase = false;
    std::string m_pattern;  // as typed (UTF-8)
    // Substring: the pattern in code page 1252, letters folded unless case
    // matters; no text can hold a pattern with characters the code page lacks.
    std::string m_needle;
    bool m_matchesNothing = false;
    // Regular expression, over the texts in UTF-8. Shared: compiled once, only read.
    std::shared_ptr<const CRegexMatcher> m_regex;
};

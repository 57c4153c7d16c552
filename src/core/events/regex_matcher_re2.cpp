/*
 * Backs the matcher interface with RE2. CompileRegex builds the matcher and hands it out only if
 * the pattern compiled, so the matching methods can rely on a valid expression.
 */
#include <re2/re2.h>

#include "core/events/regex_matcher.h"

namespace {

class CRe2Matcher final : public CRegexMatcher {
  public:
    CRe2Matcher(std::string_view pattern, const RE2::Options& options)
        : m_regex(re2::StringPiece(pattern.data(), pattern.size()), options) {}
    bool PartialMatch(std::string_view utf8) const override {
        return RE2::PartialMatch(re2::StringPiece(utf8.data(), utf8.size()), m_regex);
    }
    std::shared_ptr<const CRegexMatcher> Copy() const override {
        return std::make_shared<const CRe2Matcher>(m_regex.pattern(), m_regex.options());
    }
    bool FindFrom(std::string_view utf8, size_t from, size_t& begin, size_t& end) const override {
        // An offset equal to the size passes, since an empty match can lie at the very end.
        if (from > utf8.size()) {
            return false;
        }
        // The whole text goes in with a start offset, not a cut-off tail, so ^ and \b still see
        // what precedes it.
        const re2::StringPiece text(utf8.data(), utf8.size());
        re2::StringPiece match;
        if (!m_regex.Match(text, from, text.size(), RE2::UNANCHORED, &match, 1)) {
            return false;
        }
        // The match points into utf8: "ca" in "abcabc" from 1 gives begin 2, end 4.
        begin = static_cast<size_t>(match.data() - utf8.data());
        end = begin + match.size();
        return true;
    }
    const RE2& Regex() const { return m_regex; }

  private:
    RE2 m_regex;
};

}  // namespace

CResult<std::shared_ptr<const CRegexMatcher>> CompileRegex(std::string_view pattern,
                                                           bool matchCase) {
    RE2::Options options;
    options.set_case_sensitive(matchCase);
    options.set_log_errors(false);
    auto matcher = std::make_shared<const CRe2Matcher>(pattern, options);
    // RE2 reports a bad pattern through ok(), not by throwing.
    if (!matcher->Regex().ok()) {
        return CStatus::Fail(EStatusKind::kUsage, matcher->Regex().error());
    }
    return std::shared_ptr<const CRegexMatcher>(std::move(matcher));
}

bool RegexesAvailable() {
    return true;
}

/*
 * Answers for a build without an engine: the pattern is never looked at, so valid ones fail too.
 */
#include "core/events/regex_matcher.h"

CResult<std::shared_ptr<const CRegexMatcher>> CompileRegex(std::string_view, bool) {
    return CStatus::Fail(EStatusKind::kUsage,
                         "regular expressions are not available in this build (it has no RE2); "
                         "a substring search (--grep) is");
}

bool RegexesAvailable() {
    return false;
}

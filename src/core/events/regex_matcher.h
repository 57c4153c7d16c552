#pragma once
// The regular expressions of the text search, behind one seam: RE2, whose
// matching time grows with the text and never more, so a pattern a user types
// cannot stall a walk. A build without RE2 (the Windows cross build: Debian
// has RE2 only for Linux) refuses every pattern with a usage error that says
// so, and substring searches work as everywhere.
#include <cstddef>
#include <memory>
#include <string_view>

#include "core/text/status.h"

class CRegexMatcher {
  public:
    virtual ~CRegexMatcher() = default;
    // True when the UTF-8 text holds a match anywhere.
    virtual bool PartialMatch(std::string_view utf8) const = 0;
    // The same expression compiled anew, for one more thread. Threads may
    // share a matcher, but RE2 keeps the states it has built under a lock
    // every match takes: threads that share one wait for each other longer
    // than a copy takes to compile.
    virtual std::shared_ptr<const CRegexMatcher> Copy() const = 0;
    // The first match that begins at or after `from` (a byte offset): its
    // begin and end, false when there is none.
    virtual bool FindFrom(std::string_view utf8, size_t from, size_t& begin, size_t& end) const = 0;
};

// False in a build without a regular expression engine.
bool RegexesAvailable();

// Compiled once, only read afterwards (threads may share it). A usage error
// with the engine's reason when the pattern does not compile.
CResult<std::shared_ptr<const CRegexMatcher>> CompileRegex(std::string_view pattern,
                                                           bool matchCase);

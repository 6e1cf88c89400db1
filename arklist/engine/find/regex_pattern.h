// A regular expression searched for in a text (it matches anywhere unless
// anchored by ^ and $), in RE2's syntax: the Perl forms without
// back-references or look-around, so that a search takes time linear in the
// text whatever the expression, and an expression that would need too much
// memory is refused when it is compiled.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "arklist/engine/find/name_pattern.h"

namespace re2 {
class RE2;
}

class RegexPattern : public NamePattern {
  public:
    // Compiles `pattern`; matchCase false ignores case by Unicode's rules.
    // Returns nothing, with `error` set, for an invalid expression
    // (BAD_REGEX, with RE2's account of the fault) or one too large
    // (REGEX_TOO_LARGE).
    static std::optional<RegexPattern> Compile(std::string_view pattern, bool matchCase,
                                               PatternError& error);

    RegexPattern(RegexPattern&&) noexcept;
    RegexPattern& operator=(RegexPattern&&) noexcept;
    ~RegexPattern() override;

    bool Matches(std::string_view text, std::string_view folded) const override;
    bool SearchesRuns() const override { return run_ != nullptr; }
    size_t FindInRun(std::string_view run, size_t from) const override;
    std::unique_ptr<NamePattern> CopyForThread() const override;

  private:
    RegexPattern();
    std::string pattern_;
    bool matchCase_ = false;
    std::unique_ptr<re2::RE2> re_;
    // The same expression for a run of texts: multi-line, so that ^ and $
    // match at each text's start and end, and never matching a line feed.
    // Null where the expression could tell a run from one text (\A, \z,
    // \C, multi-line turned off).
    std::unique_ptr<re2::RE2> run_;
};

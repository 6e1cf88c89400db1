// The patterns a database search takes, compiled once and matched against
// UTF-8 texts. Case is ignored unless asked for: for a substring and for
// wildcards by the program's own case folding (arklist/text/case_fold.h),
// as the Find window ignores it, for a regular expression by RE2's.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

enum class SearchKind {
    Substring,  // the text occurs anywhere in the name
    Glob,       // the whole name, in the wildcards of arklist/text/wildcards.h
    Regex,      // RE2 syntax, found anywhere in the name unless anchored
};

class SearchPattern {
  public:
    // Raises ExportError (Query) for a regular expression that does not
    // compile, and for a glob with a range whose end comes before its start
    // ([z-a]); a [ without its ] is a literal [.
    // Invalid UTF-8 in the pattern stands for U+FFFD, as it does in the
    // exported texts.
    SearchPattern(SearchKind kind, std::string_view pattern, bool matchCase = false);
    ~SearchPattern();
    SearchPattern(const SearchPattern&) = delete;
    SearchPattern& operator=(const SearchPattern&) = delete;

    bool Matches(std::string_view text) const;

    // Literal texts of at least three characters that every name matching
    // the pattern contains (ignoring case): what a trigram index can look
    // up first. Empty when the pattern names none (a regular expression, a
    // short or wildcard-only pattern).
    const std::vector<std::string>& requiredLiterals() const { return literals_; }

  private:
    std::unique_ptr<re2::RE2> re_;
    std::vector<std::string> literals_;
};

// The regular expression that a substring or wildcard pattern (clean UTF-8)
// is matched as, in the syntax RE2 and PostgreSQL share, with case taken as
// it is: where case is ignored, each letter is the class of all its cases.
// Raises ExportError (Query) for wildcards that cannot be used.
std::string CaseExactRegex(SearchKind kind, std::string_view clean, bool matchCase);

// The patterns a database search takes, compiled once and matched against
// UTF-8 texts. Every kind ignores case (Unicode simple case folding).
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
    Glob,       // the whole name: * any run (slashes too), ? one character,
                // [abc] [a-z] [!x] [^x] one of a set, \ takes the next one literally
    Regex,      // RE2 syntax, found anywhere in the name unless anchored
};

class SearchPattern {
  public:
    // Raises ExportError (Query) for a regular expression that does not
    // compile, and for a glob with a range whose end comes before its start
    // ([z-a]); a [ without its ] is a literal [.
    // Invalid UTF-8 in the pattern stands for U+FFFD, as it does in the
    // exported texts.
    SearchPattern(SearchKind kind, std::string_view pattern);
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

// A glob as a regular expression that matches the whole text, in the
// syntax RE2 and PostgreSQL's advanced regular expressions share (for the
// ~* operator; `.` must match a line break, as in both by default).
std::string GlobToRegex(std::string_view glob);

// A LIKE pattern for "contains `text`": `escape` before each %, _ and
// `escape` of the text, and % at both ends.
std::string ContainsLikePattern(std::string_view text, char escape);
